/*
 * Registers SkinnedMeshRenderer, whose own methods are defined inline in the header.
 */
#include "platform/engine/render3d/SkinnedMeshRenderer.h"

namespace sky {

SKY_REGISTER(SkinnedMeshRenderer)

}  // namespace sky
