/*
 * Each frame the name of the animator's current state and its progress give an openness from 0 to
 * 1. The door is then set that share of openOffset away from the local position recorded in
 * onStart, so rounding never builds up from move to move.
 */
#include "platform/kits/vehicles/GateMotion.h"

#include <algorithm>

#include "platform/engine/anim/Animator.h"

namespace sky {

SKY_REGISTER(GateMotion)

void GateMotion::reflect(Reflector<GateMotion>& r) {
    r.field("animator", &GateMotion::animator)
        .field("openOffset", &GateMotion::openOffset)
        .field("openness", &GateMotion::openness);
}

void GateMotion::onStart() {
    closedAt_ = object().localPosition();
}

void GateMotion::onFrame() {
    Animator* a = animator.get();
    if (!a) return;
    const Animator::StateInfo s = a->currentState();
    const float t = static_cast<float>(std::clamp(s.normalizedTime, 0.0, 1.0));
    // A state with another name keeps the last openness, so the door holds still.
    float f = openness;
    if (s.isName("Opening"))
        f = t;
    else if (s.isName("Open"))
        f = 1;
    else if (s.isName("Closing"))
        f = 1 - t;
    else if (s.isName("Closed"))
        f = 0;
    if (f == openness) return;
    openness = f;
    object().setLocalPosition(closedAt_ + openOffset * f);
}

}  // namespace sky
