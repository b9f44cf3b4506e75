#include "platform/kits/character/DamageShot.h"

#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(DamageShot)

void DamageShot::reflect(Reflector<DamageShot>& r) {
    using D = DamageShot;
    r.field("speed", &D::speed)
        .property("damageAmount", &D::damageAmount, &D::setDamageAmount)
        .property("damageKind", &D::damageKind, &D::setDamageKind)
        .field("ignoreTag", &D::ignoreTag)
        .field("range", &D::range)
        .field("hits", &D::hits);
}

void DamageShot::onEnable() {
    flown_ = 0;
}

bool DamageShot::ignored(const Object& o) const {
    if (ignoreTag.empty()) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (p->compareTag(ignoreTag)) return true;
    return false;
}

void DamageShot::onPhysicsStep() {
    Object& self = object();
    const float step = speed * Time::deltaTime();
    if (!(step > 0)) return;
    const Vec3 from = self.position();
    const Vec3 dir = self.forward();
    // Nearest hit first; the shooter's own bodies are passed through by casting on from beyond them.
    Vec3 at = from;
    float left = step;
    RaycastHit h;
    for (int pass = 0; pass < kMaxPasses && Physics::raycast(at, dir, left, h); ++pass) {
        Object* o = h.object.get();
        if (o && !ignored(*o) && o != &self && !o->isChildOf(self)) {
            if (HeroController* hero = o->getComponentInParent<HeroController>()) {
                hero->takeDamage(damage);
                hits += 1;
            }
            self.setPosition(h.point);
            self.setActive(false);
            return;
        }
        at = h.point + dir * kPassSkin;
        left -= h.distance + kPassSkin;
        if (left <= 0) break;
    }
    self.setPosition(from + dir * step);
    flown_ += step;
    if (flown_ >= range) self.setActive(false);
}

}  // namespace sky
