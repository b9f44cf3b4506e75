// WAV files: what the sound tool writes reads back the same, and a damaged file is refused with its place.
#include "platform/engine/audio/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace sky;

namespace {

// A header in the shape the tool writes, with each field open to damage.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         std::vector<int16_t> samples, bool dataFirst = false) {
    std::vector<uint8_t> b;
    // RIFF numbers are little-endian, so the low byte goes first whatever the machine's own order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // Byte rate and frame size are worked out for 2-byte samples whatever bits says, so the 8-bit
    // case differs from a good file in that one field.
    auto fmt = [&] {
        tag("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(rate);
        u32(rate * channels * 2);
        u16(uint16_t(channels * 2));
        u16(bits);
    };
    auto data = [&] {
        tag("data");
        u32(uint32_t(samples.size() * 2));
        for (int16_t s : samples) u16(uint16_t(s));
    };
    tag("RIFF");
    // The overall size stays 0. The cases below expect errors further on, so the reader must not
    // stop here.
    u32(0);
    tag("WAVE");
    tag("LIST");  // a chunk the reader has to step over
    // An odd length: the 3 bytes are followed by a pad byte that the size leaves out, and the next
    // chunk starts at 12 + 8 + 4 = 24. A reader that forgot the pad would look for it at 23.
    u32(3);
    b.insert(b.end(), {1, 2, 3, 0});
    if (dataFirst) data();
    fmt();
    if (!dataFirst) data();
    return b;
}

}  // namespace

TEST(WavFileTest, WrittenSoundReadsBackTheSame) {
    // mkstemp writes the final name over the X's in path and creates the file. Its descriptor is
    // closed at once because WavFile works by path.
    std::string path = (std::filesystem::temp_directory_path() / "skyhook-wav-XXXXXX").string();
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    Pcm out;
    out.rate = 11025;
    out.channels = 2;
    // Holds both ends of the 16-bit range. Six samples in two channels are three frames, which is
    // why seconds() is 3 / 11025.
    out.samples = {0, -32768, 32767, 12, -5, 7};
    std::string error;
    ASSERT_TRUE(WavFile::write(path, out, error)) << error;
    Pcm in;
    ASSERT_TRUE(WavFile::read(path, in, error)) << error;
    EXPECT_EQ(in.rate, 11025);
    EXPECT_EQ(in.channels, 2);
    EXPECT_EQ(in.samples, out.samples);
    EXPECT_DOUBLE_EQ(in.seconds(), 3.0 / 11025);
    std::filesystem::remove(path);

    // The file has just been removed, so the same path now tests a failed open.
    EXPECT_FALSE(WavFile::read(path, in, error));
    EXPECT_EQ(error, path + ": cannot be opened");
}

TEST(WavFileTest, DamagedFilesAreRefusedWithTheirPlace) {
    const std::vector<int16_t> s = {1, 2, 3, 4};
    const std::vector<uint8_t> whole = wav(1, 1, 22050, 16, s);
    // The chunk still claims 8 bytes of samples but only 5 are left.
    const std::vector<uint8_t> truncated(whole.begin(), whole.end() - 3);
    // Three samples are 6 bytes, one and a half stereo frames of 4.
    std::vector<uint8_t> oddData = wav(1, 2, 22050, 16, {1, 2, 3});
    // The places follow from the layout in wav(): the format chunk starts at 24, with format at
    // 32, channels at 34, rate at 36 and bits at 46, and the data chunk starts at 48. Changing the
    // LIST chunk moves them all.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "f.wav: byte 0: not a RIFF WAVE file"},
        {"compressed", wav(2, 1, 22050, 16, s), "f.wav: byte 32: not PCM (format 2)"},
        {"8-bit", wav(1, 1, 22050, 8, s), "f.wav: byte 46: 8-bit samples; 16 expected"},
        {"surround", wav(1, 6, 22050, 16, s), "f.wav: byte 34: 6 channels; 1 or 2 expected"},
        {"slow", wav(1, 1, 100, 16, s), "f.wav: byte 36: sample rate 100 outside 8000..96000"},
        {"data first", wav(1, 1, 22050, 16, s, true), "f.wav: byte 24: sample data before the format chunk"},
        {"silent", wav(1, 1, 22050, 16, {}), "f.wav: byte 48: no samples"},
        {"half a frame", oddData, "f.wav: byte 48: sample data is not whole frames of 4 bytes"},
        {"truncated", truncated, "f.wav: byte 48: chunk runs past the end of the file (truncated)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pcm p;
        // A marker that must survive, since a refused file may not touch the caller's samples.
        p.samples = {9};
        std::string error;
        EXPECT_FALSE(WavFile::parse("f.wav", c.bytes.data(), c.bytes.size(), p, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(p.samples, std::vector<int16_t>{9});  // nothing half read
    }
}
