#pragma once
// Wave: a mono sound being made, as float samples at kRate, with the few pieces the game's sounds are
// built from: oscillators and noise whose frequency and level follow curves of time, resonant filters,
// soft clipping, mixing (also wrapped round a loop) and a seam that lets a loop repeat without a click.
//
// Every operation returns the wave, so a sound reads as one expression:
//     Wave::noise(0.3f, 7).bandpass(glide(4000, 600, 0.05f), 2).gain(decay(0.08f))
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/audio/WavFile.h"

namespace sound {

using Curve = std::function<float(float)>;  // a value at a time in seconds

class Wave {
  public:
    static constexpr int kRate = 22050;
    enum class Shape { Sine, Saw, Square, Triangle };

    explicit Wave(float seconds = 0.f) : s(size_t(seconds * kRate + 0.5f), 0.f) {}
    std::vector<float> s;

    float seconds() const { return float(s.size()) / kRate; }

    static Wave tone(float seconds, Shape shape, const Curve& hz);
    static Wave tone(float seconds, Shape shape, float hz) {
        return tone(seconds, shape, [hz](float) { return hz; });
    }
    static Wave noise(float seconds, uint32_t seed);  // white, -1..1, the same for the same seed

    Wave& gain(const Curve& g);
    Wave& gain(float g);
    Wave& lowpass(const Curve& hz, float q = 0.7071f);
    Wave& lowpass(float hz, float q = 0.7071f) {
        return lowpass([hz](float) { return hz; }, q);
    }
    Wave& highpass(const Curve& hz, float q = 0.7071f);
    Wave& highpass(float hz, float q = 0.7071f) {
        return highpass([hz](float) { return hz; }, q);
    }
    Wave& bandpass(const Curve& hz, float q);  // unity gain at the centre
    Wave& bandpass(float hz, float q) {
        return bandpass([hz](float) { return hz; }, q);
    }
    Wave& clip(float drive);  // tanh, level kept for quiet parts
    Wave& normalize(float peak);
    Wave& add(const Wave& w, float at = 0.f, float level = 1.f);
    Wave& addWrapped(const Wave& w, float at, float level = 1.f);  // what runs past the end starts over
    Wave& seamless(float fade);     // the end crossfaded into the start; `fade` seconds shorter
    Wave& keepLast(float seconds);  // drops the start (a filter's settling)
    Wave& fadeEdges(float in, float out);

    sky::Pcm pcm() const;

  private:
    enum class Pass { Low, High, Band };
    Wave& filter(Pass pass, const Curve& hz, float q);
};

// Curves.
Curve decay(float tau, float delay = 0.f);                // 1 until delay, then e^(-t/tau)
Curve envelope(float attack, float hold, float release);  // up, level, down (linear), 0 after
Curve glide(float from, float to, float tau);             // from towards to, exponentially
Curve line(float from, float to, float seconds);          // straight, then stays at `to`
float midi(int note);                                     // 69 is A 440 Hz

}  // namespace sound
