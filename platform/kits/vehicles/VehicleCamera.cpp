/*
 * Places a camera behind and above its target, then aims it. Both snap() and the late frame update
 * go through place(), which moves the camera by a fraction t of the way to its wanted spot: 1
 * jumps there, less trails behind.
 */
#include "platform/kits/vehicles/VehicleCamera.h"

#include <cmath>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"

namespace sky {

void VehicleCamera::reflect(Reflector<VehicleCamera>& r) {
    r.field("target", &VehicleCamera::target)
        .field("newDistance", &VehicleCamera::newDistance)
        .field("newHeight", &VehicleCamera::newHeight)
        .field("newAngle", &VehicleCamera::newAngle)
        .field("follow", &VehicleCamera::follow)
        .method("snap", &VehicleCamera::snap);
}

void VehicleCamera::onEnable() {
    snap();
}

void VehicleCamera::snap() {
    place(1);
}

void VehicleCamera::onLateFrame() {
    const float dt = Time::deltaTime();
    // The exponential makes the catching up independent of the frame rate: with follow 6, a frame
    // of 1/60 s covers about 9.5% of the gap, and two half frames cover as much as one whole.
    place(follow > 0 ? 1 - std::exp(-follow * dt) : 1);
}

void VehicleCamera::place(float t) {
    const Object* car = target.get();
    if (!car) return;
    Vec3 back = car->forward();
    back.y = 0;
    const float len = glm::length(back);
    back = len > 1e-4f ? back / len : Vec3(0, 0, 1);  // a car on its nose still has a behind
    const Vec3 carPos = car->position();
    const Vec3 want = carPos - back * newDistance + Vec3(0, newHeight, 0);
    Object& cam = object();
    const Vec3 at = cam.position() + (want - cam.position()) * t;
    cam.setPosition(at);
    // Look over the car at its roof, then tilt down by the framing's angle.
    const Vec3 look = carPos + Vec3(0, 1, 0) - at;
    // Too close to the look point there is no direction to aim along, so the camera keeps its
    // rotation.
    if (glm::length(look) < 1e-4f) return;
    cam.lookAt(carPos + Vec3(0, 1, 0));
    cam.rotate(Vec3(newAngle, 0, 0));
}

SKY_REGISTER(VehicleCamera)

}  // namespace sky
