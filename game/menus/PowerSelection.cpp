#include "game/menus/PowerSelection.h"

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(PowerSelection)

using GC = GameConstants;

namespace {

void show(const Handle<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

void setText(const Handle<Text>& t, const char* s) {
    if (Text* p = t.get()) p->text = s;
}

}  // namespace

const PowerSelection::Entry& PowerSelection::entry(int k) {
    static const Entry kEntries[] = {
        {"Air Power", "", 0, nullptr, ""},
        {"Snow Power", "5000", 5000, &GC::power1, "Congratulations You Have Unlocked the Ice Super Power!"},
        {"Fire Power", "10000", 10000, &GC::power2,
         "Congratulations You Have Unlocked the Flame Super Power!"},
        {"Electric Power", "15000", 15000, &GC::power3,
         "Congratulations You Have Unlocked the Electric Super Power!"},
        {"Red Power", "20000", 20000, &GC::car4, "Congratulations You Have Unlocked the Red Super Power!"},
    };
    return kEntries[k - 1];
}

void PowerSelection::reflect(Reflector<PowerSelection>& r) {
    using C = PowerSelection;
    r.field("btnSound", &C::btnSound)
        .field("characters", &C::characters)
        .field("lockImg", &C::lockImg)
        .field("dialog", &C::dialog)
        .field("dialogTxt", &C::dialogTxt)
        .field("selectBtn", &C::selectBtn)
        .field("unlockBtn", &C::unlockBtn)
        .field("currentPowers", &C::currentPowers)
        .field("price", &C::price)
        .field("powerTxt", &C::powerTxt)
        .field("mmPanel", &C::mmPanel)
        .method("nextCar", &C::nextCar)
        .method("prevCar", &C::prevCar)
        .method("unlockCharacter", &C::unlockCharacter)
        .method("selectCostume", &C::selectCostume)
        .method("selectGPCostume", &C::selectGPCostume)
        .method("backToMMPanel", &C::backToMMPanel)
        .method("backToMMPanel2", &C::backToMMPanel2)
        .method("toLevelSelection", &C::toLevelSelection)
        .method("toMainMenu", &C::toMainMenu);
}

void PowerSelection::click() {
    if (AudioSource* s = btnSound.get()) s->play();
}

void PowerSelection::nextCar() {
    click();
    ++currentPowers;
    if (currentPowers > static_cast<int>(characters.size())) currentPowers = 1;
    display();
}

void PowerSelection::prevCar() {
    click();
    // Also from 0 (never shown): back to the last entry rather than to nothing.
    currentPowers = currentPowers <= 1 ? static_cast<int>(characters.size()) : currentPowers - 1;
    display();
}

void PowerSelection::showUnlocked() {
    show(lockImg, false);
    show(selectBtn, true);
    show(unlockBtn, false);
    setText(price, "");
}

void PowerSelection::display() {
    for (const Handle<Object>& c : characters) show(c, false);
    const int k = currentPowers;
    if (k >= 1 && k <= static_cast<int>(characters.size())) show(characters[k - 1], true);
    if (k < 1 || k > 5) {  // past the priced table: free, name left as it was
        show(lockImg, false);
        show(selectBtn, true);
        show(unlockBtn, false);
        return;
    }
    const Entry& e = entry(k);
    if (!e.flag || Prefs::getInt(*e.flag) == 1) {
        showUnlocked();
    } else {
        show(lockImg, true);
        show(selectBtn, false);
        show(unlockBtn, true);
        setText(price, e.priceText);
    }
    setText(powerTxt, e.name);
}

void PowerSelection::unlockCharacter() {
    const int k = currentPowers;
    if (k <= 1 || k > 5) return;
    const Entry& e = entry(k);
    if (Prefs::getInt(GC::currency) < e.price) {
        setText(dialogTxt, kNoCoins);
        show(dialog, true);
        return;
    }
    setText(dialogTxt, e.unlockMessage);
    show(dialog, true);
    Prefs::setInt(*e.flag, 1);
    Prefs::save();
    showUnlocked();
}

void PowerSelection::selectCostume() {
    GC::activePower = currentPowers;
    show(mmPanel, true);
    object().setActive(false);
}

void PowerSelection::selectGPCostume() {
    GC::activePower = currentPowers;
    show(mmPanel, true);
    object().setActive(false);
    if (GamePlayManager* gpm = scene().findOne<GamePlayManager>(true)) gpm->hideStoreCanvas();
}

void PowerSelection::backToMMPanel() {
    show(mmPanel, true);
    object().setActive(false);
    if (GamePlayManager* gpm = scene().findOne<GamePlayManager>(true)) gpm->hideStoreCanvas();
}

void PowerSelection::backToMMPanel2() {
    show(mmPanel, true);
    object().setActive(false);
}

void PowerSelection::toLevelSelection() {
    GC::activePower = currentPowers;
    click();
    Engine::loadScene(GC::kLevelSelection);
}

void PowerSelection::toMainMenu() {
    click();
    Engine::loadScene(GC::kMainMenu);
}

}  // namespace sky
