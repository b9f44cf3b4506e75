#pragma once
// ModeSelection: the controller of the "ModeSelection" scene. Its buttons choose free mode (straight into
// "GamePlay") or story mode (on to "LevelSelection"), or move to the car chooser, the main menu or this
// scene again. Every operation plays the click and shows the loading overlay first.
#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;

class ModeSelection : public Component {
    SKY_COMPONENT(ModeSelection, Component)
  public:
    Handle<AudioSource> btnSound;
    Handle<Object> loading;

    static void reflect(Reflector<ModeSelection>& r);

    void onStart() override;

    void toGamePlay();
    void toLevelSelection();
    void toVehicleSelection();
    void toModeSelection();
    void toMainMenu();

  private:
    void leave(const char* scene);
};

}  // namespace sky
