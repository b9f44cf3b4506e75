/*
 * Converts between 16-bit PCM WAV files and samples in memory. Reading loads the whole file and
 * walks its chunks, taking the format from one and the samples from the first data chunk after it;
 * writing builds the complete file in a string and stores it in one go. Failures return false with
 * a message naming the file, and parse errors also give the byte offset.
 */
#include "platform/engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace sky {

namespace {

// Assembles the value byte by byte, so neither the machine's byte order nor the pointer's
// alignment matters: 44 AC 00 00 in hex reads as 44100.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

bool fail(std::string& error, const std::string& name, size_t at, const std::string& why) {
    error = name + ": byte " + std::to_string(at) + ": " + why;
    return false;
}

}  // namespace

bool WavFile::read(const std::string& path, Pcm& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    // An empty file gives an empty vector, which parse() refuses by size before it looks at the
    // data.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read failed";
        return false;
    }
    return parse(path, bytes.data(), bytes.size(), out, error);
}

// `out` is written only after every check has passed, so a refused file leaves it as it was.
bool WavFile::parse(const std::string& name, const uint8_t* data, size_t size, Pcm& out, std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(error, name, 0, "not a RIFF WAVE file");
    bool haveFormat = false;
    int channels = 0, rate = 0;
    size_t at = 12;
    // Chunks of other kinds are stepped over. The size stored in the RIFF header is not consulted;
    // the real byte count sets the limit.
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        const size_t length = le32(chunk + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because body is at most size here.
        if (length > size - body)
            return fail(error, name, at, "chunk runs past the end of the file (truncated)");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return fail(error, name, at, "format chunk shorter than 16 bytes");
            const uint8_t* f = data + body;
            // Offsets within the format chunk: the format at 0, channels at 2, rate at 4 and bits
            // at 14. The byte rate and block size in between are not read.
            const int format = le16(f), bits = le16(f + 14);
            channels = le16(f + 2);
            rate = int(le32(f + 4));
            if (format != 1)
                return fail(error, name, body, "not PCM (format " + std::to_string(format) + ")");
            if (bits != 16)
                return fail(error, name, body + 14, std::to_string(bits) + "-bit samples; 16 expected");
            if (channels < 1 || channels > 2)
                return fail(error, name, body + 2, std::to_string(channels) + " channels; 1 or 2 expected");
            if (rate < kMinRate || rate > kMaxRate)
                return fail(error, name, body + 4,
                            "sample rate " + std::to_string(rate) + " outside " + std::to_string(kMinRate) +
                                ".." + std::to_string(kMaxRate));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(error, name, at, "sample data before the format chunk");
            // Two bytes per sample for each channel: a stereo frame is 4 bytes, so 10 bytes of
            // data are refused.
            const size_t frame = size_t(2 * channels);
            if (length == 0 || length % frame != 0)
                return fail(error, name, at,
                            length == 0
                                ? "no samples"
                                : "sample data is not whole frames of " + std::to_string(frame) + " bytes");
            out.rate = rate;
            out.channels = channels;
            out.samples.resize(length / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = int16_t(le16(data + body + 2 * i));
            return true;
        }
        // A 5-byte chunk whose body starts at 20 puts the next one at 26, not 25.
        at = body + length + (length & 1);  // chunks are padded to an even size
    }
    return fail(error, name, at, haveFormat ? "no sample data" : "no format chunk");
}

// Checks the samples before opening the file, so refused input does not truncate an existing one.
bool WavFile::write(const std::string& path, const Pcm& pcm, std::string& error) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate < kMinRate || pcm.rate > kMaxRate ||
        pcm.samples.empty() || pcm.samples.size() % size_t(pcm.channels) != 0) {
        error = path + ": nothing sound to write (rate, channels or samples)";
        return false;
    }
    const uint32_t bytes = uint32_t(pcm.samples.size() * 2);
    std::string s;
    s.reserve(44 + bytes);
    s += "RIFF";
    // Counts everything after this field: the 44-byte header less its first 8 bytes, plus the
    // samples. 100 mono samples take 200 bytes, giving 236 here and a file of 244.
    put32(s, 36 + bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, uint16_t(pcm.channels));
    put32(s, uint32_t(pcm.rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(s, uint32_t(pcm.rate * pcm.channels * 2));
    put16(s, uint16_t(pcm.channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, bytes);
    for (int16_t v : pcm.samples) put16(s, uint16_t(v));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush matters because a write may only have reached the stream's buffer; a full disk can
    // show up here first.
    if (!out.write(s.data(), std::streamsize(s.size())) || !out.flush()) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace sky
