#pragma once
// ShopSelection: what the costume and power shops share. The player browses the entries one at a time,
// unlocks one once the coin balance reaches its price (the coins stay: unlocking needs the balance, it does
// not spend it) and chooses one for play. Each shop names its own entry table, its "current" field and its
// name text in reflection, so scene files and the console see each shop's own names.
//
//   characters  display model per entry (entry k at k-1); its length is the number browsed
//   current     entry on display, 0 until the panel first becomes active
//   mmPanel     the panel a choice or back returns to
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;
class Text;

class ShopSelection : public Component {
    SKY_COMPONENT(ShopSelection, Component)
  public:
    struct Entry {
        const char* name;
        const char* priceText;
        int price;
        const std::string* flag;  // null for the free entry
        const char* unlockMessage;
    };

    Handle<AudioSource> btnSound;
    std::vector<Handle<Object>> characters;
    Handle<Object> lockImg;
    Handle<Object> dialog;
    Handle<Text> dialogTxt;
    Handle<Object> selectBtn;
    Handle<Object> unlockBtn;
    int current = 0;
    Handle<Text> price;
    Handle<Text> nameTxt;
    Handle<Object> mmPanel;

    static void reflect(Reflector<ShopSelection>& r);

    void onStart() override { nextCar(); }

    void nextCar();
    void prevCar();
    void unlockCharacter();
    void backToMMPanel();  // in gameplay: back to the city
    void backToMMPanel2();
    void toMainMenu();

  protected:
    virtual const Entry& entry(int k) const = 0;  // k in 1..5
    virtual const char* noCoinsText() const = 0;
    void click();
    void closeToPanel();
    void leaveStore();  // the gameplay scene's shop screens close

  private:
    void display();
    void showUnlocked();
};

}  // namespace sky
