#pragma once
// HelicopterSoundController: the engine's sound rises in pitch with the engine, up to `MaxPitch`.
#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;

class HelicopterSoundController : public Component {
    SKY_COMPONENT(HelicopterSoundController, Component)
  public:
    Handle<AudioSource> HelicopterSound;
    float MaxPitch = 1.2f;

    static void reflect(Reflector<HelicopterSoundController>& r);

    void ProgressAudio(float engineValue);
};

}  // namespace sky
