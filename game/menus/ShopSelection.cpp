/*
 * Runs a shop panel from button handlers that scene files bind by their reflected names. Browsing
 * moves `current` and hands over to display, which sets the model, lock, buttons, price and name
 * from the entry table a derived shop supplies through entry(). Ownership is not cached: display
 * reads it from Prefs under the entry's flag key, and unlockCharacter writes the same key for
 * whichever entry `current` points at.
 */
#include "game/menus/ShopSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(ShopSelection)

using GC = GameConstants;

namespace {

void setText(const Handle<Text>& t, const char* s) {
    if (Text* p = t.get()) p->text = s;
}

}  // namespace

void ShopSelection::reflect(Reflector<ShopSelection>& r) {
    using C = ShopSelection;
    r.field("btnSound", &C::btnSound)
        .field("characters", &C::characters)
        .field("lockImg", &C::lockImg)
        .field("dialog", &C::dialog)
        .field("dialogTxt", &C::dialogTxt)
        .field("selectBtn", &C::selectBtn)
        .field("unlockBtn", &C::unlockBtn)
        .field("price", &C::price)
        .field("mmPanel", &C::mmPanel)
        .method("nextCar", &C::nextCar)
        .method("prevCar", &C::prevCar)
        .method("unlockCharacter", &C::unlockCharacter)
        .method("backToMMPanel", &C::backToMMPanel)
        .method("backToMMPanel2", &C::backToMMPanel2)
        .method("toMainMenu", &C::toMainMenu);
}

void ShopSelection::click() {
    if (AudioSource* s = btnSound.get()) s->play();
}

void ShopSelection::nextCar() {
    click();
    ++current;
    // `current` counts from 1. With 5 models, 5 steps to 6 and wraps to 1, while the initial 0
    // steps to 1, which is how onStart puts up the first entry.
    if (current > static_cast<int>(characters.size())) current = 1;
    display();
}

void ShopSelection::prevCar() {
    click();
    // Also from 0 (never shown): back to the last entry rather than to nothing.
    current = current <= 1 ? static_cast<int>(characters.size()) : current - 1;
    display();
}

void ShopSelection::showUnlocked() {
    setActive(lockImg, false);
    setActive(selectBtn, true);
    setActive(unlockBtn, false);
    setText(price, "");
}

void ShopSelection::display() {
    // Hiding every model first means the one shown before need not be remembered.
    for (const Handle<Object>& c : characters) setActive(c, false);
    const int k = current;
    // The model list comes from the scene and may differ in length from the entry table, so its
    // bounds are checked apart from the 1..5 test below.
    if (k >= 1 && k <= static_cast<int>(characters.size())) setActive(characters[k - 1], true);
    if (k < 1 || k > 5) {  // past the priced table: free, name left as it was
        setActive(lockImg, false);
        setActive(selectBtn, true);
        setActive(unlockBtn, false);
        return;
    }
    const Entry& e = entry(k);
    // The null test must come first, because the free entry has no key to dereference. A stored
    // value other than 1 counts as locked.
    if (!e.flag || Prefs::getInt(*e.flag) == 1) {
        showUnlocked();
    } else {
        setActive(lockImg, true);
        setActive(selectBtn, false);
        setActive(unlockBtn, true);
        setText(price, e.priceText);
    }
    setText(nameTxt, e.name);
}

void ShopSelection::unlockCharacter() {
    const int k = current;
    // Lets only 2 to 5 through. Those entries need a non-null flag, since it is dereferenced below
    // without a test.
    if (k <= 1 || k > 5) return;
    const Entry& e = entry(k);
    // An equal balance is enough: at a price of 500, 500 unlocks and 499 opens the refusal dialog.
    if (Prefs::getInt(GC::currency) < e.price) {
        setText(dialogTxt, noCoinsText());
        setActive(dialog, true);
        return;
    }
    setText(dialogTxt, e.unlockMessage);
    setActive(dialog, true);
    Prefs::setInt(*e.flag, 1);
    Prefs::save();
    // The model and name are already on display, so only the lock, buttons and price change.
    showUnlocked();
}

void ShopSelection::closeToPanel() {
    setActive(mmPanel, true);
    object().setActive(false);
}

// In the gameplay scene the controller answers and puts the playing screen back; the main menu's shop
// has nobody listening.
void ShopSelection::leaveStore() {
    for (Object* root : scene().roots()) root->broadcastMessage("hideStoreCanvas");
}

void ShopSelection::backToMMPanel() {
    closeToPanel();
    leaveStore();
}

void ShopSelection::backToMMPanel2() {
    closeToPanel();
}

void ShopSelection::toMainMenu() {
    click();
    Engine::loadScene(GC::kMainMenu);
}

}  // namespace sky
