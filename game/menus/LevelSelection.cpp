/*
 * Checks level choices against the saved progress and starts the chosen level after a delay.
 * selectLevel is the main path: checkIfLocked decides, activeLevel records the choice, and
 * toGamePlay shows the overlay and schedules gameplay, which loads the scene. The other navigation
 * methods click and load at once. Progress is read from the preferences at each check, with no
 * copy kept here.
 */
#include "game/menus/LevelSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Time.h"

namespace sky {

SKY_REGISTER(LevelSelection)

namespace {

using GC = GameConstants;

int unlocked() {
    return Prefs::getInt(GC::unlockedLevels, 1);
}

}  // namespace

void LevelSelection::reflect(Reflector<LevelSelection>& r) {
    using L = LevelSelection;
    r.field("btnSound", &L::btnSound)
        .field("loading", &L::loading)
        .field("locks", &L::locks)
        .field("lockedPanel", &L::lockedPanel)
        .field("selectionBtn", &L::selectionBtn)
        .method("selectLevel", &L::selectLevel)
        .method("checkIfLocked", &L::checkIfLocked)
        .method("checkLevelsAreLocked", &L::checkLevelsAreLocked)
        .method("toGamePlay", &L::toGamePlay)
        .method("gameplay", &L::gameplay)
        .method("toVehicleSelection", &L::toVehicleSelection)
        .method("toModeSelection", &L::toModeSelection)
        .method("toMainMenu", &L::toMainMenu);
}

void LevelSelection::onStart() {
    checkLevelsAreLocked();
    // Sets normal speed on entry, so a time scale left by an earlier scene does not carry over.
    Time::setTimeScale(1);
}

void LevelSelection::click() {
    if (AudioSource* a = btnSound.get()) a->play();
}

void LevelSelection::selectLevel(int num) {
    click();
    // checkIfLocked has already shown the locked panel when it returns false. Leaving here also
    // keeps the previous activeLevel.
    if (!checkIfLocked(num)) return;
    GC::activeLevel = num;
    setActive(selectionBtn, true);
    toGamePlay();
}

// More than a query, since a refusal switches the panels. With 5 stored, level 5 passes and level
// 6 is refused.
bool LevelSelection::checkIfLocked(int leveltoCheck) {
    if (unlocked() >= leveltoCheck) return true;
    setActive(lockedPanel, true);
    setActive(selectionBtn, false);
    return false;
}

void LevelSelection::checkLevelsAreLocked() {
    const int open = unlocked();
    // Index i stands for level i + 1, so i < open covers levels 1 to open: a stored 3 hides
    // markers 0, 1 and 2.
    for (size_t i = 0; i < locks.size(); ++i)
        if (static_cast<long>(i) < open) setActive(locks[i], false);  // locked ones keep the scene's state
}

void LevelSelection::toGamePlay() {
    click();
    setActive(loading, true);
    invoke(&LevelSelection::gameplay, kGamePlayDelay);
}

void LevelSelection::gameplay() {
    Engine::loadScene(GC::kGamePlay);
}

void LevelSelection::toVehicleSelection() {
    click();
    Engine::loadScene(GC::kVehicleSelection);
}

void LevelSelection::toModeSelection() {
    click();
    Engine::loadScene(GC::kModeSelection);
}

void LevelSelection::toMainMenu() {
    click();
    Engine::loadScene(GC::kMainMenu);
}

}  // namespace sky
