#pragma once
// Text: a line or block of text on a canvas (coin balance, objective, timer, dialog message). The game
// writes `text`; the window draws it in the widget's rectangle.
//
//   text        what is shown
//   fontSize    in canvas units
//   color       red, green, blue, alpha from 0 to 1
//   alignment   where the text sits in the rectangle: TopLeft ... BottomRight (see Align)
#include <string>

#include "platform/engine/ui/Widget.h"

namespace sky {

class Text : public Widget {
    SKY_COMPONENT(Text, Widget)
  public:
    // Rows top, middle, bottom; columns left, centre, right. Written in files as the number 0 to 8; other
    // numbers draw as TopLeft.
    enum Align : int {
        TopLeft,
        TopCentre,
        TopRight,
        MiddleLeft,
        MiddleCentre,
        MiddleRight,
        BottomLeft,
        BottomCentre,
        BottomRight
    };

    std::string text;
    int fontSize = 36;
    Vec4 color{1, 1, 1, 1};
    Align alignment = MiddleCentre;

    static void reflect(Reflector<Text>& r) {
        r.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("color", &Text::color)
            .field("alignment", &Text::alignment);
    }

    void paint(Painter& p, const Rect& r, float tint) const override;
};

}  // namespace sky
