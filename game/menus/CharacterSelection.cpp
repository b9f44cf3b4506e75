#include "game/menus/CharacterSelection.h"

#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(CharacterSelection)

using GC = GameConstants;

namespace {

void show(const Handle<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

void setText(const Handle<Text>& t, const char* s) {
    if (Text* p = t.get()) p->text = s;
}

}  // namespace

const CharacterSelection::Entry& CharacterSelection::entry(int k) {
    static const Entry kEntries[] = {
        {"Wind Master", "", 0, nullptr, ""},
        {"Frost Man", "5000", 5000, &GC::car1, "Congratulations You Have Unlocked the Frost Man Costume!"},
        {"Flame Suit", "10000", 10000, &GC::car2,
         "Congratulations You Have Unlocked the Flame Suite Costume!"},
        {"Black Bolt", "15000", 15000, &GC::car3,
         "Congratulations You Have Unlocked the Black Bolt Costume!"},
        {"Yellow Ripper", "20000", 20000, &GC::car4,
         "Congratulations You Have Unlocked the Yellow Ripper Costume!"},
    };
    return kEntries[k - 1];
}

void CharacterSelection::reflect(Reflector<CharacterSelection>& r) {
    using C = CharacterSelection;
    r.field("btnSound", &C::btnSound)
        .field("characters", &C::characters)
        .field("lockImg", &C::lockImg)
        .field("dialog", &C::dialog)
        .field("dialogTxt", &C::dialogTxt)
        .field("selectBtn", &C::selectBtn)
        .field("unlockBtn", &C::unlockBtn)
        .field("currentCharacter", &C::currentCharacter)
        .field("price", &C::price)
        .field("costumeTxt", &C::costumeTxt)
        .field("mmPanel", &C::mmPanel)
        .field("mmPlayerMat", &C::mmPlayerMat)
        .field("playerMaterials", &C::playerMaterials)
        .method("nextCar", &C::nextCar)
        .method("prevCar", &C::prevCar)
        .method("unlockCharacter", &C::unlockCharacter)
        .method("selectCostume", &C::selectCostume)
        .method("selectGPCostume", &C::selectGPCostume)
        .method("backToMMPanel", &C::backToMMPanel)
        .method("backToMMPanel2", &C::backToMMPanel2)
        .method("toLevelSelection", &C::toLevelSelection)
        .method("toMainMenu", &C::toMainMenu)
        .method("setActiveMaterial", &C::setActiveMaterial);
}

void CharacterSelection::click() {
    if (AudioSource* s = btnSound.get()) s->play();
}

void CharacterSelection::nextCar() {
    click();
    ++currentCharacter;
    if (currentCharacter > static_cast<int>(characters.size())) currentCharacter = 1;
    display();
}

void CharacterSelection::prevCar() {
    click();
    // Also from 0 (never shown): back to the last entry rather than to nothing.
    currentCharacter = currentCharacter <= 1 ? static_cast<int>(characters.size()) : currentCharacter - 1;
    display();
}

void CharacterSelection::showUnlocked() {
    show(lockImg, false);
    show(selectBtn, true);
    show(unlockBtn, false);
    setText(price, "");
}

void CharacterSelection::display() {
    for (const Handle<Object>& c : characters) show(c, false);
    const int k = currentCharacter;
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
    setText(costumeTxt, e.name);
}

void CharacterSelection::unlockCharacter() {
    const int k = currentCharacter;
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

void CharacterSelection::selectCostume() {
    GC::activeCharacter = currentCharacter;
    show(mmPanel, true);
    setActiveMaterial();
    object().setActive(false);
}

void CharacterSelection::selectGPCostume() {
    GC::activeCharacter = currentCharacter;
    show(mmPanel, true);
    object().setActive(false);
    if (GamePlayManager* gpm = scene().findOne<GamePlayManager>(true)) gpm->hideStoreCanvas();
}

void CharacterSelection::backToMMPanel() {
    show(mmPanel, true);
    object().setActive(false);
    if (GamePlayManager* gpm = scene().findOne<GamePlayManager>(true)) gpm->hideStoreCanvas();
}

void CharacterSelection::backToMMPanel2() {
    show(mmPanel, true);
    object().setActive(false);
}

void CharacterSelection::toLevelSelection() {
    GC::activeCharacter = currentCharacter;
    click();
    Engine::loadScene(GC::kLevelSelection);
}

void CharacterSelection::toMainMenu() {
    click();
    Engine::loadScene(GC::kMainMenu);
}

void CharacterSelection::setActiveMaterial() {
    Object* hero = mmPlayerMat.get();
    if (!hero) return;
    SkinnedMeshRenderer* body = hero->getComponent<SkinnedMeshRenderer>();
    const int c = GC::activeCharacter;
    if (!body || c < 1 || c > static_cast<int>(playerMaterials.size())) return;
    std::vector<MaterialRef> list = body->sharedMaterials();
    if (list.empty()) list.resize(1);
    list[0] = Materials::get(playerMaterials[c - 1]);
    body->setSharedMaterials(std::move(list));
}

}  // namespace sky
