#pragma once
// CharacterSelection: the costume shop panel, in the main menu and in the gameplay scene (browsing and
// unlocking in ShopSelection). A choice sets GameConstants::activeCharacter. Unlocks are the stored flags
// "car1".."car4"; "car4" is shared with power 5. In reflection the entry on display is `currentCharacter`
// and the name text `costumeTxt`.
//
//   mmPlayerMat       the menu hero whose skinned mesh wears the chosen costume's material
//   playerMaterials   material names, costume k at k-1
#include <string>
#include <vector>

#include "game/menus/ShopSelection.h"

namespace sky {

class CharacterSelection : public ShopSelection {
    SKY_COMPONENT(CharacterSelection, ShopSelection)
  public:
    Handle<Object> mmPlayerMat;
    std::vector<std::string> playerMaterials;

    static constexpr const char* kNoCoins = "You Dont have Enough Coins to Buy this Costume!";
    static void reflect(Reflector<CharacterSelection>& r);

    void selectCostume();
    void selectGPCostume();
    void toLevelSelection();
    void setActiveMaterial();

  protected:
    const Entry& entry(int k) const override;
    const char* noCoinsText() const override { return kNoCoins; }
};

}  // namespace sky
