/*
 * Encodes mono float samples as Ogg Vorbis or MP3, chosen by the file name's ending. Both encoders
 * build the whole file in memory and write it in one go at the end, so a failed encoding leaves
 * the target untouched.
 */
#include "AudioEncoder.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Params.h"

namespace artgen {

// The libvorbis states are built on one another: info first, then the analysis state, then its
// block. Samples go in by chunks, and finished packets pass through the Ogg stream into `bytes`.
bool AudioEncoder::writeOgg(const std::string& path, const std::vector<float>& samples, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "velkarion artgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x56454c4b);  // a fixed serial: the same sources give the same bytes
    std::string bytes;
    // pageout hands out a page once enough data has gathered, while flush also gives out a
    // part-filled one. Forcing is kept for the headers and the end, as many small pages would
    // waste space.
    auto flushPages = [&](bool force) {
        ogg_page og;
        while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            bytes.append(reinterpret_cast<const char*>(og.header), og.header_len);
            bytes.append(reinterpret_cast<const char*>(og.body), og.body_len);
        }
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // The three header packets must come first, and the audio has to start on a fresh page, hence
    // the forced flush.
    flushPages(true);
    // Every block the analysis has ready goes into packets and pages.
    auto drain = [&] {
        // One call to wrote may complete several blocks or none, and a block's packets may come
        // out later, so both loops run until nothing is ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flushPages(false);
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t pos = 0; pos < samples.size(); pos += chunk) {
        const size_t n = std::min(chunk, samples.size() - pos);
        float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        std::memcpy(buf[0], samples.data() + pos, n * sizeof(float));
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // The end of the input, whatever its length: the last samples are analysed and the last
    // packet marks the end of the stream, which puts it on a page with the EOS flag.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    flushPages(true);
    // Cleared in the reverse order of setup: the block and analysis states refer to vi, so it goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeFile(path, bytes);
}

bool AudioEncoder::writeMp3(const std::string& path, const std::vector<float>& samples, int rate) {
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    // Leaves out the tag frame, which would have to be filled in at the start of the file after
    // encoding.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Limiting comes before scaling because a value beyond the range of short would not
        // survive the cast: 1.5 becomes 32767 and -1 becomes -32767.
        pcm[i] = static_cast<short>(std::max(-1.0f, std::min(1.0f, samples[i])) * 32767.0f);
    }
    // Room for LAME's worst case of 1.25 bytes a sample plus 7200, with 16384 more for the flush.
    // 44100 samples reserve 78709 bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                               out.data(), static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    // LAME holds back samples until it has full frames; the flush puts the remaining ones right
    // behind the first n bytes.
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    if (m < 0) return false;
    return writeFile(
        path, std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n + m)));
}

bool AudioEncoder::write(const std::string& path, const std::vector<float>& samples, int rate,
                         std::string& error) {
    // The ending must be ".mp3" in lower case with something before it; every other path gets Ogg
    // Vorbis.
    const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    const bool ok = mp3 ? writeMp3(path, samples, rate) : writeOgg(path, samples, rate);
    if (!ok) error = "cannot encode " + path;
    return ok;
}

}  // namespace artgen
