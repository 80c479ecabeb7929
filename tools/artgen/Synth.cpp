/*
 * Turns a line-based sound description into one buffer of samples and hands it to the encoder. The
 * source is read top to bottom, so a tempo or an instrument counts only for the track lines below
 * it. Each layer or note adds one voice to the shared buffer, which grows as needed, so
 * overlapping sounds simply sum. After the last line the buffer is folded or padded to its length,
 * and only then brought to its peak. Seeds come from a counter that starts at 1, so noise repeats
 * from run to run.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "AudioEncoder.h"

namespace artgen {

namespace {

// A missing key gives `def`, but a key whose text is not a number gives 0, because atof reports no
// error.
double num(const Params& p, const char* key, double def) {
    auto it = p.find(key);
    return it == p.end() ? def : std::atof(it->second.c_str());
}

std::string text(const Params& p, const char* key, const char* def) {
    auto it = p.find(key);
    return it == p.end() ? def : it->second;
}

// A small deterministic noise source.
struct Noise {
    unsigned state;
    float next() {
        // Unsigned overflow wraps, which the generator relies on. The lowest 8 bits are dropped
        // because they repeat with short periods; the next 16 map to -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
};

float peakOf(const std::vector<float>& buf) {
    float peak = 0.0f;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Normalises the sound, rounds its loudest moments off softly (the voices' timbre), then sets
// its peak to `peakDb` dBFS: the level it takes in the game's mix, where the music and several
// effects add up and must stay clear of full scale.
void finish(std::vector<float>& buf, double peakDb) {
    const float peak = peakOf(buf);
    // A silent buffer has no peak to divide by and keeps a gain of 1.
    const float g = peak > 0.0f ? 0.9f / peak : 1.0f;
    // The loudest sample enters tanh at 0.9 * 1.1 = 0.99 and leaves near 0.76, while quiet ones
    // pass almost unchanged. Normalising first makes this rounding independent of how many voices
    // were summed.
    for (float& v : buf) v = std::tanh(v * g * 1.1f);
    // tanh has moved the peak, so it is measured again before scaling; -6 dB gives a level of
    // about 0.501.
    const float shaped = peakOf(buf);
    const float level = static_cast<float>(std::pow(10.0, peakDb / 20.0));
    if (shaped > 0.0f)
        for (float& v : buf) v *= level / shaped;
}

}  // namespace

bool Synth::noteFrequency(const std::string& name, double& hz) {
    // Semitones above C, because the octave number changes at C: A4 and B4 lie above C4.
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semi = semis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        // This may go below the octave: Cb4 gives -1 and note 59, the same as B3.
        --semi;
        ++i;
    }
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    const int octave = std::atoi(name.c_str() + i);
    // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.63 Hz.
    const int midi = (octave + 1) * 12 + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

void Synth::voice(std::vector<float>& buf, size_t at, double seconds, double freq, double freqEnd,
                  const Params& p, unsigned seed) {
    const std::string wave = text(p, "wave", "sine");
    const double attack = num(p, "attack", 0.005), hold = num(p, "hold", 0.0);
    const double decay = num(p, "decay", 0.0), release = num(p, "release", 0.03);
    const double gain = num(p, "gain", 0.5), duty = num(p, "duty", 0.5);
    const double vib = num(p, "vib", 0.0), vibDepth = num(p, "vibdepth", 0.0);
    const double lp0 = num(p, "lowpass", 0.0), lp1 = num(p, "lp1", lp0);
    const double detune = num(p, "detune", 0.0);
    // The drum waves carry their own decay in the oscillator code below, so they get no release
    // time.
    const double tail = wave == "kick" || wave == "snare" || wave == "hat" ? 0.0 : release;
    // The release comes on top of the note: 1 s with a release of 0.03 s takes 22711 samples.
    const size_t n = static_cast<size_t>((seconds + tail) * kRate);
    if (buf.size() < at + n) buf.resize(at + n, 0.0f);
    Noise noise{seed * 2654435761u + 12345u};
    double phase[2] = {0.0, 0.25};
    double lp = 0.0;
    for (size_t s = 0; s < n; ++s) {
        const double t = static_cast<double>(s) / kRate;
        // Progress of the sweeps, held at 1 during the release so that pitch and cutoff stay at
        // their end values.
        const double u = seconds > 0 ? std::min(1.0, t / seconds) : 1.0;
        // Envelope: linear attack, hold, exponential decay, linear release after the note.
        double env = t < attack ? t / attack : 1.0;
        // `decay` is a time constant: after that many seconds the level is down to about 37 %.
        if (decay > 0.0 && t > attack + hold) env *= std::exp(-(t - attack - hold) / decay);
        // Multiplying fades from whatever level the decay has reached. The lower bound keeps a
        // release of 0 from dividing by zero.
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / std::max(release, 1e-3));
        // The last 4 ms fade to zero for every wave, as an abrupt end would click, above all on
        // drums without a release.
        if (t > seconds + tail - 0.004) env *= std::max(0.0, (seconds + tail - t) / 0.004);
        // Sweeps by ratio rather than by hertz: halfway from 440 to 880 Hz it is at about 622 Hz.
        // Both frequencies must be positive for this.
        double f = freq * std::pow(freqEnd / freq, u);
        if (vib > 0.0) f *= 1.0 + vibDepth * std::sin(2.0 * M_PI * vib * t);
        double v = 0.0;
        if (wave == "kick") {
            const double kf = 150.0 * std::exp(-t * 25.0) + 45.0;
            phase[0] += kf / kRate;
            v = std::sin(2.0 * M_PI * phase[0]) * std::exp(-t * 9.0) +
                noise.next() * 0.3 * std::exp(-t * 120.0);
        } else if (wave == "snare") {
            phase[0] += 190.0 / kRate;
            v = 0.45 * std::sin(2.0 * M_PI * phase[0]) * std::exp(-t * 22.0) +
                noise.next() * 0.8 * std::exp(-t * 14.0);
        } else if (wave == "hat") {
            const float a = noise.next(), b = noise.next();
            v = (a - b) * 0.5 * std::exp(-t * 45.0);
        } else {
            const int voices = detune > 0.0 ? 2 : 1;
            for (int k = 0; k < voices; ++k) {
                const double fk = k == 0 ? f : f * std::pow(2.0, detune / 1200.0);
                // Summing the phase step by step keeps the wave continuous while sweep and vibrato
                // change the frequency. The wrap to [0, 1) is what the wave shapes below expect.
                phase[k] += fk / kRate;
                phase[k] -= std::floor(phase[k]);
                const double ph = phase[k];
                double o = 0.0;
                if (wave == "square") {
                    o = ph < duty ? 0.7 : -0.7;
                } else if (wave == "saw") {
                    o = 2.0 * ph - 1.0;
                } else if (wave == "triangle") {
                    o = 4.0 * std::fabs(ph - 0.5) - 1.0;
                } else if (wave == "noise") {
                    o = noise.next();
                } else {
                    o = std::sin(2.0 * M_PI * ph);
                }
                // Sharing the level between the voices keeps a detuned sound from peaking higher
                // than a plain one.
                v += o / voices;
            }
        }
        if (lp0 > 0.0) {
            const double cut = lp0 * std::pow(std::max(lp1, 1.0) / lp0, u);
            // One-pole low-pass: for a positive cutoff this factor lies between 0 and 1, which
            // keeps the filter stable. `lp` carries its state from sample to sample.
            const double a = 1.0 - std::exp(-2.0 * M_PI * cut / kRate);
            lp += a * (v - lp);
            v = lp;
        }
        buf[at + s] += static_cast<float>(v * env * gain);
    }
}

bool Synth::run(const std::string& path, const std::string& outDir, bool music,
                std::string& outName, std::string& error) {
    std::string src;
    if (!readFile(path, src)) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<float> buf;
    std::map<std::string, Params> instruments;
    std::map<std::string, double> trackTime;
    double bpm = 120.0, length = 0.0, peakDb = kDefaultPeakDb;
    bool loop = music;
    unsigned seed = 1;
    std::istringstream in(src);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto w = splitWords(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& msg) {
            error = path + ":" + std::to_string(lineNo) + ": " + msg;
            return false;
        };
        if (w[0] == "output" && w.size() > 1) {
            outName = w[1];
        } else if (w[0] == "length" && w.size() > 1) {
            length = std::atof(w[1].c_str());
        } else if (w[0] == "level" && w.size() > 1) {
            peakDb = std::atof(w[1].c_str());
            // The negated test also refuses NaN, which atof can return.
            if (!(peakDb <= 0.0 && peakDb >= -60.0))
                return fail("level takes a peak in dBFS from -60 to 0, not " + w[1]);
        } else if (w[0] == "loop" && w.size() > 1) {
            loop = w[1] != "0";
        } else if (w[0] == "tempo" && w.size() > 1) {
            // The lower bound keeps the beat finite: at most 60 / 20 = 3 s.
            bpm = std::max(20.0, std::atof(w[1].c_str()));
        } else if (!music && w[0] == "layer") {
            Params p;
            addParams(w, 1, p);
            const double start = num(p, "start", 0.0);
            // Without `dur` a layer runs to the end of the sound, so `length` must stand above it.
            const double dur = num(p, "dur", length - start);
            const double f0 = num(p, "f0", 440.0);
            voice(buf, static_cast<size_t>(start * kRate), dur, f0, num(p, "f1", f0), p, seed++);
        } else if (music && w[0] == "instrument" && w.size() > 1) {
            addParams(w, 2, instruments[w[1]]);
        } else if (music && w[0] == "track" && w.size() > 1) {
            auto inst = instruments.find(w[1]);
            if (inst == instruments.end()) return fail("unknown instrument " + w[1]);
            size_t first = 2;
            int repeat = 1;
            if (w.size() > 2 && w[2][0] == '*') {
                repeat = std::max(1, std::atoi(w[2].c_str() + 1));
                first = 3;
            }
            const double beat = 60.0 / bpm;
            const double legato = num(inst->second, "legato", 0.9);
            // A reference into the map: a further track line of the same instrument goes on where
            // the last one ended, while other instruments start at 0 and play alongside.
            double& t = trackTime[w[1]];
            for (int r = 0; r < repeat; ++r) {
                for (size_t i = first; i < w.size(); ++i) {
                    const size_t colon = w[i].find(':');
                    const std::string notes = w[i].substr(0, colon);
                    const double beats =
                        colon == std::string::npos ? 1.0 : std::atof(w[i].c_str() + colon + 1);
                    if (notes != "r") {
                        std::stringstream ss(notes);
                        std::string note;
                        while (std::getline(ss, note, '+')) {
                            double hz = 0;
                            if (!noteFrequency(note, hz)) return fail("bad note " + note);
                            const double bend = num(inst->second, "bend", 1.0);
                            // The notes of a chord all start at `t`. Legato shortens only what
                            // sounds: at 120 BPM and 0.9 a one-beat note lasts 0.45 s before its
                            // release, yet `t` moves on by 0.5 s.
                            voice(buf, static_cast<size_t>(t * kRate), beats * beat * legato, hz,
                                  hz * bend, inst->second, seed++);
                        }
                    }
                    t += beats * beat;
                }
            }
        } else {
            return fail("unknown line '" + w[0] + "'");
        }
    }
    if (outName.empty()) {
        error = path + ": no output";
        return false;
    }
    double total = length;
    for (const auto& kv : trackTime) total = std::max(total, kv.second);
    // A loop is cut at the end of the longest track and its ringing tails fold to the start;
    // a jingle keeps its tail.
    if (loop) {
        const size_t n = static_cast<size_t>(total * kRate);
        // With a total of 2 s, sample 44100 is added to sample 0, so the tail rings on over the
        // start when the loop repeats.
        for (size_t i = n; i < buf.size(); ++i) buf[i - n] += buf[i];
    } else {
        total = std::max(total, static_cast<double>(buf.size()) / kRate);
    }
    // Cuts off the folded tail or pads with silence; even an empty source yields 0.05 s. The peak
    // is set afterwards because folding can raise it.
    buf.resize(static_cast<size_t>(std::max(total, 0.05) * kRate), 0.0f);
    finish(buf, peakDb);
    return AudioEncoder::write(outDir + "/" + outName, buf, kRate, error);
}

}  // namespace artgen
