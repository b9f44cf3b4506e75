#pragma once
// LevelSelection: the controller of the "LevelSelection" scene. At start it hides the lock marker of every
// level the saved progress has reached; a level button plays its level 3 s later when it is unlocked and
// shows the locked panel when not. Level n is unlocked exactly when "unlockedLevels" (1 if missing) >= n.
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class AudioSource;

class LevelSelection : public Component {
    SKY_COMPONENT(LevelSelection, Component)
  public:
    Handle<AudioSource> btnSound;
    Handle<Object> loading;
    std::vector<Handle<Object>> locks;  // lock marker of level i + 1 at index i
    Handle<Object> lockedPanel;
    Handle<Object> selectionBtn;  // shown after an unlocked choice, hidden after a locked one

    static constexpr float kGamePlayDelay = 3.f;

    static void reflect(Reflector<LevelSelection>& r);

    void onStart() override;

    void selectLevel(int num);
    bool checkIfLocked(int leveltoCheck);  // true when the level may be played
    void checkLevelsAreLocked();
    void toGamePlay();
    void gameplay();
    void toVehicleSelection();
    void toModeSelection();
    void toMainMenu();

  private:
    void click();
};

}  // namespace sky
