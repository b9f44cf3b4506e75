// Renderers' materials: shared by name, a copy of its own on first access, colours from files, bounds.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// The single argument fills all four parts, so white is also fully opaque.
const Vec4 kWhite(1), kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

class Render3dMaterialTest : public EngineTest {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("skyhook-materials-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The folder must exist by now, because the engine is started with it as a data directory.
        startEngine({dir.string(), ""});
        scene = Engine::scene();
    }
    void TearDown() override {
        // The engine stops before the folder it was started on is removed.
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    template <class R = MeshRenderer>
    R* renderer(const char* name) {
        return scene->createObject(name)->addComponent<R>();
    }
    fs::path dir;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(Render3dMaterialTest, MaterialGivesARendererItsOwnCopyAndLeavesTheSharedOneAlone) {
    MaterialRef brick = Materials::define("Brick", kWhite);
    auto* a = renderer("A");
    auto* b = renderer<SkinnedMeshRenderer>("B");
    a->setSharedMaterial(brick);
    b->setSharedMaterial(brick);

    // The first call to material() makes the private copy; from then on sharedMaterial() returns
    // that copy too, as checked below.
    MaterialRef own = a->material();
    own->setColor(kRed);
    EXPECT_NE(own, brick);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(a->color(), kRed);
    EXPECT_EQ(b->sharedMaterial(), brick);
    EXPECT_EQ(brick->color(), kWhite);
    EXPECT_EQ(own->name(), "Brick");

    brick->setColor(kBlue);  // a shared change reaches everyone still sharing it
    EXPECT_EQ(b->color(), kBlue);
    EXPECT_EQ(a->color(), kRed);
    // Assigning a shared material drops the private copy and its red tint with it.
    a->setSharedMaterial(brick);
    EXPECT_FALSE(a->ownsMaterial(0));
    EXPECT_EQ(a->color(), kBlue);
}

TEST_F(Render3dMaterialTest, MaterialListReadsAsCopiesAndWritesBackShared) {
    auto* r = renderer<SkinnedMeshRenderer>("Hero");
    MaterialRef skin = Materials::define("Skin", kWhite), suit = Materials::define("Suit", kBlue);
    // The empty third slot is not left null: it reads back as the material named Default.
    r->setSharedMaterials({skin, suit, nullptr});
    ASSERT_EQ(r->materialCount(), 3u);
    EXPECT_EQ(r->sharedMaterials()[2], Materials::get("Default"));
    // Reading the list makes a private copy for each slot, which is why neither entry below equals
    // the material that was set.
    std::vector<MaterialRef> list = r->materials();
    EXPECT_NE(list[0], skin);
    EXPECT_NE(list[1], suit);
    list[0] = Materials::get("Costume2");
    r->setMaterials(list);
    EXPECT_EQ(r->sharedMaterial(), Materials::get("Costume2"));
    EXPECT_FALSE(r->ownsMaterial(1)) << "what is written back is used as given";
    // There are three slots, so index 3 is past the end and gives null.
    EXPECT_EQ(r->material(3), nullptr);
    EXPECT_EQ(Materials::get("Costume2")->color(), kWhite) << "an undescribed name is white";
    // find() only looks a name up, while get() also hands out a material for a name nobody has
    // described, as with Costume2 above.
    EXPECT_EQ(Materials::find("Nobody"), nullptr);
}

TEST_F(Render3dMaterialTest, SceneFileColoursAndNamesLandInEitherOrderAndCopiesKeepThem) {
    // Brick has three numbers, so its alpha becomes 1; Glass gives its own alpha as the fourth.
    write("materials.json", R"({"Brick": [0.5, 0.25, 0], "Glass": [0, 0, 1, 0.5]})");
    // Red lists its colour ahead of its materials, and naming Brick afterwards must not wipe the
    // tint. Wall sets no colour and so stays on the shared Brick.
    write("City.json", R"({"objects": [
        {"name": "Wall", "components": [{"class": "MeshRenderer",
            "fields": {"shape": 0, "materials": ["Brick"]}}]},
        {"name": "Red", "components": [{"class": "MeshRenderer",
            "fields": {"color": [1, 0, 0, 1], "materials": ["Brick", "Glass"]}}]}]})");
    std::string err;
    ASSERT_TRUE(Engine::setScene(SceneLoader::load(dir.string(), "City", err))) << err;
    // The loaded scene has taken the place of the one from SetUp, so the fixture's pointer is
    // fetched again.
    scene = Engine::scene();
    auto* wall = scene->find("Wall")->getComponent<MeshRenderer>();
    auto* red = scene->find("Red")->getComponent<MeshRenderer>();
    MaterialRef brick = Materials::get("Brick");
    EXPECT_EQ(brick->color(), Vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(wall->sharedMaterial(), brick);
    EXPECT_EQ(red->color(), kRed);
    EXPECT_TRUE(red->ownsMaterial(0));
    EXPECT_EQ(red->sharedMaterials()[1], Materials::get("Glass"));
    // Checked again after Red's tint: the colour went to Red's own copy in slot 0 and not into the
    // shared Brick.
    EXPECT_EQ(brick->color(), Vec4(0.5f, 0.25f, 0, 1));

    Object* copy = scene->instantiate(red->object());
    auto* rc = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(rc->color(), kRed);
    EXPECT_NE(rc->sharedMaterial(), red->sharedMaterial()) << "each copy tints alone";
    // Wall has no copy of its own, so its clone goes on sharing Brick, while the clone of Red gets
    // a separate material.
    EXPECT_EQ(scene->instantiate(wall->object())->getComponent<MeshRenderer>()->sharedMaterial(), brick);
}

TEST_F(Render3dMaterialTest, BadMaterialFileIsRefusedWithPlaceAndReason) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"[1, 2]", "expected an object"},
                   Case{R"({"A": [1, 1, 1], "B": [1, "x", 1]})", "/B: expected a colour"},
                   Case{"{nope", "not valid JSON"}}) {
        SCOPED_TRACE(c.text);
        write("bad.json", c.text);
        std::string err;
        EXPECT_FALSE(Materials::load((dir / "bad.json").string(), err));
        EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // In the second case A is well formed and only B is wrong, so a loader that stored entries
        // as it read them would fail here.
        EXPECT_EQ(Materials::find("A"), nullptr) << "nothing of a bad file is taken";
    }
    std::string err;
    EXPECT_FALSE(Materials::load((dir / "missing.json").string(), err));
    EXPECT_NE(err.find("cannot be read"), std::string::npos);
}

