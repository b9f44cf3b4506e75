#include "platform/engine/render3d/Light.h"

namespace sky {

SKY_REGISTER(Light)

}  // namespace sky
