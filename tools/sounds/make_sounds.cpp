// make_sounds: writes every sound of the game, made from code, into a folder as 22 kHz mono WAV files
// named after their clips. The build runs it; the window's sound output loads the folder.
//     make_sounds DIR
// Loops (the rope's wind, engines, rotor, burning, the music) end where they begin, so they repeat
// without a click; the game changes their pitch and volume as it plays them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sounds/Wave.h"

using namespace sound;
using Shape = Wave::Shape;

namespace {

constexpr float kTwoPi = 6.2831853f;

// ---- pieces shared by several sounds

// A blow landing: a falling low sine and a short smack of noise.
Wave thump(float hzFrom, float hzTo, float tau, uint32_t seed) {
    Wave body = Wave::tone(tau * 6.f, Shape::Sine, glide(hzFrom, hzTo, tau * 0.6f)).gain(decay(tau));
    Wave smack = Wave::noise(0.06f, seed).lowpass(2200.f).gain(decay(0.012f));
    return body.add(smack, 0.f, 0.6f);
}

// Air moving past: noise through a band that sweeps.
Wave whoosh(float seconds, float fromHz, float toHz, uint32_t seed) {
    // The level is half a sine over the whole length: 0 at the start, 1 in the middle, 0 at the
    // end. The min stops the angle at pi, past which the sine would go negative.
    return Wave::noise(seconds, seed).bandpass(line(fromHz, toHz, seconds), 1.2f).gain([seconds](float t) {
        return std::sin(3.14159f * std::min(t / seconds, 1.f));
    });
}

// A small metal click: a ringing band of noise.
Wave clank(float hz, float tau, uint32_t seed) {
    // A narrow band of noise comes out at a level that depends on its frequency and seed.
    // Normalizing the ring to 1 before the tick is added keeps their balance at 1 to 0.4 for any
    // hz and tau.
    Wave ring = Wave::noise(tau * 5.f, seed).bandpass(hz, 9.f).gain(decay(tau));
    Wave tick = Wave::tone(tau * 3.f, Shape::Sine, hz * 0.7f).gain(decay(tau * 0.5f));
    return ring.normalize(1.f).add(tick, 0.f, 0.4f);
}

// Fire's crackle: sparse clicks at random moments.
Wave crackle(float seconds, float perSecond, uint32_t seed) {
    Wave out(seconds);
    // One noise wave decides everything: a sample picks whether a click starts there, and others
    // pick that click's pitch and level. At 40 clicks a second the threshold is 40 / 22050, about
    // 0.0018 on a 0..1 scale, tested once per sample.
    const Wave pick = Wave::noise(seconds, seed + 1);
    const size_t n = pick.s.size();
    for (size_t i = 0; i < n; ++i)
        if ((pick.s[i] * 0.5f + 0.5f) < perSecond / Wave::kRate) {
            // A sample that starts a click is itself very near -1, so using it here would give
            // every click about the same 1000 Hz centre. Reading at i * 7, and at i * 13 for the
            // level, spreads centres over 1000 to 4000 Hz and levels over 0.5 to 1.
            Wave c = Wave::noise(0.02f, seed + uint32_t(i))
                         .bandpass(2500.f + 1500.f * pick.s[(i * 7) % n], 3.f)
                         .gain(decay(0.003f));
            out.add(c, float(i) / Wave::kRate, 0.5f + 0.5f * std::fabs(pick.s[(i * 13) % n]));
        }
    // A click starting in the last 0.02 s reaches past the end; this holds the result to the
    // length asked for.
    out.s.resize(n);
    return out;
}

// ---- the interface

Wave buttonClick() {
    Wave w = Wave::tone(0.06f, Shape::Sine, glide(2200.f, 1500.f, 0.01f)).gain(decay(0.008f));
    return w.add(Wave::noise(0.01f, 3).highpass(3000.f).gain(decay(0.002f)), 0.f, 0.5f);
}

Wave uiClick() {
    // The canvas covers both ticks: the second starts at 0.03 s and lasts 0.05 s, ending at 0.08
    // of 0.1 s.
    Wave w(0.1f);
    w.add(Wave::tone(0.04f, Shape::Triangle, 1200.f).gain(decay(0.008f)));
    w.add(Wave::tone(0.05f, Shape::Triangle, 1700.f).gain(decay(0.01f)), 0.03f);
    return w;
}

Wave coin() {
    Wave w(0.7f);
    // The first note's envelope runs out at 0.088 s, just after the second enters at 0.085 s, so
    // the two join without a gap.
    w.add(Wave::tone(0.09f, Shape::Square, midi(83)).lowpass(5000.f).gain(envelope(0.003f, 0.07f, 0.015f)), 0,
          0.5f);
    Wave hi = Wave::tone(0.6f, Shape::Square, midi(88)).lowpass(5000.f).gain(decay(0.18f));
    // Key 100 is twelve above 88, an octave, and fades faster, so it brightens only the start of
    // the long note.
    hi.add(Wave::tone(0.6f, Shape::Sine, midi(100)).gain(decay(0.08f)), 0.f, 0.3f);
    return w.add(hi, 0.085f, 0.5f);
}

// ---- the hero

Wave ropeShot() {
    Wave thwip = Wave::noise(0.3f, 11).bandpass(glide(5000.f, 500.f, 0.06f), 2.5f).gain(decay(0.07f));
    Wave twang = Wave::tone(0.35f, Shape::Saw, glide(190.f, 110.f, 0.1f))
                     .lowpass(glide(3000.f, 400.f, 0.08f), 2.f)
                     .gain(decay(0.09f));
    // Normalized first, so the twang's 0.5 is relative to a known level and not to whatever the
    // moving band let through.
    return thwip.normalize(1.f).add(twang, 0.01f, 0.5f);
}

// The wind of a flight on the rope, looped while he swings and flies.
Wave ropeFlight() {
    const float len = 1.6f, fade = 0.2f;
    // Both the band's centre and the level are periodic in this length, not in len. The crossfade
    // lays the end over the start 1.4 s earlier, and at 0.1 s and 1.5 s, for example, both curves
    // have the same value. Changing one length without the other would put a jump in the wind at
    // each repeat.
    const float period = len - fade;  // the looped length: its swells repeat whole
    return Wave::noise(len, 12)
        .bandpass(
            [=](float t) {
                return 650.f + 350.f * std::sin(kTwoPi * t / period) +
                       150.f * std::sin(3.f * kTwoPi * t / period);
            },
            0.9f)
        .gain([=](float t) { return 0.7f + 0.3f * std::sin(kTwoPi * t / period + 1.f); })
        .seamless(fade);
}

Wave punch() {
    return thump(150.f, 50.f, 0.05f, 21).clip(1.5f);
}

Wave kick() {
    Wave w = whoosh(0.12f, 700.f, 1800.f, 22);
    // The blow lands at 0.09 s, while the 0.12 s whoosh is still dying away. Clipping comes after
    // the sum, so the overlap is squeezed as one sound.
    return w.gain(0.5f).add(thump(110.f, 40.f, 0.07f, 23), 0.09f).clip(1.5f);
}

Wave hit() {
    Wave w = thump(120.f, 45.f, 0.06f, 31);
    w.add(Wave::noise(0.12f, 32).bandpass(1600.f, 1.5f).gain(decay(0.025f)), 0.f, 0.8f);
    w.add(Wave::noise(0.05f, 33).highpass(4000.f).gain(decay(0.01f)), 0.f, 0.3f);
    return w.clip(2.f);
}

// A last groan and the body on the ground.
Wave death() {
    // The pitch starts at 240 Hz and has sunk to about 131 Hz by 0.85 s, wavering by 4 Hz five
    // times a second.
    Wave voice = Wave::tone(0.85f, Shape::Saw, [](float t) {
        return 170.f * std::exp(-t * 1.2f) + 70.f + 4.f * std::sin(kTwoPi * 5.f * t);
    });
    // Filters change a wave in place, so the voice is copied before either band is cut. The two
    // bands run side by side and are summed; in series the second would filter what the first had
    // left.
    Wave f1 = voice, f2 = voice;
    f1.bandpass(glide(750.f, 500.f, 0.4f), 5.f);
    f2.bandpass(glide(1150.f, 900.f, 0.4f), 6.f);
    Wave groan = f1.add(f2, 0.f, 0.6f).gain(envelope(0.04f, 0.45f, 0.35f));
    // The body lands at 0.72 s, inside the groan's release, which runs from 0.49 to 0.84 s. The
    // groan is normalized alone so the thump's level is set against a fixed peak.
    return groan.normalize(0.8f).add(thump(70.f, 35.f, 0.09f, 41), 0.72f, 0.9f);
}

// A pedestrian's cry: a voiced "aah" that rises and falls.
Wave cry() {
    Curve pitch = [](float t) {
        // The two pieces meet at 0.15 s: 420 + 1400 * 0.15 is 630, where the fall begins. The fall
        // reaches 410 Hz at 0.95 s and the min holds it there. Change one piece and the other must
        // follow, or the pitch jumps.
        const float base = t < 0.15f ? 420.f + 1400.f * t : 630.f - 220.f * std::min((t - 0.15f) / 0.8f, 1.f);
        return base * (1.f + 0.03f * std::sin(kTwoPi * 6.f * t));
    };
    Wave glottis = Wave::tone(1.f, Shape::Saw, pitch);
    Wave breath = Wave::noise(1.f, 51).gain(0.15f);
    glottis.add(breath);
    Wave out(1.f);
    // Each row is a band's centre in Hz, its q and its level in the mix.
    const float formants[3][3] = {{800.f, 6.f, 1.f}, {1150.f, 7.f, 0.6f}, {2900.f, 9.f, 0.25f}};
    for (const auto& f : formants) {
        // A fresh copy per band, since bandpass would otherwise leave only the previous band's
        // sound for the next one.
        Wave band = glottis;
        out.add(band.bandpass(f[0], f[1]), 0.f, f[2]);
    }
    return out.gain(envelope(0.05f, 0.6f, 0.35f)).clip(1.3f);
}

// ---- powers

Wave energyBall() {
    // One curve drives all three oscillators at ratios 1, 1.5 and 2.01, so they climb together.
    // The last is slightly off the octave on purpose of the ratio alone: at 900 Hz it sounds 1809
    // rather than 1800.
    Curve rise = glide(200.f, 900.f, 0.25f);
    Wave hum = Wave::tone(0.9f, Shape::Sine, rise);
    hum.add(Wave::tone(0.9f, Shape::Sine, [rise](float t) { return rise(t) * 1.5f; }), 0.f, 0.5f);
    hum.add(Wave::tone(0.9f, Shape::Triangle, [rise](float t) { return rise(t) * 2.01f; }), 0.f, 0.3f);
    hum.gain([](float t) { return 0.75f + 0.25f * std::sin(kTwoPi * 28.f * t); });
    Wave shimmer = Wave::noise(0.9f, 61).highpass(5000.f).gain(0.15f);
    // The envelope shapes the hum and shimmer only; the whoosh is added after it, at 0.5 s, so it
    // keeps its full level while the hum releases from 0.55 s on.
    return hum.add(shimmer)
        .gain(envelope(0.05f, 0.5f, 0.35f))
        .add(whoosh(0.35f, 2500.f, 600.f, 62), 0.5f, 0.6f);
}

Wave fire() {
    // The cutoff climbs from 300 to 2500 Hz in 0.2 s, where both halves agree, then falls 1200 Hz
    // a second to 1180 at 1.3 s. It would reach zero near 2.28 s, so a longer roar needs a gentler
    // slope.
    Wave roar = Wave::noise(1.3f, 71).lowpass(
        [](float t) { return t < 0.2f ? 300.f + 11000.f * t : 2500.f - 1200.f * (t - 0.2f); }, 1.2f);
    roar.gain(envelope(0.15f, 0.5f, 0.65f));
    return roar.normalize(0.8f).add(crackle(1.3f, 40.f, 72), 0.f, 0.6f);
}

Wave electric() {
    Wave buzz = Wave::tone(0.9f, Shape::Saw, 60.f);
    buzz.add(Wave::tone(0.9f, Shape::Square, 120.f), 0.f, 0.5f);
    // So low a cutoff leaves the noise very faint, hence the factor 40 before it is compared. A
    // sample above -0.005 opens the gate to full level; below that the buzz drops to 0.15.
    Wave gate = Wave::noise(0.9f, 81).lowpass(25.f);  // slow random: where the arc crackles
    buzz.highpass(200.f).gain([&gate](float t) {
        // The min keeps the index on the last sample should the time round up to the gate's
        // length.
        const size_t i = std::min(size_t(t * Wave::kRate), gate.s.size() - 1);
        return gate.s[i] * 40.f > -0.2f ? 1.f : 0.15f;
    });
    // Added after the gating, so a steady hiss carries on through the gaps in the buzz.
    buzz.add(Wave::noise(0.9f, 82).bandpass(4000.f, 0.8f).gain(0.15f));
    // Four falling zaps, at 0.05, 0.25, 0.45 and 0.65 s. The last ends at 0.73 s, before the whole
    // sound is over at 0.9 s.
    for (int z = 0; z < 4; ++z)
        buzz.add(Wave::tone(0.08f, Shape::Square, glide(3000.f, 300.f, 0.02f)).gain(decay(0.02f)),
                 0.05f + 0.2f * z, 0.6f);
    return buzz.gain(envelope(0.01f, 0.7f, 0.19f)).clip(2.5f);
}

// Ice bursting: a crack, shards ringing at unrelated high pitches, a cold hiss.
Wave iceBlast() {
    Wave w = Wave::noise(0.05f, 85).highpass(2500.f).gain(decay(0.01f));
    // Each pair is a shard's pitch in Hz and its start in seconds.
    const float shards[][2] = {
        {2350.f, 0.f}, {3170.f, 0.03f}, {4020.f, 0.07f}, {2810.f, 0.12f}, {3660.f, 0.2f}};
    for (const auto& sh : shards)
        w.add(Wave::tone(0.6f, Shape::Sine, sh[0]).gain(decay(0.12f)), sh[1], 0.35f);
    w.add(Wave::noise(0.8f, 86).bandpass(glide(6000.f, 2500.f, 0.3f), 1.f).gain(envelope(0.02f, 0.2f, 0.5f)),
          0.f, 0.3f);
    return w.add(thump(120.f, 60.f, 0.04f, 87), 0.f, 0.5f);
}

Wave laser() {
    // The pitch drops from 2200 Hz towards 300, passing about 1000 at 0.07 s, with a 5 percent
    // warble 40 times a second.
    Wave zap = Wave::tone(0.35f, Shape::Sine, [](float t) {
        return (300.f + 1900.f * std::exp(-t / 0.07f)) * (1.f + 0.05f * std::sin(kTwoPi * 40.f * t));
    });
    zap.add(Wave::tone(0.35f, Shape::Square, glide(1100.f, 150.f, 0.07f)).lowpass(3000.f), 0.f, 0.25f);
    return zap.gain(decay(0.09f)).fadeEdges(0.002f, 0.02f);
}

// Most times scale with the length, so a longer blast is also slower to darken and fade: at 2 s
// the noise decays with a constant of 0.5 s. The noise layers take seeds from seed upwards, so
// callers should leave a gap between theirs.
Wave explosion(uint32_t seed, float seconds, float crack) {
    Wave blast = Wave::noise(seconds, seed)
                     .lowpass(glide(4000.f, 120.f, seconds * 0.2f), 0.9f)
                     .gain([seconds](float t) {
                         // A 4 ms rise replaces an instant start, and the decay is down to e^-4,
                         // about 0.018, at the end.
                         return std::min(t / 0.004f, 1.f) * std::exp(-t / (seconds * 0.25f));
                     });
    Wave boom = Wave::tone(seconds, Shape::Sine, glide(70.f, 28.f, 0.3f)).gain(decay(seconds * 0.2f));
    blast.normalize(1.f).add(boom, 0.f, 0.9f);
    // A crack of 0 leaves the layer out; a positive value is its level.
    if (crack > 0.f) blast.add(Wave::noise(0.08f, seed + 1).highpass(1500.f).gain(decay(0.012f)), 0.f, crack);
    blast.add(crackle(seconds, 12.f, seed + 2), 0.15f, 0.3f);
    // The crackle starts 0.15 s late but is as long as the blast, so its tail is cut here. The 0.1
    // s fade that follows must come after the cut, or the sound would stop abruptly.
    blast.s.resize(size_t(seconds * Wave::kRate));
    return blast.clip(1.8f).fadeEdges(0.f, 0.1f);
}

// A fire left burning, looped.
Wave burning() {
    const float len = 2.3f, fade = 0.3f;
    Wave rumble = Wave::noise(len, 91).lowpass(500.f, 1.f);
    // Three whole swells fit the 2 s that remain after the crossfade, so the level is the same on
    // both sides of the seam.
    rumble.gain([=](float t) { return 0.7f + 0.3f * std::sin(kTwoPi * 3.f * t / (len - fade)); });
    // The crackle is mixed in before the seam is made, so its clicks are crossfaded along with the
    // rumble.
    rumble.normalize(0.7f).add(crackle(len, 18.f, 92), 0.f, 0.5f);
    return rumble.seamless(fade);
}

// ---- vehicles

// Engines as firing pulses, rendered twice over so the filters have settled, then one period kept.
Wave engine(float seconds, float firesPerSecond, float bodyHz, float cutoff, uint32_t seed) {
    // Rounding to a whole number of pulses makes the beat divide the loop evenly: 36 a second over
    // 0.5 s gives 18 pulses, 27.8 ms apart. The product must round to at least 1, as it divides
    // the length below.
    const int pulses = int(std::lround(firesPerSecond * seconds));
    const float beat = seconds / float(pulses);
    Wave w(seconds * 2.f);
    Wave vary = Wave::noise(1.f, seed);
    for (int p = 0; p < 2 * pulses; ++p) {
        // Taking p modulo pulses gives a pulse in the second round the same level and noise as its
        // twin in the first, so both rounds match. Levels lie between 0.6 and 1, so the firing is
        // uneven but repeats exactly.
        const float level = 0.8f + 0.2f * vary.s[size_t(p % pulses) * 97 % vary.s.size()];
        Wave pop = Wave::tone(beat * 1.5f, Shape::Saw, glide(bodyHz * 1.6f, bodyHz, beat * 0.3f))
                       .gain(decay(beat * 0.35f));
        pop.add(
            Wave::noise(beat * 1.5f, seed + uint32_t(p % pulses)).lowpass(cutoff).gain(decay(beat * 0.2f)),
            0.f, 0.5f);
        // A pop lasts one and a half beats and so overlaps the next. Wrapping brings the last
        // one's tail round to the start, as in a running engine.
        w.addWrapped(pop, beat * float(p), level);
    }
    // The filter starts from silence, which disturbs only the first round. By the second it is in
    // its steady cycle, so the kept part's end leads into its start.
    return w.lowpass(cutoff, 1.1f).keepLast(seconds);
}

Wave carEngine() {
    // Clipping works on each sample by itself, so it can follow the looping without opening the
    // seam.
    return engine(0.5f, 36.f, 90.f, 900.f, 101).clip(1.4f);
}

Wave carHorn() {
    Wave horn = Wave::tone(0.7f, Shape::Square, 415.f);
    horn.add(Wave::tone(0.7f, Shape::Square, 523.f));
    return horn.lowpass(2400.f, 1.2f).clip(1.6f).gain(envelope(0.01f, 0.6f, 0.08f));
}

// Diesel rumble under the tracks' clatter, looped.
Wave tankEngine() {
    Wave w = engine(1.f, 22.f, 45.f, 400.f, 111);
    Wave tracks(1.f);
    // Seven clanks evenly spaced over the 1 s loop, alternating between 1800 and 2100 Hz, each
    // with its own seed.
    for (int c = 0; c < 7; ++c)
        tracks.addWrapped(clank(1800.f + 300.f * float(c % 2), 0.01f, 112 + uint32_t(c)), c / 7.f);
    return w.normalize(0.8f).add(tracks, 0.f, 0.35f).clip(1.3f);
}

Wave tankShot() {
    Wave w = explosion(121, 1.6f, 1.f);
    // The explosion comes back already clipped; the extra thump is added and the sum clipped
    // again, which thickens the low end.
    return w.add(thump(90.f, 30.f, 0.12f, 122), 0.f, 0.8f).clip(1.5f);
}

// The rotor's blades slapping the air, a whole number of times per loop.
Wave heliRotor() {
    const float len = 1.f;
    const int slaps = 13;
    Wave w(len);
    // Slaps come 1/13 s apart, about 77 ms, and the step from the last back to the first is the
    // same. Each lasts 90 ms, so the last must wrap into the start.
    for (int b = 0; b < slaps; ++b) {
        Wave slap = Wave::noise(0.09f, 131 + uint32_t(b)).bandpass(420.f, 1.5f).gain(decay(0.022f));
        slap.add(Wave::tone(0.09f, Shape::Sine, 70.f).gain(decay(0.03f)), 0.f, 0.8f);
        w.addWrapped(slap, len * float(b) / slaps);
    }
    w.normalize(0.9f);
    // Made 0.2 s too long because seamless takes that much off, leaving exactly len to match the
    // slaps.
    Wave rumble = Wave::noise(len + 0.2f, 140).lowpass(180.f).normalize(0.3f).seamless(0.2f);
    return w.add(rumble);
}

// The turbine's whine and hiss, looped.
Wave heliExhaust() {
    const float len = 1.2f, fade = 0.2f;
    // The whine's wobble makes one full turn in the 1 s loop and averages out to 1480 Hz. Like the
    // 2960 Hz overtone, that is a whole number of cycles per loop, so the crossfade joins tones in
    // step instead of partly cancelling them.
    Wave whine = Wave::tone(len, Shape::Sine,
                            [=](float t) { return 1480.f + 10.f * std::sin(kTwoPi * t / (len - fade)); });
    whine.add(Wave::tone(len, Shape::Sine, 2960.f), 0.f, 0.25f);
    Wave hiss = Wave::noise(len, 151).bandpass(3500.f, 0.7f);
    return hiss.normalize(0.6f).add(whine, 0.f, 0.35f).seamless(fade);
}

// The mech's walk: servos whirring between two stomps, looped.
Wave mechWalk() {
    Wave w(1.f);
    Wave servo = Wave::tone(0.35f, Shape::Saw, glide(220.f, 340.f, 0.1f))
                     .lowpass(1200.f, 2.f)
                     .gain(envelope(0.05f, 0.2f, 0.1f));
    // Stomps fall at 0 and 0.5 s. The servo sounds from 0.12 to 0.47 s after each, filling the gap
    // before the next stomp.
    for (int step = 0; step < 2; ++step) {
        const float at = 0.5f * float(step);
        w.addWrapped(thump(80.f, 30.f, 0.07f, 161 + uint32_t(step)), at);
        w.addWrapped(clank(1300.f, 0.02f, 163 + uint32_t(step)), at + 0.01f, 0.5f);
        w.addWrapped(servo, at + 0.12f, 0.3f);
    }
    return w;
}

// A robot going down: its motors winding down, sparks, and the metal body hitting the ground.
Wave robotDeath() {
    // Shared by both oscillators, so they stay a ratio of 1.5 apart all the way down.
    Curve down = glide(700.f, 60.f, 0.35f);
    Wave whine = Wave::tone(1.1f, Shape::Saw, down).lowpass(2500.f, 1.5f);
    whine.add(Wave::tone(1.1f, Shape::Square, [down](float t) { return down(t) * 1.5f; }).lowpass(1800.f),
              0.f, 0.3f);
    whine.gain(envelope(0.01f, 0.5f, 0.5f));
    Wave w = whine.normalize(0.6f);
    for (int z = 0; z < 3; ++z)
        w.add(Wave::noise(0.1f, 195 + uint32_t(z)).bandpass(3500.f, 2.f).gain(decay(0.015f)),
              0.05f + 0.17f * z, 0.5f);
    // The fall at 0.75 s comes while the whine is releasing, which lasts from 0.51 to 1.01 s. The
    // clanks follow at 0.76 and 0.86 s, the later one higher and quieter, like a loose part
    // settling.
    w.add(thump(90.f, 35.f, 0.08f, 198), 0.75f, 1.f);
    w.add(clank(1100.f, 0.05f, 199), 0.76f, 0.6f);
    w.add(clank(1700.f, 0.03f, 200), 0.86f, 0.35f);
    return w.clip(1.4f);
}

// ---- guns

Wave gunShot() {
    // Three layers with longer and longer decays: a bright crack of 8 ms, a duller burst of 70 ms,
    // and the thump beneath. Hard clipping of the sum fuses them.
    Wave w = Wave::noise(0.5f, 171).highpass(1200.f).gain(decay(0.008f));
    w.add(Wave::noise(0.5f, 172).lowpass(1800.f).gain(decay(0.07f)), 0.f, 0.8f);
    w.add(thump(130.f, 50.f, 0.05f, 173), 0.f, 0.7f);
    return w.clip(2.5f).fadeEdges(0.f, 0.05f);
}

Wave gunReload() {
    Wave w(0.7f);
    w.add(clank(3200.f, 0.008f, 181), 0.03f, 0.7f);
    // The slide fills 0.14 to 0.34 s, between the light click at 0.03 s and the heavy one at 0.42
    // s.
    w.add(Wave::noise(0.2f, 182).bandpass(1500.f, 2.f).gain(envelope(0.05f, 0.1f, 0.05f)), 0.14f, 0.25f);
    w.add(clank(2200.f, 0.014f, 183), 0.42f, 1.f);
    w.add(thump(200.f, 120.f, 0.02f, 184), 0.42f, 0.4f);
    return w;
}

// ---- music

struct Note {
    float beat;  // from the loop's start
    int key;     // midi
    // How long it is held, in beats; lead adds a short release after it.
    float beats;
};

// The 0.3 s beyond the note's length lets the string ring into the next one.
Wave pluck(float hz, float seconds) {
    return Wave::tone(seconds + 0.3f, Shape::Saw, hz)
        .lowpass(glide(4000.f, 500.f, 0.12f), 1.5f)
        .gain(decay(seconds * 0.6f));
}

Wave pad(float hz, float seconds) {
    // Two saws 0.6 percent apart drift in and out of step, about 2.6 times a second at 440 Hz,
    // which gives the chord its slow movement.
    Wave w = Wave::tone(seconds + 0.5f, Shape::Saw, hz * 0.997f);
    w.add(Wave::tone(seconds + 0.5f, Shape::Saw, hz * 1.003f));
    // The release starts exactly at `seconds` and overlaps the next chord's 0.3 s rise. The hold
    // would be negative for notes under 0.3 s.
    return w.lowpass(1100.f).gain(envelope(0.3f, seconds - 0.3f, 0.5f));
}

Wave bass(float hz, float seconds) {
    return Wave::tone(seconds, Shape::Square, hz)
        .lowpass(glide(1500.f, 300.f, 0.08f), 1.3f)
        .gain(envelope(0.005f, seconds * 0.8f, seconds * 0.2f));
}

Wave lead(float hz, float seconds) {
    Wave w = Wave::tone(seconds + 0.15f, Shape::Square, [hz](float t) {
        // The vibrato grows over the first 0.3 s, so short notes stay nearly straight and long
        // ones come alive.
        return hz * (1.f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(t / 0.3f, 1.f));
    });
    return w.lowpass(2600.f).gain(envelope(0.02f, seconds, 0.15f));
}

Wave drumKick() {
    return Wave::tone(0.35f, Shape::Sine, glide(160.f, 45.f, 0.03f)).gain(decay(0.09f)).clip(1.5f);
}
Wave drumSnare(uint32_t seed) {
    Wave w = Wave::noise(0.25f, seed).bandpass(2500.f, 0.8f).gain(decay(0.06f));
    return w.add(Wave::tone(0.15f, Shape::Triangle, glide(260.f, 180.f, 0.02f)).gain(decay(0.04f)), 0.f,
                 0.6f);
}
Wave drumHat(uint32_t seed) {
    return Wave::noise(0.08f, seed).highpass(7000.f).gain(decay(0.015f));
}

struct Song {
    float bpm;
    int bars;                              // of four beats
    std::vector<std::vector<int>> chords;  // a chord per bar (midi), repeated over the bars
    std::vector<Note> melody;
    // Both must be above zero, as the loops in music step by them. Halves and quarters are exact
    // in a float, which keeps the on-the-beat test for the hats exact too.
    float kickEvery, hatEvery;  // in beats
    bool drivingBass;           // eighths rather than halves
};

// Lays every part on a canvas exactly as long as the bars: 32 beats at 120 bpm make 16 s.
// Everything is added wrapped, so releases that pass the end sound under the first beat and no
// crossfade is needed. There must be at least one chord, and no chord may be empty.
Wave music(const Song& song) {
    const float beat = 60.f / song.bpm;
    const int beats = song.bars * 4;
    Wave w(beat * float(beats));
    Wave kickDrum = drumKick();
    for (int bar = 0; bar < song.bars; ++bar) {
        // Chords start over when the bars outnumber them: eight bars over four chords play the
        // round twice.
        const std::vector<int>& chord = song.chords[size_t(bar) % song.chords.size()];
        const float start = float(bar * 4) * beat;
        for (int k : chord) w.addWrapped(pad(midi(k), 4.f * beat), start, 0.12f);
        const float bassLen = song.drivingBass ? 0.5f : 2.f;
        for (float b = 0.f; b < 4.f; b += bassLen)
            w.addWrapped(bass(midi(chord[0] - 12), bassLen * beat * 0.9f), start + b * beat,
                         song.drivingBass ? 0.22f : 0.26f);
        // Arpeggio over the chord, an eighth a note.
        for (int e = 0; e < 8; ++e) {
            // The second half of the bar moves up an octave while the index keeps cycling. For 57,
            // 60, 64 the notes are 57, 60, 64, 57, 72, 76, 69, 72.
            const int k = chord[size_t(e) % chord.size()] + (e >= 4 ? 12 : 0);
            w.addWrapped(pluck(midi(k), 0.5f * beat), start + 0.5f * float(e) * beat, 0.08f);
        }
    }
    for (const Note& n : song.melody) w.addWrapped(lead(midi(n.key), n.beats * beat), n.beat * beat, 0.12f);
    for (float b = 0.f; b < float(beats); b += song.kickEvery) w.addWrapped(kickDrum, b * beat, 0.45f);
    // Odd beats counted from 0 are the second and fourth of each bar. The seed changes with the
    // beat, so no two hits have identical noise.
    for (int b = 1; b < beats; b += 2) w.addWrapped(drumSnare(200 + uint32_t(b)), float(b) * beat, 0.3f);
    for (float b = 0.f; b < float(beats); b += song.hatEvery)
        w.addWrapped(drumHat(300 + uint32_t(b * 4)), b * beat, std::fmod(b, 1.f) == 0.f ? 0.12f : 0.08f);
    return w.clip(1.2f);
}

// The menus: a hero's theme in D minor, unhurried.
Wave menuTheme() {
    // The melody's last note starts at beat 14 and lasts 2, filling the 16 beats of four bars.
    // Designated fields must stay in the order Song declares them.
    return music({
        .bpm = 100.f,
        .bars = 4,
        .chords = {{62, 65, 69}, {58, 62, 65}, {65, 69, 72}, {60, 64, 67}},  // Dm Bb F C
        .melody = {{0, 74, 1.5f},
                   {1.5f, 76, 0.5f},
                   {2, 77, 2},
                   {4, 74, 1},
                   {5, 72, 1},
                   {6, 70, 2},
                   {8, 69, 1.5f},
                   {9.5f, 72, 0.5f},
                   {10, 77, 2},
                   {12, 76, 1},
                   {13, 74, 1},
                   {14, 72, 2}},
        .kickEvery = 2.f,
        .hatEvery = 1.f,
        .drivingBass = false,
    });
}

// The city: the same hero, on the move, in A minor.
Wave cityTheme() {
    return music({
        .bpm = 120.f,
        .bars = 8,
        .chords = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},  // Am F C G
        .melody = {{0, 69, 1},  {1, 72, 1},  {2, 76, 2},  {4, 77, 1},  {5, 76, 1},  {6, 72, 2},
                   {8, 72, 1},  {9, 74, 1},  {10, 76, 1}, {11, 79, 1}, {12, 74, 4}, {16, 76, 1},
                   {17, 72, 1}, {18, 69, 2}, {20, 72, 1}, {21, 77, 1}, {22, 76, 2}, {24, 74, 1},
                   {25, 72, 1}, {26, 71, 2}, {28, 67, 2}, {30, 71, 2}},
        .kickEvery = 1.f,
        .hatEvery = 0.5f,
        .drivingBass = true,
    });
}

