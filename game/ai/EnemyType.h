#pragma once
// EnemyType: a marker on the city's people saying whether they are the public or an enemy. No behaviour.
#include "platform/engine/core/Component.h"

namespace sky {

class EnemyType : public Component {
    SKY_COMPONENT(EnemyType, Component)
  public:
    bool isPublic = true;
    bool isEnemy = false;

    static void reflect(Reflector<EnemyType>& r) {
        r.field("isPublic", &EnemyType::isPublic).field("isEnemy", &EnemyType::isEnemy);
    }
};

}  // namespace sky
