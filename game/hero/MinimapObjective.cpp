#include "game/hero/MinimapObjective.h"

namespace sky {

SKY_REGISTER(MinimapObjective)

}  // namespace sky
