#pragma once
// EnemyType: a marker on the city's people saying whether they are the public or an enemy. An AI
// character of the character kit tells its object "OnCharacterDead" when it dies; an enemy's marker
// counts that death into GameConstants::enemyDeadCount, a member of the public's does not.
#include "platform/engine/core/Component.h"

namespace sky {

class EnemyType : public Component {
    SKY_COMPONENT(EnemyType, Component)
  public:
    bool isPublic = true;
    bool isEnemy = false;

    static void reflect(Reflector<EnemyType>& r);

    void OnCharacterDead();
};

}  // namespace sky
