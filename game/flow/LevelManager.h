#pragma once
// LevelManager: decides, when the gameplay scene starts, what of the city is live. Story mode shows the
// chosen level's content, puts the hero at its start point and opens the briefing with its objective; free
// mode scatters the seven free-mission starters and, after a death, puts the hero at the hospital. It also
// carries the scene references of the city jobs, and a test mode that overrides the menus' choices.
//
// Its start must run before the GamePlayManager's: it reads `isDead`, which that start clears. Starts run
// in scene order, so the scene lists this component's object before the controller's.
//
//   testMode                      on creation, mode/level/character/power replace the player's choices
//   levels, startingPoints        story level n's content and hero start point at index n - 1
//   taxiPassengers ... garbage    what a city job spawns at its pick-up spot
//   taxiPassengerSP / Dest        city-job pick-up spots and their destinations, paired by index
//   ambulanceDest                 the hospital drop-off, also the free-mode respawn point
//   missionStartPoints            its children: where free-mission starters may stand
//   missionDestinations           its children: the free-mission starter templates, used in child order
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;

class LevelManager : public Component {
    SKY_COMPONENT(LevelManager, Component)
  public:
    bool testMode = false;
    Handle<GamePlayManager> gpm;
    std::vector<Handle<Object>> levels;
    std::vector<Handle<Object>> startingPoints;
    Handle<Object> taxiPassengers, policePassengers, ambulancePassengers, busPassengers, garbage;
    std::vector<Handle<Object>> taxiPassengerSP;
    std::vector<Handle<Object>> taxiPassengerDest;
    Handle<Object> ambulanceDest;
    Handle<Object> missionStartPoints;
    Handle<Object> missionDestinations;
    int mode = 1, level = 1, character = 1, power = 1;

    static constexpr int kLevels = 13;
    static constexpr int kFreeMissionsAtStart = 7;
    static constexpr int kStoryMaxHealth = 150;

    // The briefing line of story level n (1..13); empty for any other number.
    static const char* objectiveText(int level);

    static void reflect(Reflector<LevelManager>& r);

    void onCreate() override;
    void onStart() override;

    void loadLevel();
    void loadMissions();
};

}  // namespace sky
