#pragma once
// Text: a line or block of text on a canvas (coin balance, objective, timer, dialog message). The game
// writes `text`; the window draws it in the widget's rectangle.
//
//   text        what is shown
//   fontSize    in canvas units
//   color       red, green, blue, alpha from 0 to 1
//   alignment   where the text sits in the rectangle: TopLeft ... BottomRight (see Align)
#include <algorithm>
#include <string>
#include <string_view>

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

    // The size, at most `size`, at which the widest word of `text` is no wider than `width`, so wrapping
    // breaks lines between words only ("Electric Power" on a narrow button: "Electric" shrinks to fit rather
    // than losing its last letter to the next line). `wordWidth(word, size)` measures one word; widths grow
    // in proportion to the size.
    template <class Measure>
    static float fitSize(std::string_view text, float size, float width, Measure wordWidth) {
        float widest = 0;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
            size_t j = i;
            while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != '\t') ++j;
            if (j > i) widest = std::max(widest, static_cast<float>(wordWidth(text.substr(i, j - i), size)));
            i = j;
        }
        // A little under the width: the wrapping's own sums round differently from one word's measure.
        const float room = width * 0.98f;
        return widest > room && widest > 0 ? std::max(size * room / widest, 1.f) : size;
    }
};

}  // namespace sky
