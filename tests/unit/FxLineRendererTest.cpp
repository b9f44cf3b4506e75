// Line renderers: their points, in world or object space, and what a bad index does.
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/fx/LineRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Gives each test a new line with the two points it starts with, and checks the points through the
// direct calls and through the reflected fields. The tests read back what they set, compare local
// with world positions and look in the log for the reason of a refusal.
class FxLineRendererTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        line = Engine::scene()->createObject("Rope")->addComponent<LineRenderer>();
    }
    LineRenderer* line = nullptr;
};

}  // namespace

TEST_F(FxLineRendererTest, PositionsAreSetCountedAndReadBack) {
    EXPECT_EQ(line->positionCount(), 2);
    line->setPosition(0, Vec3(1, 2, 3));
    line->setPosition(1, Vec3(4, 5, 6));
    EXPECT_EQ(line->position(1), Vec3(4, 5, 6));
    line->setPositionCount(3);
    EXPECT_EQ(line->position(0), Vec3(1, 2, 3)) << "growing keeps the points there were";
    // A point added by growing starts at the origin.
    EXPECT_EQ(line->position(2), Vec3(0));
    line->setPositionCount(1);
    EXPECT_EQ(line->positions(), std::vector<Vec3>{Vec3(1, 2, 3)});

    const ClassInfo& cls = line->classInfo();
    std::string err;
    // The list replaces the single point left above and sets the count as well, so positionCount
    // reads 2 afterwards.
    ASSERT_TRUE(cls.field("positions")->set(line, Value(Value::List{Value(Vec3(7)), Value(Vec3(8))}), err))
        << err;
    EXPECT_EQ(cls.field("positionCount")->get(line), Value(2));
    // The one field "width" writes both the start and the end width.
    ASSERT_TRUE(cls.field("width")->set(line, Value(0.25f), err));
    EXPECT_EQ(line->startWidth, 0.25f);
    EXPECT_EQ(line->endWidth, 0.25f);
}

TEST_F(FxLineRendererTest, LocalPointsGoThroughTheObjectTransform) {
    line->object().setPosition(Vec3(10, 0, 0));
    line->setPosition(1, Vec3(0, 0, 2));
    // In world space the object's offset of 10 is not applied.
    EXPECT_EQ(line->worldPosition(1), Vec3(0, 0, 2));
    line->useWorldSpace = false;
    line->object().setEulerAngles(Vec3(0, 90, 0));
    // A yaw of 90 turns the local (0, 0, 2) into (2, 0, 0), and the object's position adds 10 to
    // x.
    EXPECT_NEAR(glm::distance(line->worldPosition(1), Vec3(12, 0, 0)), 0, 1e-5f);
}

TEST_F(FxLineRendererTest, OutOfRangeIndexAndNegativeCountAreRefusedWithAReason) {
    Log::clear();
    // With two points the valid indices are 0 and 1, so 2 is the first one past the end.
    line->setPosition(2, Vec3(1));
    line->setPosition(-1, Vec3(1));
    line->setPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 2);
    // Reading outside the line gives the zero vector.
    EXPECT_EQ(line->position(5), Vec3(0));
    EXPECT_TRUE(Log::contains("setPosition 2 refused, the line has 2 points"));
    EXPECT_TRUE(Log::contains("positionCount -3 refused"));
}
