#include "game/vehicles/DamageManager.h"

#include <algorithm>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Scene.h"

namespace sky {

SKY_REGISTER(DamageManager)

void DamageManager::reflect(Reflector<DamageManager>& r) {
    using D = DamageManager;
    r.field("HitSound", &D::HitSound)
        .field("Effect", &D::Effect)
        .field("HP", &D::HP)
        .field("_fullHP", &D::_fullHP)
        .method("ApplyDamage", &D::ApplyDamage)
        .method("GetHPPercentValue", &D::GetHPPercentValue)
        .method("Dead", &D::Dead);
}

void DamageManager::onStart() {
    takeFullHP();
}

// A hit before the first frame (spawned and shot at once) still measures against the starting hit points.
void DamageManager::takeFullHP() {
    if (fullTaken_) return;
    fullTaken_ = true;
    _fullHP = HP;
}

void DamageManager::ApplyDamage(int damage) {
    takeFullHP();
    // Once dead it stays dead: a second hit in the same frame sends no second "OnDead".
    if (HP < 0 || dead_) return;
    if (!HitSound.empty()) {
        const auto i = static_cast<size_t>(Random::range(0, static_cast<int>(HitSound.size())));
        Audio::playClipAtPoint(scene(), HitSound[i], object().position());
    }
    HP = static_cast<int32_t>(std::clamp<int64_t>(int64_t{HP} - damage, 0, std::max(0, _fullHP)));
    OnHPChanged.raise(GetHPPercentValue());
    if (HP == 0) Dead();
}

float DamageManager::GetHPPercentValue() const {
    return _fullHP > 0 ? static_cast<float>(HP) / static_cast<float>(_fullHP) : 0.f;
}

void DamageManager::Dead() {
    if (const Object* fx = Effect.get()) {
        scene().instantiate(*fx, object().position(), object().rotation());
        Effect.reset();
    }
    dead_ = true;
    object().destroy();
    object().sendMessage("OnDead");
}

}  // namespace sky
