#include "game/flow/DialogScript.h"

#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Text.h"

namespace sky {

SKY_REGISTER(DialogScript)

void DialogScript::reflect(Reflector<DialogScript>& r) {
    r.field("dialogText", &DialogScript::dialogText)
        .method("showMission", &DialogScript::showMission)
        .method("scaleDown", &DialogScript::scaleDown)
        .method("hideDialog", &DialogScript::hideDialog);
}

void DialogScript::showMission(std::string txt) {
    if (Text* t = dialogText.get()) t->text = std::move(txt);
    object().setActive(true);
}

void DialogScript::scaleDown() {
    // Never set back: the animator starts over with "complete" clear when the panel is shown again.
    if (Animator* a = getComponentInChildren<Animator>()) a->setBool("complete", true);
    // A showMission while closing only changes the text; this hide still comes.
    invoke(&DialogScript::hideDialog, kCloseSeconds);
}

void DialogScript::hideDialog() {
    object().setActive(false);
}

}  // namespace sky
