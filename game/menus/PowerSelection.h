#pragma once
// PowerSelection: the power shop panel, in the main menu and in the gameplay scene; it works as the
// costume shop (PowerSelection) does, for GameConstants::activePower. Unlocks are the stored flags
// "power1".."power3", and power 5 shares "car4" with costume 5.
//
//   characters     display model per entry (entry k at k-1); its length is the number browsed
//   currentPowers  entry on display, 0 until the panel first becomes active
//   mmPanel        the panel a choice or back returns to
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;
class Text;

class PowerSelection : public Component {
    SKY_COMPONENT(PowerSelection, Component)
  public:
    Handle<AudioSource> btnSound;
    std::vector<Handle<Object>> characters;
    Handle<Object> lockImg;
    Handle<Object> dialog;
    Handle<Text> dialogTxt;
    Handle<Object> selectBtn;
    Handle<Object> unlockBtn;
    int currentPowers = 0;
    Handle<Text> price;
    Handle<Text> powerTxt;
    Handle<Object> mmPanel;

    struct Entry {
        const char* name;
        const char* priceText;
        int price;
        const std::string* flag;  // null for the free entry
        const char* unlockMessage;
    };
    static const Entry& entry(int k);  // k in 1..5
    static constexpr const char* kNoCoins = "You Dont have Enough Coins to Buy this Super Power!";

    static void reflect(Reflector<PowerSelection>& r);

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

  private:
    void click();
    void display();
    void showUnlocked();
};

}  // namespace sky
