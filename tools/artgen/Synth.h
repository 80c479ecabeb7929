#pragma once
// Sounds from parameter files. An effect (content/sound/*.txt):
//   output music/NAME.ogg|mp3,  length SECONDS,  layer key=value ...  (layers are summed)
// A music track (content/music/*.txt):
//   output ...,  tempo BPM,  loop 1|0 (a seamless loop, or a jingle that keeps its tail),
//   instrument NAME key=value ...,  track NAME [*REPEAT] NOTE:BEATS ...
// Both: level DB, the sound's peak in dBFS (-60 ... 0; default kDefaultPeakDb): its place in
// the game's mix, where music and effects add up.
// Notes: C4, F#3, Bb5, chords C4+E4+G4, rests r; drums play any note name at their own pitch.
// Voice keys: wave=sine|square|saw|triangle|noise|kick|snare|hat, f0/f1 (Hz, swept, effects),
// start, dur, attack, hold, decay (s, exponential), release, gain, duty, vib (Hz), vibdepth,
// lowpass/lp1 (Hz, swept), detune (cents, a second voice), legato (note length fraction).
#include <string>
#include <vector>

#include "Params.h"

namespace artgen {

class Synth {
public:
    static constexpr int kRate = 22050;
    // The peak of a sound whose source names no level: headroom for the mix.
    static constexpr double kDefaultPeakDb = -6.0;
    // Reads one file and writes its output below `outDir`; false with `error` set.
    static bool run(const std::string& path, const std::string& outDir, bool music,
                    std::string& outName, std::string& error);
    // Mixes one voice of `seconds` at `freq` Hz into `buf` from sample `at`.
    static void voice(std::vector<float>& buf, size_t at, double seconds, double freq,
                      double freqEnd, const Params& p, unsigned seed);
    // Note name ("A4", "C#3", "Eb5") to Hz; false when it is not one.
    static bool noteFrequency(const std::string& name, double& hz);
};

}  // namespace artgen
