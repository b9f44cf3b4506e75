/*
 * Builds mono sounds from float samples and turns them into 16-bit PCM. A sound starts as a tone
 * or as noise, and the other methods change its samples in place and return the same Wave, so
 * calls chain and their order matters: adding after normalize can raise the peak again. Whatever
 * varies over time is a Curve from seconds to a value, read once per sample. Samples may pass
 * -1..1 on the way, as only pcm clamps them.
 */
#include "tools/sounds/Wave.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {
constexpr float kPi = 3.14159265358979f;
float at(size_t i) {
    return float(i) / Wave::kRate;
}
}  // namespace

// The phase is summed sample by sample instead of taken as hz times t, so a moving pitch bends the
// wave without a jump.
Wave Wave::tone(float seconds, Shape shape, const Curve& hz) {
    Wave w(seconds);
    double phase = 0.0;  // in cycles
    for (size_t i = 0; i < w.s.size(); ++i) {
        const float p = float(phase - std::floor(phase));
        float v = 0.f;
        switch (shape) {
            case Shape::Sine:
                v = std::sin(2.f * kPi * p);
                break;
            case Shape::Saw:
                v = 2.f * p - 1.f;
                break;
            case Shape::Square:
                v = p < 0.5f ? 1.f : -1.f;
                break;
            case Shape::Triangle:
                // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, and back.
                v = 1.f - 4.f * std::fabs(p - 0.5f);
                break;
        }
        w.s[i] = v;
        phase += double(hz(at(i))) / kRate;
    }
    // Saws and squares alias at this rate; a gentle low-pass takes the edge off their harshest part.
    if (shape == Shape::Saw || shape == Shape::Square) w.lowpass(0.4f * kRate);
    return w;
}

Wave Wave::noise(float seconds, uint32_t seed) {
    Wave w(seconds);
    // The + 1 keeps seed 0 from starting at 0, a state the shifts below never leave. The same seed
    // gives the same noise.
    uint32_t x = seed * 2654435761u + 1u;
    for (float& v : w.s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = float(x) / 2147483648.f - 1.f;
    }
    return w;
}

Wave& Wave::gain(const Curve& g) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= g(at(i));
    return *this;
}

Wave& Wave::gain(float g) {
    for (float& v : s) v *= g;
    return *this;
}

