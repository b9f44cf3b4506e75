#include "platform/kits/character/FollowCamera.h"

#include <algorithm>

#include "platform/engine/core/Input.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Slider.h"

namespace sky {

SKY_REGISTER(FollowCamera)

void FollowCamera::reflect(Reflector<FollowCamera>& r) {
    using F = FollowCamera;
    r.field("target", &F::target)
        .field("distanceSlider", &F::distanceSlider)
        .field("distance", &F::distance)
        .field("pivotHeight", &F::pivotHeight)
        .field("shoulder", &F::shoulder)
        .field("yaw", &F::yaw)
        .field("pitch", &F::pitch)
        .field("startPitch", &F::startPitch)
        .field("minPitch", &F::minPitch)
        .field("maxPitch", &F::maxPitch)
        .field("lookSpeed", &F::lookSpeed)
        .field("collisionRadius", &F::collisionRadius)
        .field("snapDistance", &F::snapDistance)
        .property("shownDistance", &F::shownDistance, &F::setShownIgnored)
        .method("takeDistanceFromSlider", &F::takeDistanceFromSlider)
        .method("snapBehind", &F::snapBehind);
}

void FollowCamera::takeDistanceFromSlider() {
    if (const Object* o = distanceSlider.get())
        if (const Slider* s = o->getComponent<Slider>()) distance = s->value();
}

void FollowCamera::snapBehind() {
    const Object* t = target.get();
    if (!t) return;
    const Vec3 f = t->forward();
    const Vec3 flat{f.x, 0, f.z};
    // Lying on a wall his forward points up: keep the yaw then.
    if (glm::length(flat) > 0.1f) yaw = std::atan2(flat.x, flat.z) * kRad2Deg;
    pitch = startPitch;
}

Vec3 FollowCamera::pivot() const {
    const Object* t = target.get();
    if (!t) return object().position();
    const Quat q = eulerToQuat({0, yaw, 0});
    return t->position() + Vec3(0, pivotHeight, 0) + sky::right(q) * shoulder;
}

void FollowCamera::onStart() {
    snapBehind();
    place();
}

void FollowCamera::onLateFrame() {
    const Object* t = target.get();
    if (!t) return;
    const bool turnedByOthers = placed_ && angle(object().rotation(), lastRot_) > 0.01f;
    if (turnedByOthers) {
        // Someone aimed the camera (a script, a cut): keep looking that way, from behind the hero.
        const Vec3 f = object().forward();
        if (glm::length(Vec2(f.x, f.z)) > 1e-4f) yaw = std::atan2(f.x, f.z) * kRad2Deg;
        pitch = std::clamp(std::asin(std::clamp(-f.y, -1.f, 1.f)) * kRad2Deg, minPitch, maxPitch);
    } else if (!placed_ || sky::distance(t->position(), lastTarget_) > snapDistance) {
        snapBehind();
    }
    const Vec2 look = Input::pointerDelta();
    yaw = repeat(yaw + look.x * lookSpeed, 360);
    pitch = std::clamp(pitch - look.y * lookSpeed, minPitch, maxPitch);
    place();
}

void FollowCamera::place() {
    const Object* t = target.get();
    if (!t) return;
    const Quat rot = eulerToQuat({pitch, yaw, 0});
    const Vec3 from = pivot();
    const Vec3 back = -sky::forward(rot);
    const int own = t->layer();
    const int mask =
        own == 0 ? Physics::kDefaultRaycastLayers : (Physics::kDefaultRaycastLayers & ~(1 << own));
    float d = std::max(0.f, distance);
    RaycastHit hit;
    if (d > 0 && Physics::sphereCast(from, collisionRadius, back, d, hit, mask))
        d = std::max(0.f, hit.distance);
    shown_ = d;
    object().setPositionAndRotation(from + back * d, rot);
    lastRot_ = object().rotation();
    lastTarget_ = t->position();
    placed_ = true;
}

}  // namespace sky
