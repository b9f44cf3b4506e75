#pragma once
// AudioListener: marks the ears of the scene, which every scene puts on its cameras. The sound output hears
// from the active camera (Camera::main), so the ears go with the view when a vehicle's camera takes over;
// headless it changes nothing.
#include "platform/engine/core/Component.h"

namespace sky {

class AudioListener : public Component {
    SKY_COMPONENT(AudioListener, Component)
};

}  // namespace sky
