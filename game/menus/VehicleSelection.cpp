/*
 * Holds a provisional choice of car in `currentCar`, which the browse buttons step and onFrame
 * turns into the visible model and name. It is read from GC::activeCar at the start and written
 * back only by toLevelSelection.
 */
#include "game/menus/VehicleSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(VehicleSelection)

namespace {

using GC = GameConstants;

void setText(const Handle<Text>& t, const char* s) {
    // onFrame calls this every frame, so the text is assigned only when it differs.
    if (Text* p = t.get())
        if (p->text != s) p->text = s;
}

}  // namespace

void VehicleSelection::reflect(Reflector<VehicleSelection>& r) {
    using V = VehicleSelection;
    r.field("btnSound", &V::btnSound)
        .field("smallCar", &V::smallCar)
        .field("largeCar", &V::largeCar)
        .field("carName", &V::carName)
        .field("currentCar", &V::currentCar)
        .method("nextCar", &V::nextCar)
        .method("prevCar", &V::prevCar)
        .method("toLevelSelection", &V::toLevelSelection)
        .method("toMainMenu", &V::toMainMenu);
}

void VehicleSelection::onStart() {
    currentCar = GC::activeCar;
}

void VehicleSelection::onFrame() {
    // Each branch sets both models, so no record of the previous car is needed. A value other than
    // 1 or 2 leaves the display as it was.
    if (currentCar == 2) {
        setActive(largeCar, false);
        setActive(smallCar, true);
        setText(carName, kSmallName);
    } else if (currentCar == 1) {
        setActive(largeCar, true);
        setActive(smallCar, false);
        setText(carName, kLargeName);
    }
}

void VehicleSelection::nextCar() {
    currentCar += 1;
    // Wraps forward: 1 goes to 2, and 2 goes to 3 and so back to 1.
    if (currentCar > 2) currentCar = 1;
}

void VehicleSelection::prevCar() {
    currentCar -= 1;
    if (currentCar == 0) currentCar = 1;  // stops at the first car rather than wrapping
}

void VehicleSelection::toLevelSelection() {
    // Stored before the load is requested, so the next scene finds the new choice.
    GC::activeCar = currentCar;
    if (AudioSource* a = btnSound.get()) a->play();
    Engine::loadScene(GC::kLevelSelection);
}

void VehicleSelection::toMainMenu() {
    if (AudioSource* a = btnSound.get()) a->play();
    Engine::loadScene(GC::kMainMenu);
}

}  // namespace sky
