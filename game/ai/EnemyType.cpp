#include "game/ai/EnemyType.h"

namespace sky {

SKY_REGISTER(EnemyType)

}  // namespace sky
