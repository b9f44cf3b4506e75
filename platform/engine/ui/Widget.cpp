#include "platform/engine/ui/Widget.h"

namespace sky {

SKY_REGISTER(Widget)

}  // namespace sky
