// Images: the fill amount stays between 0 and 1 however it is written, and a sprite is painted as the
// part of its picture the fill shows.
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Painter.h"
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

namespace {

// Records the sprites an image asks for, with the part of the picture shown.
struct SpritePainter : Painter {
    std::string sprite;
    Rect where, part;
    int rects = 0;
    void rect(const Rect& r, Vec4, float) override { ++rects, where = r; }
    void fan(Vec2, float, float, float, Vec4) override {}
    void circle(Vec2, float, Vec4, float) override {}
    void text(const Rect&, std::string_view, float, Vec4, int) override {}
    void beginCanvas(const Canvas&, Vec2) override {}
    void dim(Vec4) override {}
    void image(const Rect& r, std::string_view s, Vec4, const Rect& p) override {
        sprite = s, where = r, part = p;
    }
};

}  // namespace

TEST_F(UiImageTest, ASpriteIsPaintedAsThePartOfItsPictureTheFillShows) {
    Image* img = Engine::scene()->createObject("Bar")->addComponent<Image>();
    img->sprite = "Button";
    img->setFillAmount(0.25f);
    const Rect r{{100, 50}, {200, 40}};
    const struct {
        Image::Fill fill;
        int origin;
        Rect where, part;
    } cases[] = {
        {Image::None, 0, r, {{0, 0}, {1, 1}}},
        {Image::Horizontal, 0, {{100, 50}, {50, 40}}, {{0, 0}, {0.25f, 1}}},
        {Image::Horizontal, 1, {{250, 50}, {50, 40}}, {{0.75f, 0}, {0.25f, 1}}},
        {Image::Vertical, 0, {{100, 50}, {200, 10}}, {{0, 0}, {1, 0.25f}}},
        {Image::Vertical, 1, {{100, 80}, {200, 10}}, {{0, 0.75f}, {1, 0.25f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fill) * 10 + c.origin);
        img->fillMethod = c.fill;
        img->fillOrigin = c.origin;
        SpritePainter p;
        img->paint(p, r, 1.f);
        EXPECT_EQ(p.sprite, "Button");
        EXPECT_EQ(p.where, c.where);
        EXPECT_EQ(p.part, c.part);
        EXPECT_EQ(p.rects, 0);
    }
    // A painter without pictures fills the rectangle; so does an image without a sprite.
    struct NoPictures : Painter {
        int rects = 0;
        void rect(const Rect&, Vec4, float) override { ++rects; }
        void fan(Vec2, float, float, float, Vec4) override {}
        void circle(Vec2, float, Vec4, float) override {}
        void text(const Rect&, std::string_view, float, Vec4, int) override {}
        void beginCanvas(const Canvas&, Vec2) override {}
        void dim(Vec4) override {}
    } plain;
    img->fillMethod = Image::None;
    img->paint(plain, r, 1.f);
    EXPECT_EQ(plain.rects, 1);
    img->sprite.clear();
    SpritePainter p;
    img->paint(p, r, 1.f);
    EXPECT_EQ(p.rects, 1);
    EXPECT_TRUE(p.sprite.empty());
}
