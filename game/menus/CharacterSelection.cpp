/*
 * Holds the five-row costume table that the shop base reads through entry(k), and turns the entry
 * on display into the chosen costume. Each choosing method first copies `current` into
 * GameConstants::activeCharacter and then takes its own way out: back to the menu panel, out
 * through leaveStore, or on to the level scene. Only selectCostume repaints the menu hero, and
 * setActiveMaterial reads the global, so the global has to be written first.
 */
#include "game/menus/CharacterSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(CharacterSelection)

using GC = GameConstants;

// k counts from 1 and is not checked, so it must stay within 1..5; k = 3 gives row 2, the Flame
// Suit at 10000. The amount stands in a row both as text and as a number, so change the two
// together.
const ShopSelection::Entry& CharacterSelection::entry(int k) const {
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
    r.field("currentCharacter", &C::current)
        .field("costumeTxt", &C::nameTxt)
        .field("mmPlayerMat", &C::mmPlayerMat)
        .field("playerMaterials", &C::playerMaterials)
        .method("selectCostume", &C::selectCostume)
        .method("selectGPCostume", &C::selectGPCostume)
        .method("toLevelSelection", &C::toLevelSelection)
        .method("setActiveMaterial", &C::setActiveMaterial);
}

void CharacterSelection::selectCostume() {
    GC::activeCharacter = current;
    if (Object* p = mmPanel.get()) p->setActive(true);
    setActiveMaterial();
    object().setActive(false);
}

void CharacterSelection::selectGPCostume() {
    GC::activeCharacter = current;
    closeToPanel();
    leaveStore();
}

void CharacterSelection::toLevelSelection() {
    GC::activeCharacter = current;
    click();
    Engine::loadScene(GC::kLevelSelection);
}

void CharacterSelection::setActiveMaterial() {
    Object* hero = mmPlayerMat.get();
    if (!hero) return;
    SkinnedMeshRenderer* body = hero->getComponent<SkinnedMeshRenderer>();
    const int c = GC::activeCharacter;
    if (!body || c < 1 || c > static_cast<int>(playerMaterials.size())) return;
    // Works on a copy of the list and hands it back, so slots above 0 keep their materials.
    // Costume 3 takes playerMaterials[2].
    std::vector<MaterialRef> list = body->sharedMaterials();
    if (list.empty()) list.resize(1);
    list[0] = Materials::get(playerMaterials[c - 1]);
    body->setSharedMaterials(std::move(list));
}

}  // namespace sky
