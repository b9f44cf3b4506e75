#pragma once
// AnimPose: a rig's bones as turns and offsets from their rest pose, and the weighted sums animators build
// one from: clips sampled at a time, a state's clip or blend tree, layers mixed over what lies below.
// Fixed size, so posing a character never allocates.
#include "platform/engine/anim/AnimController.h"

namespace sky {

class AnimPose {
  public:
    static constexpr int kBones = AnimClip::kBones;

    Quat rot[kBones];
    Vec3 off[kBones];
    float weight = 0;  // what has been added so far

    void clear();  // nothing added
    void rest();   // the rest pose, in full
    // Adds `clip` at `seconds` with weight w.
    void add(const AnimClip& clip, float seconds, bool wrap, float w);
    // Adds what a state plays at normalised time `t` (loops counted): its clip, or its blend tree's two
    // neighbours at the parameter's value. Nothing for a state without a motion.
    void add(const AnimController& c, const AnimController::State& s,
             const std::vector<AnimController::Param>& values, double t, float w);
    void normalize();                                            // the weighted sum becomes a pose (weight 1)
    void mix(const AnimPose& over, float t, uint32_t mask = 0);  // toward `over` by t (mask: its bones only)
};

}  // namespace sky
