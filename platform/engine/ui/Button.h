#pragma once
// Button: a tappable widget whose bound operations run when it is clicked, if its object is active in the
// hierarchy, the component enabled and `interactable` true. The console's `click PATH` calls `click()`;
// a pointer (the window's, or the console's `touch`) presses it on the way down and, lifting over it,
// releases and clicks it. A button that is not usable draws its object greyed, a held one darker.
//
// Scene files bind operations as lists of strings, run in order:
//
//   { "class": "Button", "fields": {
//       "interactable": true,
//       "onClick":   ["#gpm.toggleRatePanel(1)", "#gpm.LevelComplete", "/Canvas/Pause.SetActive(false)"],
//       "onPress":   ["#gpm.toggleSprint(true)"],
//       "onRelease": ["#gpm.toggleSprint(false)"] } }
//
//   one binding    TARGET.METHOD  or  TARGET.METHOD(ARG)
//   TARGET         #id            an object or a component with that id in the scene's description
//                  /Root/Child    an object by its path from the scene root (inactive ones too)
//                  ~  ~/Child     the button's own object, or one below it; ".." steps up: ~/../Panel,
//                                 and the parent itself reads ~/...SetActive(false). Use this form inside
//                                 templates: a spawned copy then reaches its own parts
//   METHOD         a reflected method of the target component; for an object target, of the first of its
//                  components that has it; SetActive(bool) of the object itself when none has it
//   ARG            nothing or ()  no argument
//                  3  -1          an integer        0.5  1e-3  a number (for float methods; integers too)
//                  true  false    a bool            "text"     a string, with \" and \\ inside
// Names in a path cannot hold '.' or '('; give such an object an id. A binding that cannot run logs one
// error naming the button, the list, the index and the reason, and does nothing (see Binding.h).
//
//   interactable         false: clicks, presses and releases do nothing
//   backKey              Escape taps it when it is the front-most reachable such button (Back, No, OK)
//   onClick              run by click()
//   onPress / onRelease  run by press() and release() (hold-to-act buttons: sprint, air throw)
//   click()              reflected; true when the bindings ran (the button was usable)
//   press() / release()  reflected; release runs only after a press
//   clickBindings()...   the same lists for bindings added in code (not copied when the object is spawned)
#include <string>
#include <vector>

#include "platform/engine/ui/Binding.h"
#include "platform/engine/ui/Widget.h"

namespace sky {

class Button : public Widget {
    SKY_COMPONENT(Button, Widget)
  public:
    bool interactable = true;
    bool backKey = false;
    std::vector<std::string> onClick;
    std::vector<std::string> onPress;
    std::vector<std::string> onRelease;

    static void reflect(Reflector<Button>& r) {
        r.field("interactable", &Button::interactable)
            .field("onClick", &Button::onClick)
            .field("onPress", &Button::onPress)
            .field("onRelease", &Button::onRelease)
            .field("backKey", &Button::backKey)
            .method("click", &Button::click)
            .method("press", &Button::press)
            .method("release", &Button::release);
    }

    bool usable() const { return interactable && isActiveAndEnabled(); }  // a tap would act now
    bool click();
    bool press();
    bool release();
    bool pressed() const { return pressed_; }

    BindingList& clickBindings() { return click_; }
    BindingList& pressBindings() { return press_; }
    BindingList& releaseBindings() { return release_; }

    void onDisable() override { pressed_ = false; }

    bool takesPointer() const override { return true; }
    float tint() const override { return !interactable ? 0.45f : (pressed_ ? 0.8f : 1.f); }
    bool pointerDown(const PointerEvent&) override;
    bool pointerUp(const PointerEvent& e) override;
    void pointerCancel() override { release(); }

  private:
    BindingList click_, press_, release_;
    bool pressed_ = false;
};

}  // namespace sky
