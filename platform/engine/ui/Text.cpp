#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(Text)

}  // namespace sky
