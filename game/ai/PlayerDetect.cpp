/*
 * Fixes two end angles on creation, then each frame blends between them by the clock and casts a
 * ray along the new heading.
 */
#include "game/ai/PlayerDetect.h"

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

SKY_REGISTER(PlayerDetect)

void PlayerDetect::reflect(Reflector<PlayerDetect>& r) {
    using P = PlayerDetect;
    r.field("Angle", &P::Angle)
        .field("speed", &P::speed)
        .field("Range", &P::Range)
        .field("pointA", &P::pointA)
        .field("pointB", &P::pointB)
        .property("lit", &P::lit, &P::ignoreLit);
}

void PlayerDetect::onCreate() {
    // Angles about the mount, so the sweep turns with the robot it sits on.
    const Vec3 e = object().localEulerAngles();
    // Mounted at a yaw of 10 with Angle 70, the sweep runs between 80 and -60.
    pointA = e + Vec3(0, Angle, 0);
    pointB = e - Vec3(0, Angle, 0);
}

void PlayerDetect::onFrame() {
    // At speed 2 this climbs from 0 to 1 in half a second and falls back in the next.
    const float t = pingPong(Time::time() * speed, 1);
    object().setLocalEulerAngles(pointA + (pointB - pointA) * t);
    RaycastHit hit;
    // A miss empties the handle, so no earlier hit lingers.
    lit_ =
        Physics::raycast(object().position(), object().forward(), Range, hit) ? hit.object : Handle<Object>();
}

}  // namespace sky
