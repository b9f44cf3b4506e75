/*
 * Turns pointer drags into angular velocity, velocity into yaw and pitch, and those into a pose on
 * a sphere around the target. The order within a late frame matters: a drag acts at full strength
 * in its own frame, and the velocities fade only after the pose is set. Without a target nothing
 * moves, the helicopter included.
 */
#include "game/hero/OrbitCam.h"

#include <algorithm>

#include "game/flow/GamePlayManager.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/RigidBody.h"

namespace sky {

void OrbitCam::reflect(Reflector<OrbitCam>& r) {
    r.field("target", &OrbitCam::target)
        .field("distance", &OrbitCam::distance)
        .field("xSpeed", &OrbitCam::xSpeed)
        .field("ySpeed", &OrbitCam::ySpeed)
        .field("yMinLimit", &OrbitCam::yMinLimit)
        .field("yMaxLimit", &OrbitCam::yMaxLimit)
        .field("distanceMin", &OrbitCam::distanceMin)
        .field("distanceMax", &OrbitCam::distanceMax)
        .field("smoothTime", &OrbitCam::smoothTime)
        .field("rotationYAxis", &OrbitCam::rotationYAxis)
        .field("rotationXAxis", &OrbitCam::rotationXAxis)
        .field("velocityX", &OrbitCam::velocityX)
        .field("velocityY", &OrbitCam::velocityY)
        .field("heli", &OrbitCam::heli)
        .field("gpm", &OrbitCam::gpm)
        .field("lavitateBtn", &OrbitCam::lavitateBtn)
        .field("range", &OrbitCam::range);
}

// A single wrap is applied, so 400 becomes 40, while 730 becomes 370 and is left to the clamp.
// With limits -20 and 80, 370 ends at 80.
float OrbitCam::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCam::onCreate() {
    const Vec3 e = object().eulerAngles();
    rotationYAxis = e.y;
    rotationXAxis = e.x > 180 ? e.x - 360 : e.x;
    // Keeps physics from turning a camera whose rotation is set by code.
    if (auto* body = getComponent<RigidBody>()) body->setFreezeRotation(true);
}

void OrbitCam::onLateFrame() {
    Object* t = target.get();
    if (!t) return;
    // Paused, the velocities cannot die away (no frame time passes), so turning by them would spin the
    // camera and the helicopter for as long as the pause lasts: hold the angles and follow the target.
    const bool paused = Time::timeScale() <= 0;
    if (Input::getMouseButton(0) && !paused) {
        velocityX += xSpeed * Input::getAxisRaw("Mouse X");
        velocityY += ySpeed * Input::getAxisRaw("Mouse Y");
    }
    if (!paused) {
        rotationYAxis += velocityX;
        rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
    }
    const Quat rotation = eulerToQuat(Vec3(rotationXAxis, rotationYAxis, 0));
    // The offset is rotated with the camera, so it keeps facing the target: with both angles 0 and
    // distance 5 it sits at z -5 from the target, looking along +z.
    object().setPositionAndRotation(t->position() + rotation * Vec3(0, 0, -distance), rotation);
    // With smoothTime 2, a 0.02 s frame gives 0.04, so a velocity of 10 falls to 9.6. A paused
    // frame gives 0 and leaves the velocities as they were.
    const float fade = Time::deltaTime() * smoothTime;
    velocityX = lerp(velocityX, 0.f, fade);
    velocityY = lerp(velocityY, 0.f, fade);
    if (Object* h = heli.get()) h->setRotation(rotation);
}

SKY_REGISTER(OrbitCam)

}  // namespace sky
