#pragma once
// WavFile: the game's sounds on disk, RIFF WAVE with 16-bit PCM samples (mono or stereo). The sound tool
// writes them, the window's sound output reads them. Needs nothing else of the engine.
//
// A refused file says which file, where in it (byte offset) and why; a file is read whole or not at all.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Interleaved 16-bit samples at a rate.
struct Pcm {
    int rate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;

    double seconds() const {
        return rate > 0 && channels > 0 ? double(samples.size()) / (double(rate) * channels) : 0.0;
    }
};

class WavFile {
  public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 96000;

    static bool read(const std::string& path, Pcm& out, std::string& error);
    // The same, from bytes already in memory; `name` only labels the errors.
    static bool parse(const std::string& name, const uint8_t* data, size_t size, Pcm& out,
                      std::string& error);
    static bool write(const std::string& path, const Pcm& pcm, std::string& error);
};

}  // namespace sky
