// The scene's lists per tag: what `tagged` hands out as objects take, change and lose tags, are switched
// off, destroyed, spawned from templates and put back in the pool.
#include <algorithm>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

class SceneTaggedTest : public EngineTest {
  protected:
    std::vector<Object*> tagged(std::string_view tag) {
        scene().tagged(tag, out);
        return out;
    }
    std::vector<Object*> out;
};

}  // namespace

TEST_F(SceneTaggedTest, FollowsTagsActivityAndDestruction) {
    Object* a = scene().createObject("A");
    Object* b = scene().createObject("B");
    Object* c = scene().createObject("C", b);
    a->setTag("target");
    c->setTag("target");
    EXPECT_EQ(tagged("target"), (std::vector<Object*>{a, c}));

    b->setActive(false);  // c is inactive with its parent
    EXPECT_EQ(tagged("target"), std::vector<Object*>{a});
    b->setActive(true);

    a->setTag("Enemy");
    EXPECT_EQ(tagged("target"), std::vector<Object*>{c});
    EXPECT_EQ(tagged("Enemy"), std::vector<Object*>{a});
    a->setTag("target");  // back again: listed once, after c
    EXPECT_EQ(tagged("target"), (std::vector<Object*>{c, a}));

    c->destroy();
    EXPECT_EQ(tagged("target"), std::vector<Object*>{a});  // gone at once, removed at the frame's end
    frames(1);
    EXPECT_EQ(tagged("target"), std::vector<Object*>{a});

    // "Untagged" is what most objects carry: not listed, still found.
    EXPECT_EQ(tagged("Untagged").size(), 1u);
    EXPECT_EQ(tagged("Untagged")[0], b);
    EXPECT_TRUE(tagged("nothing").empty());
}

TEST_F(SceneTaggedTest, SpawnedCopiesAndThePoolButNeverTemplates) {
    Object* shot = scene().createTemplate("Shot");
    shot->setTag("rocket");
    shot->setPooled(true);
    EXPECT_TRUE(tagged("rocket").empty());

    Object* one = scene().instantiate(*shot);
    Object* two = scene().instantiate(*shot);
    EXPECT_EQ(tagged("rocket"), (std::vector<Object*>{one, two}));
    one->destroy();
    frames(1);  // parked in the pool
    EXPECT_EQ(tagged("rocket"), std::vector<Object*>{two});
    Object* again = scene().instantiate(*shot);  // the kept copy, under a new identity
    EXPECT_EQ(tagged("rocket"), (std::vector<Object*>{two, again}));

    // Churn that nobody asks about keeps the list to what lives.
    for (int i = 0; i < 200; ++i) {
        scene().instantiate(*shot)->destroy();
        frames(1);
    }
    EXPECT_EQ(tagged("rocket").size(), 2u);
}
