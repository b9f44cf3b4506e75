/*
 * Passes a kick's contact on as damage to the nearest tagged ancestor, remembering whom it struck.
 */
#include "platform/kits/character/KickHitBox.h"

#include "platform/engine/physics/Collider.h"

namespace sky {

SKY_REGISTER(KickHitBox)

void KickHitBox::onTriggerEnter(Collider& other) {
    Object* enemy = &other.object();
    while (enemy && !enemy->compareTag(enemyTag)) enemy = enemy->parent();
    // Testing the count first keeps the write below inside hit_; further enemies go unhurt.
    if (!enemy || count_ >= kMaxPerKick) return;
    for (int i = 0; i < count_; ++i)
        if (hit_[static_cast<size_t>(i)] == enemy) return;  // one kick, one blow
    hit_[static_cast<size_t>(count_++)] = enemy;
    enemy->sendMessage("kickDamage", Value(static_cast<int64_t>(damage)));
}

}  // namespace sky
