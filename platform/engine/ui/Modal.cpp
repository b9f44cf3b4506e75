#include "platform/engine/ui/Modal.h"

namespace sky {

SKY_REGISTER(Modal)

}  // namespace sky
