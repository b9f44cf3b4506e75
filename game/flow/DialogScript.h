#pragma once
// DialogScript: the briefing dialog. Its own object is the panel; `dialogText` is the message line. An
// animator on one of its children plays the closing animation when its bool "complete" is set, and starts
// over from its entry state each time the panel is shown again.
//
//   showMission(txt)  the message, and the panel shown
//   scaleDown()       the closing animation, then hideDialog 1.2 s later (the dismiss button)
//   hideDialog()      the panel hidden at once
#include <string>

#include "platform/engine/core/Component.h"

namespace sky {

class Text;

class DialogScript : public Component {
    SKY_COMPONENT(DialogScript, Component)
  public:
    Handle<Text> dialogText;

    static constexpr float kCloseSeconds = 1.2f;

    static void reflect(Reflector<DialogScript>& r);

    void showMission(std::string txt);
    void scaleDown();
    void hideDialog();
};

}  // namespace sky
