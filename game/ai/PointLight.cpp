/*
 * Sums the held arrow keys into one turn rate and scales it by frame time, so opposite keys
 * cancel.
 */
#include "game/ai/PointLight.h"

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(PointLight)

void PointLight::onFrame() {
    float turn = 0;
    if (Input::getKey(Key::Left)) turn += kTurnRate;
    if (Input::getKey(Key::Right)) turn -= kTurnRate;
    if (turn != 0) object().rotate(Vec3(0, turn * Time::deltaTime(), 0));
}

}  // namespace sky
