// The OGG sounds are whole streams: read page by page by a strict reader (capture pattern,
// version, checksum, one serial number, page sequence, granule order, the first page opening
// the stream, the last one closing it with the end-of-stream flag and nothing after it), and
// clean under ogginfo (Debian's vorbis-tools, installed by tools/install-deps.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ContentFiles.h"

namespace {

// Bits of the flags byte at offset 5 of a page header. They combine, so each is tested with a
// mask: a one-page stream carries kFirst and kLast together.
constexpr uint8_t kContinued = 0x01, kFirst = 0x02, kLast = 0x04;
// The fixed part of a page header. Its last byte, at offset 26, counts the segment table entries
// that follow it.
constexpr size_t kHeaderSize = 27;

uint32_t oggCrc(const std::string& page) {
    // CRC-32 with the polynomial 0x04c11db7, not reflected, starting at 0, no final xor,
    // over the page with its checksum field taken as zero.
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 hold the checksum itself. Taking them as zero here lets streamFault check
        // a page and resealLastPage stamp one without clearing the field first.
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : static_cast<uint8_t>(page[i]);
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Reads `bytes` bytes (at most 8) at `at`, least significant first; the caller makes sure they lie
// inside `s`.
uint64_t little(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    // Starts at the highest byte, so the bytes 34 12 give 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

// What is wrong with `bytes` as one logical OGG stream; empty when nothing is.
std::string streamFault(const std::string& bytes) {
    size_t at = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    int64_t granule = 0;
    bool ended = false;
    for (int page = 0; at < bytes.size(); ++page) {
        const std::string where = "page " + std::to_string(page) + ": ";
        // Comes before the header check, so whatever follows the closing page is reported as such,
        // even another valid page.
        if (ended) return where + "bytes after the end-of-stream page";
        // The length is tested first: the reads up to offset 26 below rely on a full fixed header
        // being there.
        if (bytes.size() - at < kHeaderSize || bytes.compare(at, 4, "OggS") != 0)
            return where + "no page header";
        if (bytes[at + 4] != 0) return where + "unknown version";
        const uint8_t flags = static_cast<uint8_t>(bytes[at + 5]);
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        if (bytes.size() - at < kHeaderSize + segments) return where + "cut off in its header";
        size_t body = 0;
        // Each table entry is the length of one segment, 0 to 255, so the entries 255, 255, 10
        // make a body of 520 bytes.
        for (size_t s = 0; s < segments; ++s) body += static_cast<uint8_t>(bytes[at + 27 + s]);
        const size_t size = kHeaderSize + segments + body;
        // substr would quietly shorten a page that is cut off, and the fault would then show up as
        // a wrong checksum.
        if (bytes.size() - at < size) return where + "cut off in its body";
        const std::string whole = bytes.substr(at, size);
        // Checked before the flags and numbers are judged, so a changed header field is reported
        // as a checksum fault unless the page is sealed again.
        if (oggCrc(whole) != static_cast<uint32_t>(little(whole, 22, 4)))
            return where + "checksum does not match";
        const uint32_t pageSerial = static_cast<uint32_t>(little(whole, 14, 4));
        const uint32_t pageSequence = static_cast<uint32_t>(little(whole, 18, 4));
        const int64_t pageGranule = static_cast<int64_t>(little(whole, 6, 8));
        if (page == 0) {
            if (!(flags & kFirst) || (flags & kContinued))
                return where + "does not open the stream";
            serial = pageSerial;
        } else {
            if (flags & kFirst) return where + "opens a second stream";
            if (pageSerial != serial) return where + "belongs to another stream";
            // Only the step between pages counts; the first page may carry any number.
            if (pageSequence != sequence + 1) return where + "out of sequence";
        }
        // A granule position of -1 (all 64 bits set) means that no packet ends on this page, so
        // the last known position stays. Equal positions pass; only a smaller one is a fault.
        if (pageGranule != -1) {
            if (pageGranule < granule) return where + "granule position goes back";
            granule = pageGranule;
        }
        sequence = pageSequence;
        ended = (flags & kLast) != 0;
        at += size;
    }
    // Must come before the test of `ended`, which is also false when there was no page at all.
    if (at == 0) return "empty";
    if (!ended) return "the last page does not end the stream";
    return "";
}

// Gives the last page, from `at` to the end, the checksum of its bytes again.
void resealLastPage(std::string& bytes, size_t at) {
    const uint32_t crc = oggCrc(bytes.substr(at));
    // Lowest byte first, the order in which little() reads it back.
    for (int i = 0; i < 4; ++i)
        bytes[at + 22 + static_cast<size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

std::vector<std::string> oggNames() {
    std::vector<std::string> names;
    // The length test keeps size() - 4 from wrapping round on a short name.
    for (const std::string& name : contenttest::listFile("files.txt"))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) names.push_back(name);
    return names;
}

// The reader finds what it is there to find: each damage of a shipped sound is named.
TEST(OggStreams, TheReaderNamesEachDamage) {
    const std::vector<std::string> names = oggNames();
    ASSERT_FALSE(names.empty());
    const std::string good = contenttest::readResource(names.front());
    // The sound must pass undamaged, or the faults found below would prove nothing about the
    // damage.
    ASSERT_EQ(streamFault(good), "") << names.front();
    const size_t lastPage = good.rfind("OggS");
    ASSERT_NE(lastPage, std::string::npos);
    struct Damage {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    std::string flipped = good, unended = good, restarted = good;
    flipped[good.size() - 1] = static_cast<char>(flipped[good.size() - 1] ^ 0x40);
    unended[lastPage + 5] = static_cast<char>(unended[lastPage + 5] & ~kLast);
    // Without a new checksum the reader would stop at the checksum and never reach the flag under
    // test.
    resealLastPage(unended, lastPage);
    restarted[lastPage + 5] = static_cast<char>(restarted[lastPage + 5] | kFirst);
    resealLastPage(restarted, lastPage);
    const Damage damages[] = {
        {"a flipped bit", flipped, "checksum does not match"},
        {"the end flag cleared", unended, "the last page does not end the stream"},
        {"cut short", good.substr(0, good.size() - 10), "cut off in its body"},
        {"the last page gone", good.substr(0, lastPage), "the last page does not end the stream"},
        {"bytes after the end", good + "OggS", "bytes after the end-of-stream page"},
        {"no header at all", "RIFF" + good, "no page header"},
        {"a second stream's first page", restarted, "opens a second stream"},
        {"nothing", "", "empty"},
    };
    for (const Damage& d : damages) {
        const std::string fault = streamFault(d.bytes);
        // Searched for rather than compared, since most faults carry a "page N: " prefix.
        EXPECT_NE(fault.find(d.fault), std::string::npos) << d.what << ": " << fault;
    }
}

TEST(OggStreams, EverySoundIsOneWholeStream) {
    std::vector<std::string> faults;
    for (const std::string& name : oggNames()) {
        bool ok = false;
        const std::string bytes = contenttest::readResource(name, &ok);
        // A failed read gets its own fault, so it isn't mistaken for an empty file.
        const std::string fault = ok ? streamFault(bytes) : "cannot be read";
        if (!fault.empty()) faults.push_back(name + ": " + fault);
    }
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(OggStreams, OgginfoFindsNothingToWarnAbout) {
    ASSERT_EQ(std::system("command -v ogginfo > /dev/null 2>&1"), 0)
        << "ogginfo is missing: tools/install-deps.sh installs vorbis-tools";
    for (const std::string& name : oggNames()) {
        // popen passes on standard output only, so the error output is merged into it.
        const std::string command = "ogginfo '" + contenttest::resourcePath(name) + "' 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr) << command;
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) out += buf;
        const int status = pclose(pipe);
        EXPECT_EQ(status, 0) << name << "\n" << out;
        // The text is searched as well as the status, so a printed warning fails the test even
        // when ogginfo exits with 0.
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << name << "\n" << out;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << name << "\n" << out;
    }
}

}  // namespace
