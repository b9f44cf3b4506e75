/*
 * Builds a character's pose as a weighted sum of sampled clips. After clear(), each add()
 * accumulates turns, offsets and weight, and normalize() then turns the sums into a usable pose;
 * mix() blends one finished pose over another. Quaternions are summed component by component, so
 * each one is first flipped onto the hemisphere of what its bone already holds.
 */
#include "platform/engine/anim/AnimPose.h"

#include <algorithm>
#include <cmath>

namespace sky {

void AnimPose::clear() {
    for (int b = 0; b < kBones; ++b) {
        // All zeros rather than the identity, so the first rotation added meets a dot product of 0
        // and keeps its own sign.
        rot[b] = Quat(0, 0, 0, 0);
        off[b] = Vec3(0);
    }
    weight = 0;
}

void AnimPose::rest() {
    for (int b = 0; b < kBones; ++b) {
        rot[b] = Quat(1, 0, 0, 0);
        off[b] = Vec3(0);
    }
    weight = 1;
}

void AnimPose::add(const AnimClip& clip, float seconds, bool wrap, float w) {
    if (!(w > 0)) return;
    const float t = clip.clipTime(seconds, wrap);
    for (int b = 0; b < kBones; ++b) {
        if (!clip.hasRotation(b)) {  // at rest: the identity, on the hemisphere of what is there
            rot[b].w += rot[b].w < 0 ? -w : w;
        } else {
            Quat q = clip.rotationAt(b, t, wrap);
            if (glm::dot(rot[b], q) < 0) q = -q;  // one hemisphere, or opposite turns cancel out
            rot[b] = Quat(rot[b].w + q.w * w, rot[b].x + q.x * w, rot[b].y + q.y * w, rot[b].z + q.z * w);
        }
        if (clip.hasOffset(b)) off[b] += clip.offsetAt(b, t, wrap) * w;
    }
    weight += w;
}

void AnimPose::add(const AnimController& c, const AnimController::State& s,
                   const std::vector<AnimController::Param>& values, double t, float w) {
    if (s.motion < 0 || !(w > 0)) return;
    const AnimController::Motion& m = c.motions[s.motion];
    // A looping state wraps its time; one that does not holds its last pose past the end.
    const double phase = s.loop ? t - std::floor(t) : std::clamp(t, 0.0, 1.0);
    // Each clip is read at the same fraction of its own length: at phase 0.5, clips of 0.8 s and
    // 1.2 s are sampled at 0.4 s and 0.6 s.
    auto at = [&](const AnimClip& clip) { return static_cast<float>(phase * clip.length); };
    if (m.clip) {
        add(*m.clip, at(*m.clip), s.loop, w);
        return;
    }
    int a, b;
    float u;
    m.weights(m.param >= 0 ? values[m.param].f : 0, a, b, u);
    const AnimClip& ca = *m.children[a].clip;
    const AnimClip& cb = *m.children[b].clip;
    if (a == b || u <= 0) {
        add(ca, at(ca), s.loop, w);
    } else {
        add(ca, at(ca), s.loop, w * (1 - u));
        add(cb, at(cb), s.loop, w * u);
    }
}

void AnimPose::normalize() {
    if (!(weight > 0)) {
        rest();
        return;
    }
    for (int b = 0; b < kBones; ++b) {
        const float len = glm::length(rot[b]);
        // Dividing by the length already takes the weight out of a turn; a sum near zero has no
        // direction, so it becomes the identity.
        rot[b] = len > 1e-6f ? rot[b] / len : Quat(1, 0, 0, 0);
        off[b] /= weight;
    }
    weight = 1;
}

void AnimPose::mix(const AnimPose& over, float t, uint32_t mask) {
    if (!(t > 0)) return;
    t = std::min(t, 1.0f);
    for (int b = 0; b < kBones; ++b) {
        // A zero mask lets every bone through; otherwise bit b must be set.
        if (mask && !(mask & (1u << b))) continue;
        Quat q = over.rot[b];
        if (glm::dot(rot[b], q) < 0) q = -q;
        rot[b] = glm::normalize(Quat(rot[b].w + (q.w - rot[b].w) * t, rot[b].x + (q.x - rot[b].x) * t,
                                     rot[b].y + (q.y - rot[b].y) * t, rot[b].z + (q.z - rot[b].z) * t));
        off[b] += (over.off[b] - off[b]) * t;
    }
}

}  // namespace sky