struct Recipe {
    const char* clip;
    // A plain function pointer without arguments, so a sound that takes parameters needs a small
    // wrapper such as explosionClip.
    Wave (*make)();
    float peak;  // loud one-shots near full scale, beds and loops lower
    bool loop;   // played round and round: its ends already meet
};

Wave explosionClip() {
    return explosion(191, 2.f, 0.6f);
}

// A clip's name becomes its file name, so names must be unique. The table also decides which WAV
// files main keeps, so renaming an entry removes the old file at the next run.
const Recipe kRecipes[] = {
    {"button_click", buttonClick, 0.6f, false},
    {"ui_click", uiClick, 0.55f, false},
    {"coin", coin, 0.6f, false},
    {"rope_shot", ropeShot, 0.8f, false},
    {"rope", ropeFlight, 0.6f, true},
    {"punch", punch, 0.9f, false},
    {"kick", kick, 0.9f, false},
    {"hit", hit, 0.9f, false},
    {"death", death, 0.85f, false},
    {"robot_death", robotDeath, 0.85f, false},
    {"pedestrian_cry", cry, 0.8f, false},
    {"energy_ball", energyBall, 0.8f, false},
    {"fire_blast", fire, 0.85f, false},
    {"zap", electric, 0.8f, false},
    {"laser", laser, 0.75f, false},
    {"ice_blast", iceBlast, 0.8f, false},
    {"explosion", explosionClip, 0.95f, false},
    {"burning", burning, 0.6f, true},
    {"car_engine", carEngine, 0.7f, true},
    {"horn", carHorn, 0.7f, false},
    {"tank_engine", tankEngine, 0.7f, true},
    {"tank_shot", tankShot, 0.95f, false},
    {"heli_rotor", heliRotor, 0.75f, true},
    {"heli_exhaust", heliExhaust, 0.5f, true},
    {"mech_walk", mechWalk, 0.7f, true},
    {"gun_shot", gunShot, 0.9f, false},
    {"gun_reload", gunReload, 0.7f, false},
    {"menu_theme", menuTheme, 0.8f, true},
    {"city_theme", cityTheme, 0.8f, true},
};

}  // namespace

