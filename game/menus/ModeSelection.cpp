/*
 * Turns the mode buttons into scene changes that all pass through leave. The two play buttons set
 * GameConstants::activeMode before leaving, 1 for free play and 2 for story; the other buttons
 * keep the mode chosen earlier. The screen is set to landscape each time the scene starts.
 */
#include "game/menus/ModeSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"

namespace sky {

SKY_REGISTER(ModeSelection)

namespace {
using GC = GameConstants;
}

void ModeSelection::reflect(Reflector<ModeSelection>& r) {
    using M = ModeSelection;
    r.field("btnSound", &M::btnSound)
        .field("loading", &M::loading)
        .method("toGamePlay", &M::toGamePlay)
        .method("toLevelSelection", &M::toLevelSelection)
        .method("toVehicleSelection", &M::toVehicleSelection)
        .method("toModeSelection", &M::toModeSelection)
        .method("toMainMenu", &M::toMainMenu);
}

void ModeSelection::onStart() {
    App::setOrientation(Orientation::LandscapeLeft);
}

// Sound and overlay are optional: an unset handle skips its step and the scene still loads. The
// overlay is switched on before the load is requested.
void ModeSelection::leave(const char* scene) {
    if (AudioSource* a = btnSound.get()) a->play();
    if (Object* o = loading.get()) o->setActive(true);
    Engine::loadScene(scene);
}

void ModeSelection::toGamePlay() {
    GC::activeMode = 1;
    leave(GC::kGamePlay);
}

void ModeSelection::toLevelSelection() {
    GC::activeMode = 2;
    leave(GC::kLevelSelection);
}

void ModeSelection::toVehicleSelection() {
    leave(GC::kVehicleSelection);
}

void ModeSelection::toModeSelection() {
    leave(GC::kModeSelection);
}

void ModeSelection::toMainMenu() {
    leave(GC::kMainMenu);
}

}  // namespace sky
