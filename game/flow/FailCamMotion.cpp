/*
 * Moves and turns its object each frame, scaled by frame time so speeds ignore frame rate.
 */
#include "game/flow/FailCamMotion.h"

#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(FailCamMotion)

void FailCamMotion::onFrame() {
    const float dt = Time::deltaTime();
    Object& o = object();
    o.translate(moveSpeed * dt);
    o.rotate({0, turnSpeed * dt, 0}, true);
}

}  // namespace sky