// Returns 2 for wrong usage and 1 when the folder or a file cannot be written, so a build step can
// tell that it failed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: %s: cannot be made (%s)\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Sounds of an earlier build that are no longer made would still be loaded: the folder holds these only.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        // The name without its extension is compared with the clips: rope.wav is kept for "rope".
        // Files with other extensions are left alone.
        const std::string stem = e.path().stem().string();
        const bool made = std::any_of(std::begin(kRecipes), std::end(kRecipes),
                                      [&](const Recipe& r) { return stem == r.clip; });
        if (e.path().extension() == ".wav" && !made) std::filesystem::remove(e.path(), ec);
    }
    size_t bytes = 0;
    for (const Recipe& r : kRecipes) {
        Wave w = r.make();
        if (!r.loop) w.fadeEdges(0.001f, 0.005f);  // no step from or to silence: it would click
        // Done after the fades, which may lower the loudest sample, so each clip's peak is the one
        // its recipe gives.
        w.normalize(r.peak);
        const sky::Pcm pcm = w.pcm();
        std::string error;
        if (!sky::WavFile::write(dir + "/" + r.clip + ".wav", pcm, error)) {
            std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
            return 1;
        }
        // A 44-byte WAV header and two bytes a sample: one second comes to 44144 bytes.
        bytes += 44 + pcm.samples.size() * 2;
    }
    std::printf("make_sounds: %zu clips, %zu KB in %s\n", std::size(kRecipes), bytes / 1024, dir.c_str());
    return 0;
}
