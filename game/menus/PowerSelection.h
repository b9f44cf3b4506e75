#pragma once
// PowerSelection: the power shop panel, in the main menu and in the gameplay scene (browsing and unlocking
// in ShopSelection). A choice sets GameConstants::activePower. Unlocks are the stored flags
// "power1".."power3", and power 5 shares "car4" with costume 5. In reflection the entry on display is
// `currentPowers` and the name text `powerTxt`.
#include "game/menus/ShopSelection.h"

namespace sky {

class PowerSelection : public ShopSelection {
    SKY_COMPONENT(PowerSelection, ShopSelection)
  public:
    static constexpr const char* kNoCoins = "You Dont have Enough Coins to Buy this Super Power!";
    static void reflect(Reflector<PowerSelection>& r);

    void selectCostume();
    void selectGPCostume();
    void toLevelSelection();

  protected:
    const Entry& entry(int k) const override;
    const char* noCoinsText() const override { return kNoCoins; }
};

}  // namespace sky