// A state-variable filter in its trapezoidal form: stable while its cutoff moves every sample.
Wave& Wave::filter(Pass pass, const Curve& hz, float q) {
    const float k = 1.f / std::max(q, 0.05f);
    float ic1 = 0.f, ic2 = 0.f;
    for (size_t i = 0; i < s.size(); ++i) {
        // The upper limit stays below half the rate, where the tangent would run off to infinity.
        const float f = std::clamp(hz(at(i)), 10.f, 0.45f * kRate);
        const float g = std::tan(kPi * f / kRate);
        const float a1 = 1.f / (1.f + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const float x = s[i];
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.f * v1 - ic1;
        ic2 = 2.f * v2 - ic2;
        // The three outputs add up to x. The band is scaled by k, so it passes its centre at level
        // 1 whatever q is.
        s[i] = pass == Pass::Low ? v2 : pass == Pass::High ? x - k * v1 - v2 : k * v1;
    }
    return *this;
}

Wave& Wave::lowpass(const Curve& hz, float q) {
    return filter(Pass::Low, hz, q);
}
Wave& Wave::highpass(const Curve& hz, float q) {
    return filter(Pass::High, hz, q);
}
Wave& Wave::bandpass(const Curve& hz, float q) {
    return filter(Pass::Band, hz, q);
}

Wave& Wave::clip(float drive) {
    // Keeps full scale at full scale while quieter samples rise: with a drive of 2, 0.5 becomes
    // about 0.79.
    const float norm = 1.f / std::tanh(drive);
    for (float& v : s) v = std::tanh(v * drive) * norm;
    return *this;
}

Wave& Wave::normalize(float peak) {
    float top = 0.f;
    for (float v : s) top = std::max(top, std::fabs(v));
    // Silence has no peak to divide by and stays as it is.
    if (top > 0.f) gain(peak / top);
    return *this;
}

Wave& Wave::add(const Wave& w, float start, float level) {
    const size_t from = size_t(std::max(start, 0.f) * kRate + 0.5f);
    // Grows with silence to make room, but never shortens.
    if (from + w.s.size() > s.size()) s.resize(from + w.s.size(), 0.f);
    for (size_t i = 0; i < w.s.size(); ++i) s[from + i] += w.s[i] * level;
    return *this;
}

Wave& Wave::addWrapped(const Wave& w, float start, float level) {
    if (s.empty()) return *this;
    const size_t from = size_t(std::max(start, 0.f) * kRate + 0.5f);
    // What runs past the end lands at the start, so a tail carries over when the sound loops. The
    // length stays the same.
    for (size_t i = 0; i < w.s.size(); ++i) s[(from + i) % s.size()] += w.s[i] * level;
    return *this;
}

// Blends the last f samples into the first f and cuts them off. The first sample becomes the old
// s[n], which followed the new last one, so the loop joins. Ten seconds with a fade of 1 leave
// nine.
Wave& Wave::seamless(float fade) {
    const size_t f = std::min(size_t(fade * kRate), s.size() / 2);
    const size_t n = s.size() - f;
    // Equal power: the two halves of a crossfade are unrelated noise as often as not.
    for (size_t i = 0; i < f; ++i) {
        const float x = float(i) / float(f) * 0.5f * kPi;
        s[i] = s[i] * std::sin(x) + s[n + i] * std::cos(x);
    }
    s.resize(n);
    return *this;
}

Wave& Wave::keepLast(float seconds) {
    const size_t keep = std::min(size_t(seconds * kRate + 0.5f), s.size());
    s.erase(s.begin(), s.end() - std::ptrdiff_t(keep));
    return *this;
}

Wave& Wave::fadeEdges(float in, float out) {
    const float len = seconds();
    // Where the two fades overlap the lower level wins. A length of 0 skips its fade and the
    // division.
    return gain([=](float t) {
        float g = 1.f;
        if (in > 0.f && t < in) g = t / in;
        if (out > 0.f && t > len - out) g = std::min(g, (len - t) / out);
        return std::max(g, 0.f);
    });
}

sky::Pcm Wave::pcm() const {
    sky::Pcm p;
    p.rate = kRate;
    p.channels = 1;
    p.samples.resize(s.size());
    // Clamping comes before the conversion, so 1.5 becomes 32767 instead of overflowing.
    for (size_t i = 0; i < s.size(); ++i)
        p.samples[i] = int16_t(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767.f));
    return p;
}

Curve decay(float tau, float delay) {
    return [=](float t) { return t < delay ? 1.f : std::exp(-(t - delay) / tau); };
}

// With 0.1, 0.2 and 0.4 the level at 0.5 s is 1 - 0.2 / 0.4 = 0.5. A stage of length 0 is skipped,
// so nothing divides by it.
Curve envelope(float attack, float hold, float release) {
    return [=](float t) {
        if (t < attack) return t / attack;
        if (t < attack + hold) return 1.f;
        if (t < attack + hold + release) return 1.f - (t - attack - hold) / release;
        return 0.f;
    };
}

// Covers about 63% of the way in each tau: from 800 to 200 it is near 421 after the first.
Curve glide(float from, float to, float tau) {
    return [=](float t) { return to + (from - to) * std::exp(-t / tau); };
}

Curve line(float from, float to, float seconds) {
    return [=](float t) { return t >= seconds ? to : from + (to - from) * t / seconds; };
}

// Note 69 is the A at 440 Hz and 12 notes double it, so 81 gives 880.
float midi(int note) {
    return 440.f * std::pow(2.f, float(note - 69) / 12.f);
}

}  // namespace sound
