/*
 * Holds the five-row power table for the shop base and stores the entry on display in
 * GameConstants::activePower. The three choosing methods write the global first and differ in how
 * they leave: to the panel, to the panel and out of the store, or to the level scene.
 */
#include "game/menus/PowerSelection.h"

#include "game/state/GameConstants.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(PowerSelection)

using GC = GameConstants;

// k runs from 1 to 5 without a check, so k = 2 gives Snow Power at 5000. The first row costs 0 and
// has a null flag, so code that follows the flag must allow for null.
const ShopSelection::Entry& PowerSelection::entry(int k) const {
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
    r.field("currentPowers", &C::current)
        .field("powerTxt", &C::nameTxt)
        .method("selectCostume", &C::selectCostume)
        .method("selectGPCostume", &C::selectGPCostume)
        .method("toLevelSelection", &C::toLevelSelection);
}

void PowerSelection::selectCostume() {
    GC::activePower = current;
    closeToPanel();
}

void PowerSelection::selectGPCostume() {
    GC::activePower = current;
    closeToPanel();
    leaveStore();
}

void PowerSelection::toLevelSelection() {
    GC::activePower = current;
    click();
    Engine::loadScene(GC::kLevelSelection);
}

}  // namespace sky
