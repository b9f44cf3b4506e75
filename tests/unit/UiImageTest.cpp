// Images: the fill amount stays between 0 and 1 however it is written.
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Image.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

using UiImageTest = EngineTest;

TEST_F(UiImageTest, FillAmountIsClamped) {
    Image* img = Engine::scene()->createObject("Bar")->addComponent<Image>();
    EXPECT_FLOAT_EQ(img->fillAmount(), 1) << "whole by default";

    struct Case {
        double set, expect;
    } cases[] = {{0.25, 0.25}, {-1, 0}, {2, 1}, {1, 1}, {0, 0}, {NAN, 0}};
    const FieldInfo* field = img->classInfo().field("fillAmount");
    ASSERT_NE(field, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        img->setFillAmount(static_cast<float>(c.set));
        EXPECT_FLOAT_EQ(img->fillAmount(), static_cast<float>(c.expect));
        // The console's `set` and the scene loader go through the same setter.
        img->setFillAmount(0.5f);
        std::string err;
        ASSERT_TRUE(field->set(img, Value(c.set), err)) << err;
        EXPECT_EQ(field->get(img), Value(c.expect));
    }
}
