#include "game/hero/Laser.h"

#include "platform/engine/fx/LineRenderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace sky {

SKY_REGISTER(Laser)

void Laser::reflect(Reflector<Laser>& r) {
    r.field("lr", &Laser::lr).field("crosshair", &Laser::crosshair);
}

void Laser::onStart() {
    lr = getComponent<LineRenderer>();
}

void Laser::onLateFrame() {
    LineRenderer* line = lr.get();
    if (!line) return;
    if (line->positionCount() < 2) line->setPositionCount(2);
    const Vec3 from = object().position();
    const Vec3 dir = object().forward();
    line->setPosition(0, from);
    RaycastHit hit;
    if (Physics::raycast(from, dir, Physics::kInfinity, hit) && hit.collider) {
        line->setPosition(1, hit.point);
        // The sight's mark sits back along the beam by the depth of what it is on (its object's z).
        if (Object* mark = crosshair.get())
            if (const Object* o = hit.object.get()) mark->setLocalPosition(Vec3(0, 0, -o->position().z));
    } else {
        // The far end is the scaled direction itself, not a point ahead of the sight.
        line->setPosition(1, dir * kNoHitLength);
    }
}

}  // namespace sky
