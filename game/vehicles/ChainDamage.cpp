/*
 * Does all its work once, in Initialize, so the target tags must be in place by then. Each chain
 * is a copy of the template, spawned at this object's position and turned to face its target.
 */
#include "game/vehicles/ChainDamage.h"

#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(ChainDamage)

void ChainDamage::reflect(Reflector<ChainDamage>& r) {
    using C = ChainDamage;
    r.field("ChainObject", &C::ChainObject)
        .field("NumberChain", &C::NumberChain)
        .field("Distance", &C::Distance)
        .field("Direction", &C::Direction);
}

void ChainDamage::Initialize() {
    int32_t chains = 0;
    const Vec3 at = object().position();
    const Vec3 fwd = object().forward();
    for (const std::string& tag : TargetTag) {
        const std::vector<Object*>& found = tagged(tag);
        if (found.empty()) continue;
        // The range starts afresh for each tag, but `chains` counts across all of them.
        float best = static_cast<float>(Distance);
        for (Object* o : found) {
            if (o->destroyed()) continue;
            const Vec3 to = o->position() - at;
            const float d = glm::length(to);
            if (d >= best) continue;
            // An object at the same spot counts as straight ahead, which avoids dividing by zero.
            const float c = d > 0 ? glm::dot(fwd, to / d) : 1.f;
            const Object* tmpl = ChainObject.get();
            if (tmpl && c >= Direction && chains <= NumberChain) {
                if (Object* copy = scene().instantiate(*tmpl, at, object().rotation()))
                    copy->lookAt(o->position());
                ++chains;
            }
            // The range shrinks even when no chain was sent: an object 20 behind rules out a later
            // one 30 ahead.
            best = d;
        }
    }
}

}  // namespace sky
