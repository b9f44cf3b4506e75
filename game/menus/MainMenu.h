#pragma once
// MainMenu: the controller of the "MainMenu" scene. It creates the saved progress and coin balance on a
// first start, dresses the menu hero in the chosen costume, shows the coin balance every frame, opens the
// exit panel on the back key, switches between the main button panel and the two shop panels, opens the
// store pages and leaves for the selection scenes. Every operation but the start and frame steps is bound
// to a button in the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;
class Text;

class MainMenu : public Component {
    SKY_COMPONENT(MainMenu, Component)
  public:
    Handle<AudioSource> btnSound;  // every navigation button plays it
    Handle<Object> exitPanel;
    Handle<Object> mainMenuPanel;
    Handle<Object> costumesPanel;
    Handle<Object> powersPanel;
    Handle<Object> loading;  // shown while a scene change is pending
    Handle<Text> playerCurrency;
    Handle<Object> player;                     // the hero model standing in the menu
    std::vector<std::string> playerMaterials;  // material names, entry k-1 for costume k

    static constexpr float kModeDelay = 2.5f;  // toModeSelection to the scene load

    static void reflect(Reflector<MainMenu>& r);

    void onStart() override;
    void onFrame() override;

    void toModeSelection();
    void mode();
    void toLevelSelection();
    void toVehicleSelection();
    void RateUs();
    void MoreApps();
    void toggleExitScreen(int val);
    void YesExit();
    void NoResumePlay();
    void showPanels(int val);
    void setActiveMaterial();

  private:
    void click();

    int64_t shownCurrency_ = -1;  // the balance the text was last written for; -1: none yet
};

}  // namespace sky
