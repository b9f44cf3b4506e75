#pragma once
// CharacterSelection: the costume shop panel, in the main menu and in the gameplay scene. The player
// browses the costumes one at a time, unlocks one once the coin balance reaches its price (the coins stay)
// and chooses one for play (GameConstants::activeCharacter). Unlocks are the stored flags "car1".."car4";
// "car4" is shared with power 5.
//
//   characters        display model per entry (entry k at k-1); its length is the number browsed
//   currentCharacter  entry on display, 0 until the panel first becomes active
//   mmPanel           the panel a choice or back returns to
//   mmPlayerMat       the menu hero whose skinned mesh wears the chosen costume's material
//   playerMaterials   material names, costume k at k-1
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;
class Text;

class CharacterSelection : public Component {
    SKY_COMPONENT(CharacterSelection, Component)
  public:
    Handle<AudioSource> btnSound;
    std::vector<Handle<Object>> characters;
    Handle<Object> lockImg;
    Handle<Object> dialog;
    Handle<Text> dialogTxt;
    Handle<Object> selectBtn;
    Handle<Object> unlockBtn;
    int currentCharacter = 0;
    Handle<Text> price;
    Handle<Text> costumeTxt;
    Handle<Object> mmPanel;
    Handle<Object> mmPlayerMat;
    std::vector<std::string> playerMaterials;

    struct Entry {
        const char* name;
        const char* priceText;
        int price;
        const std::string* flag;  // null for the free entry
        const char* unlockMessage;
    };
    static const Entry& entry(int k);  // k in 1..5
    static constexpr const char* kNoCoins = "You Dont have Enough Coins to Buy this Costume!";

    static void reflect(Reflector<CharacterSelection>& r);

    void onStart() override { nextCar(); }

    void nextCar();
    void prevCar();
    void unlockCharacter();
    void selectCostume();
    void selectGPCostume();
    void backToMMPanel();
    void backToMMPanel2();
    void toLevelSelection();
    void toMainMenu();
    void setActiveMaterial();

  private:
    void click();
    void display();
    void showUnlocked();
};

}  // namespace sky
