/*
 * Registers the abstract base through which projectiles hear of contacts.
 */
#include "platform/kits/fx/CollisionHandler.h"

namespace sky {

SKY_REGISTER(CollisionHandler)

}  // namespace sky
