/*
 * Turns the engine value directly into the pitch of one audio source, held between 0 and MaxPitch.
 */
#include "game/vehicles/HelicopterSoundController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioSource.h"

namespace sky {

SKY_REGISTER(HelicopterSoundController)

void HelicopterSoundController::reflect(Reflector<HelicopterSoundController>& r) {
    using H = HelicopterSoundController;
    r.field("HelicopterSound", &H::HelicopterSound)
        .field("MaxPitch", &H::MaxPitch)
        .method("ProgressAudio", &H::ProgressAudio);
}

void HelicopterSoundController::ProgressAudio(float engineValue) {
    AudioSource* s = HelicopterSound.get();
    // A NaN would pass through the clamp unchanged and reach the pitch, so the last pitch is kept
    // instead.
    if (!s || std::isnan(engineValue)) return;
    // With MaxPitch 2, a value of 3 gives 2 and -1 gives 0. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    s->pitch = std::clamp(engineValue, 0.f, std::max(MaxPitch, 0.f));
}

}  // namespace sky
