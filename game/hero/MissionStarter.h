#pragma once
// MissionStarter: a free mission's offer standing in the city. The hero walking in while no mission runs
// opens its offer panel; anyone walking out closes it. Accepting shows the mission's content, makes its
// number the active level (so the controller's kill table ends it), spawns the next offer elsewhere and
// removes this one.
//
//   gpm              the scene's controller, looked up at start
//   missionToShow    the mission's content, shown on acceptance
//   missionBoxPanel  the offer panel; dialogTxt its text
//   txtToShow        the mission's description
//   missionNumber    becomes activeLevel
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class GamePlayManager;
class Text;

class MissionStarter : public Component {
    SKY_COMPONENT(MissionStarter, Component)
  public:
    Handle<GamePlayManager> gpm;
    Handle<Object> missionToShow;
    Handle<Object> missionBoxPanel;
    Handle<Text> dialogTxt;
    std::string txtToShow;
    int missionNumber = 0;

    static constexpr float kDestroyDelay = 0.1f;

    static void reflect(Reflector<MissionStarter>& r);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void showMissionBox();
    void acceptMission();
};

}  // namespace sky
