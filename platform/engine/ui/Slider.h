#pragma once
// Slider: a value between a minimum and a maximum, dragged by the player (a camera distance) or set by the
// game (an enemy's health bar). The value is always inside the range, and whole when `wholeNumbers` is set;
// these checks sit in the setters, so values from files and the console are held to them too.
//
//   minValue, maxValue   the range (either may be the larger; the value stays between them)
//   wholeNumbers         round the value to an integer
//   value                the current value; a change runs onValueChanged with the new value
//   normalizedValue      the value as 0 to 1 along the range
//   direction            how the fill grows on screen: LeftToRight, RightToLeft, BottomToTop, TopToBottom
//   interactable         false: the pointer does not move it (code still can)
//   onValueChanged       bindings (Binding.h); "#id.method" without parentheses passes the value,
//                        rounded for a method that takes an integer
//   pointerDown / drag / pointerUp   from the window, in canvas units; need a RectTransform
#include <string>
#include <vector>

#include "platform/engine/ui/Binding.h"
#include "platform/engine/ui/Widget.h"

namespace sky {

class Slider : public Widget {
    SKY_COMPONENT(Slider, Widget)
  public:
    enum Direction : int { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    bool interactable = true;
    Direction direction = LeftToRight;
    std::vector<std::string> onValueChanged;

    static void reflect(Reflector<Slider>& r) {
        r.property("minValue", &Slider::minValue, &Slider::setMinValue)
            .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
            .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
            .property("value", &Slider::value, &Slider::setValue)
            .property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue)
            .field("interactable", &Slider::interactable)
            .field("direction", &Slider::direction)
            .field("onValueChanged", &Slider::onValueChanged);
    }

    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    float value() const { return value_; }
    void setValue(float v) { apply(v, true); }
    void setValueWithoutNotify(float v) { apply(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float t);

    bool pointerDown(Vec2 canvasPos);
    void drag(Vec2 canvasPos);
    void pointerUp() { dragging_ = false, haveRect_ = false; }

    BindingList& changeBindings() { return changed_; }

    void onDisable() override { pointerUp(); }

    bool takesPointer() const override { return true; }
    void paint(Painter& p, const Rect& r, float tint) const override;
    bool pointerDown(const PointerEvent& e) override;  // the track as laid out where the pointer found it
    void pointerDrag(const PointerEvent& e) override;
    bool pointerUp(const PointerEvent& e) override;

  private:
    void apply(float v, bool notify);

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    bool dragging_ = false;
    bool haveRect_ = false;  // dragged by a pointer: its rectangle as laid out on the screen
    Rect rect_;
    BindingList changed_;
};

}  // namespace sky
