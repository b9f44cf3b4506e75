/*
 * Turns the death message to a character's object into one more enemyDeadCount, unless isPublic,
 * which alone decides, is set.
 */
#include "game/ai/EnemyType.h"

#include "game/state/GameConstants.h"

namespace sky {

SKY_REGISTER(EnemyType)

void EnemyType::reflect(Reflector<EnemyType>& r) {
    r.field("isPublic", &EnemyType::isPublic)
        .field("isEnemy", &EnemyType::isEnemy)
        .method("OnCharacterDead", &EnemyType::OnCharacterDead);
}

void EnemyType::OnCharacterDead() {
    if (!isPublic) GameConstants::enemyDeadCount += 1;
}

}  // namespace sky
