#include "platform/kits/traffic/CarDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Input.h"

namespace sky {

namespace {
struct PlayerInput {
    AxisId vertical = Input::axisId("Vertical");
    AxisId horizontal = Input::axisId("Horizontal");
    ButtonId accelerate = Input::buttonId("Accelerate");
    ButtonId reverse = Input::buttonId("Reverse");
    ButtonId brake = Input::buttonId("Brake");
};
const PlayerInput& playerInput() {
    static const PlayerInput ids;
    return ids;
}
}  // namespace

CarControls DriverSeat::controls(const Object& car, int status, bool playerControl) {
    // Looked up once, and again only if it goes: the cast is kept beside the handle that says it lives.
    if (!looked_ || (driver_.ref().gen != 0 && !driver_.get())) {
        looked_ = true;
        playerInput();  // the player's ids too, so the first frame at the wheel registers nothing
        driver_ = nullptr;
        driverIf_ = nullptr;
        for (const auto& c : car.components())
            if (auto* d = dynamic_cast<CarDriver*>(c.get())) {
                driver_ = c.get();
                driverIf_ = d;
                break;
            }
    }
    CarControls c;
    if (CarDriver* d = driver())
        d->carControls(c);
    else
        c.status = static_cast<CarStatus>(status);
    CarDriver::resolve(c, playerControl);
    return c;
}

void DriverSeat::report(const CarGauges& g) {
    if (CarDriver* d = driver()) d->carGauges(g);
}

CarDriver* DriverSeat::driver() {
    return driver_.get() ? driverIf_ : nullptr;
}

void CarDriver::resolve(CarControls& c, bool playerControl) {
    switch (c.status) {
        case CarStatus::AI:
            break;
        case CarStatus::Player:
            if (playerControl) {
                // The keys or the wheel, and the pedals on the vehicle screen on top.
                const PlayerInput& in = playerInput();
                c.throttle = Input::getAxis(in.vertical);
                if (Input::getButton(in.accelerate)) c.throttle += 1;
                if (Input::getButton(in.reverse)) c.throttle -= 1;
                c.steer = Input::getAxis(in.horizontal);
                c.brake = Input::getButton(in.brake);
            } else {
                c.throttle = c.steer = 0;
                c.brake = true;
            }
            break;
        case CarStatus::EmptyOn:
            c.throttle = c.steer = 0;
            c.brake = false;
            break;
        case CarStatus::EmptyOff:
        default:
            c.throttle = c.steer = 0;
            c.brake = true;
            break;
    }
    c.throttle = std::clamp(std::isfinite(c.throttle) ? c.throttle : 0.f, -1.f, 1.f);
    c.steer = std::clamp(std::isfinite(c.steer) ? c.steer : 0.f, -1.f, 1.f);
}

}  // namespace sky
