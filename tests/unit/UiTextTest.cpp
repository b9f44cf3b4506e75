// Text wraps between words only: a word wider than its rectangle makes the text smaller until it fits.
#include "platform/engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace sky;

TEST(UiText, FitSizeShrinksTextUntilItsWidestWordFits) {
    // A face whose every letter is 0.6 of the size wide.
    auto measure = [](std::string_view word, float size) { return float(word.size()) * size * 0.6f; };
    const struct {
        const char* text;
        float size, width, expect;
    } cases[] = {
        {"Electric Power", 36, 140, 140 * 0.98f / (8 * 0.6f)},  // "Electric" is the widest word
        {"Air Power", 36, 140, 36},                             // "Power" fits: unchanged
        {"Fire", 36, 200, 36},
        {"  Electric\nPower  ", 36, 140, 140 * 0.98f / (8 * 0.6f)},  // spaces and line breaks split words
        {"", 36, 10, 36},
        {"   ", 36, 10, 36},
        {"Supercalifragilistic", 36, 2, 1},  // never below a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const float got = Text::fitSize(c.text, c.size, c.width, measure);
        EXPECT_NEAR(got, c.expect, 1e-3f);
        EXPECT_LE(got, c.size);
    }
}