TEST_F(Render3dMaterialTest, BoundsFollowShapeAndTransform) {
    struct Case {
        Primitive shape;
        Vec3 extents;
    };
    // The extents are half sizes under the scale (2, 1, 3). The box is one unit each way, the
    // capsule is 2 high, giving a half height of 1, and the plane is 10 by 10 and flat, giving 10,
    // 0 and 15.
    for (Case c : {Case{Primitive::Box, Vec3(1, 0.5f, 1.5f)}, Case{Primitive::Capsule, Vec3(1, 1, 1.5f)},
                   Case{Primitive::Plane, Vec3(10, 0, 15)}}) {
        auto* r = renderer("Thing");
        r->shape = c.shape;
        r->object().setPosition(Vec3(1, 2, 3));
        r->object().setLocalScale(Vec3(2, 1, 3));
        Bounds b = r->bounds();
        EXPECT_EQ(b.center(), Vec3(1, 2, 3));
        EXPECT_NEAR(glm::distance(b.size(), c.extents * 2.f), 0, 1e-5f) << static_cast<int>(c.shape);
    }
    auto* turned = renderer("Turned");
    turned->object().setEulerAngles(Vec3(0, 45, 0));
    // A unit square turned by 45 degrees is as wide as its diagonal, about 1.414.
    EXPECT_NEAR(turned->bounds().size().x, std::sqrt(2.f), 1e-5f) << "grows to stay axis-aligned";
    auto* body = renderer<SkinnedMeshRenderer>("Body");
    body->boundsCenter = Vec3(0, 1, 0);
    body->object().setPosition(Vec3(5, 0, 0));
    // boundsCenter is relative to the object, so (0, 1, 0) on an object at x 5 gives (5, 1, 0).
    EXPECT_EQ(body->bounds().center(), Vec3(5, 1, 0));
    EXPECT_EQ(body->bounds().size(), Vec3(1, 2, 1));
}
