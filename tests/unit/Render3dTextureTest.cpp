// Pictures: image files read (or refused with the file and the reason), materials that wear textures from
// materials.json, and the draw queue handing each instance its material's texture slots and tiling.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/render3d/Bitmap.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/RenderQueue.h"
#include "tests/unit/EngineTest.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Follows pictures from files to the draw queue: Bitmap decodes image bytes, Materials turns JSON
// into named materials with texture slots and tiling, and RenderQueue copies those slots and the
// tiling into its instances. The file tests put their input in a temporary directory through
// write(), whose returned path goes to the loader and is then looked for in its error text.
// Materials are reached by name through static calls, so a test loads or defines them before it
// asks for them.
class Render3dTextureTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which TearDown removes whole.
        dir = fs::temp_directory_path() / ("skyhook-textures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the image bytes unchanged. The temporary stream closes at the end of
        // this statement, so the file is complete before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    fs::path dir;
};

// A file that cannot be opened gives an empty string and no error, so callers check the size
// themselves.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(Render3dTextureTest, BitmapReadsAPictureAndRefusesWhatIsNot) {
    // A committed sprite: the coin, gold in its middle and clear in its corners.
    const std::string coin = readAll(SKYHOOK_SCENES "/sprites/Coin.png");
    // The broken copies below are cut and patched from these bytes, so they need a real file to
    // start from.
    ASSERT_GT(coin.size(), 100u);
    Bitmap bmp;
    std::string err;
    ASSERT_TRUE(bmp.load(write("Coin.png", coin), err)) << err;
    EXPECT_EQ(bmp.width(), 96);
    EXPECT_EQ(bmp.height(), 96);
    EXPECT_EQ(bmp.pixels().size(), 96u * 96u * 4u);
    EXPECT_GT(bmp.pixel(48, 48).x, 0.7f);
    EXPECT_LT(bmp.pixel(48, 48).z, 0.5f) << "gold, not grey";
    EXPECT_EQ(bmp.pixel(0, 0).w, 0.f) << "the corner is clear";
    EXPECT_EQ(bmp.pixel(-1, 200), Vec4(0)) << "outside reads transparent";

    // A header claiming 100000 x 1 pixels: refused before anything that size is made.
    std::string huge = coin.substr(0, 33);
    // In a PNG, bytes 16 to 19 hold the width, highest byte first: 65536 + 0x86 * 256 + 0xa0 =
    // 100000. The 33 bytes kept are the signature and the whole header chunk.
    huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xa0);
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } bad[] = {
        {"missing", (dir / "none.png").string(), "cannot be read"},
        {"empty", write("empty.png", ""), "empty"},
        {"text", write("text.png", "not a picture at all"), "not an image"},
        {"cut short", write("short.png", coin.substr(0, coin.size() / 2)), "broken image"},
        {"too large", write("huge.png", huge), "outside 1 to 4096"},
        // Found by fuzzing the decoder: refused before it reads them.
        {"a chunk claiming 2 GB",
         write("claim.png", readAll(SKYHOOK_SCENES "/../fuzz/regressions/image/chunk-claims-2gb.png")),
         "runs past the end"},
        {"a JPEG",
         write("photo.jpg", readAll(SKYHOOK_SCENES "/../fuzz/regressions/image/jpeg-huffman-overflow.jpg")),
         "not an image"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        err.clear();
        EXPECT_FALSE(bmp.load(c.path, err));
        // The same Bitmap held the coin before this loop, so an empty one shows that a failed load
        // drops the earlier picture.
        EXPECT_TRUE(bmp.empty());
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(Render3dTextureTest, MaterialsFileGivesTexturesSlotsAndTiling) {
    std::string err;
    ASSERT_TRUE(Materials::load(write("ok.json", R"({
        "Wall": {"color": [0.5, 0.4, 0.3], "texture": "Windows", "top": "Roof", "tile": [3, 3.5]},
        "Road": {"color": [0.2, 0.2, 0.2, 1], "texture": "Road", "tile": [0, 12]},
        "Tower": {"texture": "Windows"},
        "Plain": [1, 0, 0]})"),
                                err))
        << err;
    const MaterialRef wall = Materials::find("Wall"), road = Materials::find("Road"),
                      tower = Materials::find("Tower"), plain = Materials::find("Plain");
    ASSERT_TRUE(wall && road && tower && plain);
    // Three color numbers get an alpha of 1. Tower, with no color at all, comes out white.
    EXPECT_EQ(wall->color(), Vec4(0.5f, 0.4f, 0.3f, 1));
    EXPECT_EQ(wall->texture(), "Windows");
    EXPECT_EQ(wall->tile(), Vec2(3, 3.5f));
    EXPECT_GE(wall->textureSlot(), 0);
    EXPECT_NE(wall->topTextureSlot(), wall->textureSlot());
    EXPECT_EQ(tower->textureSlot(), wall->textureSlot()) << "one slot a texture, however many wear it";
    EXPECT_EQ(tower->topTextureSlot(), tower->textureSlot()) << "without a top, the top wears the same";
    EXPECT_EQ(tower->color(), Vec4(1));
    // A tile of 0 is accepted, while the negative one among the bad cases is refused.
    EXPECT_EQ(road->tile(), Vec2(0, 12));
    EXPECT_EQ(plain->textureSlot(), -1);
    // A slot is an index into textureNames(), and -1 stands for no texture.
    EXPECT_EQ(Materials::textureNames()[size_t(wall->topTextureSlot())], "Roof");

    const struct {
        const char* json;
        const char* place;
    } bad[] = {
        {R"({"A": {"color": [1, 0]}})", "/A/color"},
        {R"({"A": {"tile": [-1, 2]}})", "/A/tile"},
        {R"({"A": {"tile": [1, 2, 3]}})", "/A/tile"},
        {R"({"A": {"texture": "../secret"}})", "/A/texture"},
        {R"({"A": {"texture": 3}})", "/A/texture"},
        {R"({"A": {"shine": 1}})", "/A/shine"},
        {R"({"A": "red"})", "/A"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.json);
        err.clear();
        // Skipping the case's opening brace joins it to a good entry: {"A": "red"} becomes
        // {"Fine": [0, 1, 0], "A": "red"}. The valid material comes first in the text, so finding
        // it afterwards would show a half-taken file.
        EXPECT_FALSE(
            Materials::load(write("bad.json", std::string(R"({"Fine": [0, 1, 0], )") + (c.json + 1)), err));
        EXPECT_NE(err.find(std::string("bad.json: ") + c.place), std::string::npos) << err;
        EXPECT_EQ(Materials::find("Fine"), nullptr) << "nothing of a refused file is taken";
    }
}

TEST_F(Render3dTextureTest, QueueHandsEachInstanceItsTextureSlotsAndTiling) {
    Scene* scene = Engine::scene();
    Camera* cam = scene->createObject("Cam")->addComponent<Camera>();
    MaterialRef wall = Materials::define("Wall", Vec4(1));
    wall->setTexture("Windows", "Roof", Vec2(3, 3.5f));
    const struct {
        const char* material;
        // x is the side texture's slot, y the top's, and z and w are the tiling. Without a texture
        // both slots are -1 and the tiling is 1 by 1.
        Vec4 surface;
    } cases[] = {
        {"Wall", Vec4(float(wall->textureSlot()), float(wall->topTextureSlot()), 3, 3.5f)},
        {"Untextured", Vec4(-1, -1, 1, 1)},
    };
    std::vector<Object*> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        Object* o = made.emplace_back(scene->createObject(c.material));
        o->setPosition({0, 0, 10});
        auto* r = o->addComponent<MeshRenderer>();
        r->setMaterialNames({c.material});
        RenderQueue q;
        q.build(*scene, RenderQueue::View::of(*cam, {1280, 720}));
        ASSERT_EQ(q.instances().size(), 1u);
        EXPECT_EQ(q.instances()[0].surface, c.surface);
        EXPECT_EQ(q.textured(), c.surface.x >= 0 ? 1 : 0);
        ASSERT_EQ(q.batches().size(), 1u);
        EXPECT_EQ(q.batches()[0].textured, c.surface.x >= 0);
        // Hides this object so that the next case again finds a single instance; the objects are
        // kept in made for the last check.
        o->setActive(false);
    }
    // Side by side, the same shape: textured and plain instances batch apart, as they shade apart.
    for (Object* o : made) o->setActive(true);
    // Both objects have the same shape and stand at the same point, so the texture is what splits
    // them into two batches. Equal depth suggests no order between the two, and the check asks
    // only that they differ.
    RenderQueue q;
    q.build(*scene, RenderQueue::View::of(*cam, {1280, 720}));
    ASSERT_EQ(q.batches().size(), 2u);
    EXPECT_NE(q.batches()[0].textured, q.batches()[1].textured);
}
