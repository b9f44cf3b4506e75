/*
 * Registers the listener component with the engine and adds no behaviour.
 */
#include "platform/engine/audio/AudioListener.h"

namespace sky {

SKY_REGISTER(AudioListener)

}  // namespace sky
