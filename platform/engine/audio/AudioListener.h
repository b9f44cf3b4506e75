#pragma once
// AudioListener: marks the ears of the scene (usually on the active camera). The device mixes sources
// relative to the first active listener it finds; headless it changes nothing.
#include "platform/engine/core/Component.h"

namespace sky {

class AudioListener : public Component {
    SKY_COMPONENT(AudioListener, Component)
};

}  // namespace sky
