// A tinted character: every enabling draws one of the four colours, each about a quarter of the time, on
// the renderer's own material only.
#include "game/ai/ChangeColor.h"

#include <array>

#include "platform/engine/core/Random.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

// Two renderers start on one material and only the first object gets the tint. Toggling that
// component many times gives a tally per colour, and the second renderer shows whether a draw
// leaked into the shared material.
TEST_F(EngineTest, ChangeColorDrawsEachColourAboutAQuarterOfTheTime) {
    Object* o = scene().createObject("Walker");
    auto* skin = o->addComponent<SkinnedMeshRenderer>();
    Object* other = scene().createObject("Other");
    auto* otherSkin = other->addComponent<SkinnedMeshRenderer>();
    otherSkin->setSharedMaterial(skin->sharedMaterial());
    auto* tint = o->addComponent<ChangeColor>();
    frames(1);
    const Vec4 untouched = otherSkin->color();

    // A fixed seed makes the tallies the same on every run.
    Random::seed(11);
    std::array<int, 4> counts{};
    constexpr int kDraws = 800;
    for (int i = 0; i < kDraws; ++i) {
        // The colour is drawn on enabling, so the component has to go off before it can draw
        // again.
        tint->setEnabled(false);
        tint->setEnabled(true);
        const Vec4 c = skin->color();
        int found = -1;
        for (int k = 0; k < 4; ++k)
            if (c == ChangeColor::kColors[k]) found = k;
        ASSERT_GE(found, 0) << "not one of the four";
        ++counts[found];
    }
    for (int k = 0; k < 4; ++k) {
        // With 800 draws each colour is expected 200 times and must land between 141 and 259. The
        // standard deviation is about 12, so an even draw fits easily.
        EXPECT_GT(counts[k], kDraws / 4 - 60) << "colour " << k;
        EXPECT_LT(counts[k], kDraws / 4 + 60) << "colour " << k;
    }
    EXPECT_EQ(otherSkin->color(), untouched);
    EXPECT_TRUE(skin->ownsMaterial(0));
}
