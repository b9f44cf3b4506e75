// Rig: bones found by name, proportions, the body painted from the skin's slots, and an Animator posing
// the bones from clips (clip states, blends, cross-fades) and bending limbs to IK goals.
#include <map>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/LimbIK.h"
#include "platform/engine/anim/Rig.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/render3d/Materials.h"
#include "platform/engine/render3d/MeshRenderer.h"
#include "platform/engine/render3d/SkinnedMeshRenderer.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Holds a hand on a goal during the IK pass.
class RigIKProbe : public Component {
    SKY_COMPONENT(RigIKProbe, Component)
  public:
    Animator::IKGoal goal = Animator::IKGoal::LeftHand;
    Vec3 target{0, 0, 0};
    float weight = 1;
    void onIK(int) override {
        auto* a = getComponent<Animator>();
        a->setIKPosition(goal, target);
        a->setIKPositionWeight(goal, weight);
    }
};
SKY_REGISTER(RigIKProbe)

class RigTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::clear();
    }

    static Object* bone(Object* parent, const char* name, Vec3 at) {
        Object* o = Engine::scene()->createObject(name, parent);
        o->setLocalPosition(at);
        return o;
    }
    static MeshRenderer* part(Object* parent, const char* name, const char* material, Vec3 at, Vec3 size) {
        Object* o = bone(parent, name, at);
        o->setLocalScale(size);
        auto* m = o->addComponent<MeshRenderer>();
        m->setMaterialNames({material});
        return m;
    }
    // The template's skeleton, a few parts on it; `skip` leaves a bone out.
    Object* character(const std::string& skip = "") {
        Object* root = Engine::scene()->createObject("Guy");
        Object* body = bone(root, "Body", {0, -1, 0});
        auto b = [&](Object* p, const char* n, Vec3 at) { return n == skip ? p : bone(p, n, at); };
        Object* hips = b(body, "Hips", {0, 1, 0});
        part(hips, "Pelvis", "Trim", {0, 0, 0}, {0.3f, 0.16f, 0.2f});
        Object* chest = b(b(hips, "Spine", {0, 0.1f, 0}), "Chest", {0, 0.2f, 0});
        part(chest, "Torso", "Suit", {0, 0.1f, 0}, {0.4f, 0.3f, 0.2f});
        Object* head = b(b(chest, "Neck", {0, 0.22f, 0}), "Head", {0, 0.08f, 0});
        part(head, "Face", "Skin", {0, 0.1f, 0.05f}, {0.2f, 0.2f, 0.2f});
        for (float side : {-1.0f, 1.0f}) {
            const bool left = side < 0;
            Object* ua = b(chest, left ? "LeftUpperArm" : "RightUpperArm", {side * 0.2f, 0.17f, 0});
            part(ua, left ? "LeftUpperArmMesh" : "RightUpperArmMesh", "Suit", {0, -0.15f, 0},
                 {0.1f, 0.15f, 0.1f});
            b(b(ua, left ? "LeftForearm" : "RightForearm", {0, -0.29f, 0}), left ? "LeftHand" : "RightHand",
              {0, -0.26f, 0});
            Object* th = b(hips, left ? "LeftThigh" : "RightThigh", {side * 0.1f, -0.06f, 0});
            b(b(th, left ? "LeftShin" : "RightShin", {0, -0.44f, 0}), left ? "LeftFoot" : "RightFoot",
              {0, -0.42f, 0});
        }
        return root;
    }
    static std::shared_ptr<const AnimController> controller(const std::string& text,
                                                            std::map<std::string, std::string> clips) {
        std::string err;
        auto c = AnimController::parse(
            text, "test.json", err,
            [clips](const std::string& n, std::string& e) -> std::shared_ptr<const AnimClip> {
                auto it = clips.find(n);
                return it == clips.end() ? nullptr : AnimClip::parse(it->second, n + ".json", e);
            });
        EXPECT_TRUE(c) << err;
        return c;
    }
    static void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) Engine::frame(dt);
    }
    static Object* find(Object* root, const char* path) { return root->findChild(path); }
};

// Raises the left arm sideways over a second, and a rest clip.
const char* kRaise = R"({ "length": 1, "bones": {
    "LeftUpperArm": { "rotation": [ [0, 0, 0, 0], [1, 0, 0, -90] ] },
    "Hips": { "position": [ [0, 0, 0, 0], [1, 0, -0.5, 0] ] } } })";
const char* kMachine = R"({
    "parameters": [ { "name": "raise", "type": "bool" }, { "name": "lean", "type": "float" } ],
    "layers": [ { "states": [
        { "name": "Rest", "clip": "Rest" },
        { "name": "Raise", "clip": "Raise" },
        { "name": "Lean", "blend": { "param": "lean", "clips": [ { "clip": "Rest", "threshold": 0 },
                                                               { "clip": "Bow", "threshold": 1 } ] } } ],
      "transitions": [ { "from": "Rest", "to": "Raise", "conditions": [ { "param": "raise" } ],
                         "duration": 0.4 } ] } ] })";
const std::map<std::string, std::string> kClips = {
    {"Rest", R"({ "length": 1, "loop": true })"},
    {"Raise", kRaise},
    {"Bow", R"({ "length": 1, "loop": true, "bones": { "Spine": { "rotation": [ [0, 80, 0, 0] ] } } })"},
};

float armRoll(Object* guy) {
    return angle(guy->findChild("Body/Hips/Spine/Chest/LeftUpperArm")->localRotation(), Quat(1, 0, 0, 0));
}

}  // namespace

TEST_F(RigTest, AnimatorPosesTheBonesFromClipsBlendsAndCrossFades) {
    Object* guy = character();
    guy->addComponent<Rig>();
    auto* a = guy->addComponent<Animator>();
    a->setController(controller(kMachine, kClips));
    frames(1);
    EXPECT_LT(armRoll(guy), 1e-3f);

    // Straight into Raise: 0.5 s in, the arm is halfway up and the hips halfway down.
    a->play("Raise");
    frames(5);
    EXPECT_NEAR(armRoll(guy), 45, 0.5f);
    EXPECT_NEAR(find(guy, "Body/Hips")->localPosition().y, 1 - 0.25f, 1e-4f);
    frames(10);
    EXPECT_NEAR(armRoll(guy), 90, 0.5f);  // a clip that does not loop holds its last key

    // A 0.4 s transition from Rest: the pose moves from rest toward the target's by the blend's share.
    a->play("Rest");
    frames(1);
    a->setBool("raise", true);
    frames(1);  // the transition starts
    frames(2);  // 0.2 s of 0.4: half of Raise at 0.2 s (18 degrees)
    EXPECT_TRUE(a->isInTransition());
    EXPECT_NEAR(armRoll(guy), 9, 1.0f);
    frames(3);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_NEAR(armRoll(guy), 45, 1.0f);

    // A blend tree on a float: halfway between rest and an 80-degree bow.
    a->play("Lean");
    a->setFloat("lean", 0.5f);
    frames(1);
    EXPECT_NEAR(angle(find(guy, "Body/Hips/Spine")->localRotation(), Quat(1, 0, 0, 0)), 40, 0.5f);
    a->setFloat("lean", 1);
    frames(1);
    EXPECT_NEAR(angle(find(guy, "Body/Hips/Spine")->localRotation(), Quat(1, 0, 0, 0)), 80, 0.5f);
}

TEST_F(RigTest, ProportionsScaleBonesAndPartsOnce) {
    Object* guy = character();
    auto* rig = guy->addComponent<Rig>();
    rig->height = 3.6f;  // twice the template
    rig->build = 1.5f;
    rig->headSize = 0.5f;
    ASSERT_TRUE(rig->bind());
    EXPECT_EQ(find(guy, "Body/Hips")->localPosition(), Vec3(0, 2, 0));
    EXPECT_NEAR(find(guy, "Body/Hips/Spine/Chest/LeftUpperArm")->localPosition().x, -0.2f * 2 * 1.5f, 1e-5f);
    EXPECT_NEAR(find(guy, "Body/Hips/Spine/Chest/Neck")->localPosition().y, 0.44f, 1e-5f);
    const Vec3 torso = find(guy, "Body/Hips/Spine/Chest/Torso")->localScale();
    EXPECT_NEAR(torso.x, 0.4f * 2 * 1.5f, 1e-5f);  // thicker
    EXPECT_NEAR(torso.y, 0.3f * 2, 1e-5f);         // only taller
    EXPECT_NEAR(find(guy, "Body/Hips/Spine/Chest/Neck/Head/Face")->localScale().x, 0.2f * 2 * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(rig->scale(), 2);
    // Binding again (a rebuilt body, say) does not grow it twice.
    ASSERT_TRUE(rig->bind());
    EXPECT_EQ(find(guy, "Body/Hips")->localPosition(), Vec3(0, 2, 0));
    EXPECT_EQ(rig->restPosition(Rig::Hips), Vec3(0, 2, 0));
}

TEST_F(RigTest, TheBodyWearsTheSkinsSlotsAndFollowsTheirChanges) {
    Materials::define("RigRed", {1, 0, 0, 1});
    Materials::define("RigBlue", {0, 0, 1, 1});
    Object* guy = character();
    auto* skin = guy->addComponent<SkinnedMeshRenderer>();
    skin->setMaterialNames({"RigRed", "Skin"});
    auto* rig = guy->addComponent<Rig>();
    frames(1);  // binds on creation
    ASSERT_TRUE(rig->bound());
    EXPECT_FALSE(skin->drawsShape());  // the parts are the body now
    auto colour = [&](const char* path) { return find(guy, path)->getComponent<MeshRenderer>()->color(); };
    EXPECT_EQ(colour("Body/Hips/Spine/Chest/Torso"), Vec4(1, 0, 0, 1));  // "Suit": slot 0
    EXPECT_EQ(colour("Body/Hips/Spine/Chest/LeftUpperArm/LeftUpperArmMesh"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(
        find(guy, "Body/Hips/Spine/Chest/Neck/Head/Face")->getComponent<MeshRenderer>()->sharedMaterial(),
        skin->sharedMaterials()[1]);                                         // "Skin": slot 1
    EXPECT_EQ(colour("Body/Hips/Pelvis"), Materials::get("Trim")->color());  // no slot 2: its own

    // A costume swap in slot 0, then a tint of this skin alone (its own copy): the body follows both.
    std::vector<MaterialRef> list = skin->sharedMaterials();
    list[0] = Materials::get("RigBlue");
    skin->setSharedMaterials(list);
    frames(1);
    EXPECT_EQ(colour("Body/Hips/Spine/Chest/Torso"), Vec4(0, 0, 1, 1));
    skin->material()->setColor({0, 1, 0, 1});
    frames(1);
    EXPECT_EQ(colour("Body/Hips/Spine/Chest/Torso"), Vec4(0, 1, 0, 1));
    EXPECT_EQ(Materials::get("RigBlue")->color(), Vec4(0, 0, 1, 1));  // the shared one is untouched
}

TEST_F(RigTest, AMissingBoneIsReportedAndNothingIsPosed) {
    Object* guy = character("LeftShin");
    auto* skin = guy->addComponent<SkinnedMeshRenderer>();
    auto* rig = guy->addComponent<Rig>();
    auto* a = guy->addComponent<Animator>();
    a->setController(controller(kMachine, kClips));
    frames(1);
    EXPECT_FALSE(rig->bound());
    EXPECT_TRUE(Log::contains("Rig on /Guy: no bone 'LeftShin' below /Guy/Body/Hips"));
    EXPECT_TRUE(skin->drawsShape());  // no body: the skin draws its own shape
    a->play("Raise");
    frames(5);
    EXPECT_LT(armRoll(guy), 1e-3f);
}

TEST_F(RigTest, LimbIKReachesGoalsStretchesTowardFarOnesAndKeepsBoneLengths) {
    Object* guy = character();
    ASSERT_TRUE(guy->addComponent<Rig>()->bind());
    Object* ua = find(guy, "Body/Hips/Spine/Chest/LeftUpperArm");
    Object* fa = ua->findChild("LeftForearm");
    Object* hand = fa->findChild("LeftHand");
    const Vec3 shoulder = ua->position();  // (-0.2, 1.47, 0)
    const Vec3 back{0, 0, -1};
    struct Case {
        Vec3 goal;
        bool reachable;
    } cases[] = {
        {shoulder + Vec3(0, 0, 0.4f), true},     {shoulder + Vec3(-0.3f, 0.2f, 0.1f), true},
        {shoulder + Vec3(0.1f, -0.5f, 0), true},  // almost straight down, as at rest
        {shoulder + Vec3(0, 0.45f, 0.2f), true}, {shoulder + Vec3(0, 0, 2), false},
        {shoulder + Vec3(-1, 1, 1), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.goal.x) + ", " + std::to_string(k.goal.y) + ", " +
                     std::to_string(k.goal.z));
        ua->setLocalRotation(Quat(1, 0, 0, 0));
        fa->setLocalRotation(eulerToQuat({-20, 0, 0}));
        LimbIK::solve(*ua, *fa, *hand, k.goal, 1, back);
        EXPECT_NEAR(glm::length(fa->position() - ua->position()), 0.29f, 1e-4f);
        EXPECT_NEAR(glm::length(hand->position() - fa->position()), 0.26f, 1e-4f);
        if (k.reachable) {
            EXPECT_LT(glm::length(hand->position() - k.goal), 1e-3f);
            EXPECT_LT(glm::dot(fa->position() - ua->position(), back),
                      0.05f + 0.29f);  // the elbow is not ahead
        } else {
            // Straight at it: shoulder, elbow and hand on the line to the goal.
            const Vec3 dir = glm::normalize(k.goal - shoulder);
            EXPECT_LT(glm::length(hand->position() - (shoulder + dir * 0.55f)), 2e-3f);
            EXPECT_LT(glm::length(fa->position() - (shoulder + dir * 0.29f)), 2e-3f);
        }
    }
    // Weight 0 leaves the limb as posed.
    ua->setLocalRotation(Quat(1, 0, 0, 0));
    fa->setLocalRotation(Quat(1, 0, 0, 0));
    const Vec3 before = hand->position();
    LimbIK::solve(*ua, *fa, *hand, shoulder + Vec3(0, 0, 0.4f), 0, back);
    EXPECT_EQ(hand->position(), before);
    EXPECT_EQ(ua->localRotation(), Quat(1, 0, 0, 0));
}

TEST_F(RigTest, HandGoalsSetInTheIKPassBendTheArmAfterThePose) {
    Object* guy = character();
    guy->setPosition({5, 0, 2});
    guy->setRotation(eulerToQuat({0, 90, 0}));  // facing +x
    guy->addComponent<Rig>();
    auto* a = guy->addComponent<Animator>();
    a->ikPass = true;
    a->setController(controller(kMachine, kClips));
    auto* probe = guy->addComponent<RigIKProbe>();
    Object* hand = guy->findChild("Body/Hips/Spine/Chest/LeftUpperArm/LeftForearm/LeftHand");
    const Vec3 goal = guy->transformPoint({-0.1f, 0.45f, 0.3f});
    probe->target = goal;
    a->play("Raise");
    frames(3);
    EXPECT_LT(glm::length(hand->position() - goal), 1e-3f);

    // Every frame the clip poses the body first (the hips sink), then the goal bends the arm again.
    frames(3);
    EXPECT_LT(glm::length(hand->position() - goal), 1e-3f);

    // Weight 0: the clip's pose alone.
    probe->weight = 0;
    a->play("Rest");
    frames(1);
    EXPECT_LT(armRoll(guy), 1e-3f);
    EXPECT_LT(angle(hand->parent()->localRotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST_F(RigTest, AttachmentsRideOnTheirBones) {
    Object* guy = character();
    Object* palm = bone(guy, "Palm", {0, -0.09f, 0.03f});
    Object* stray = bone(guy, "Stray", {1, 0, 0});
    auto* rig = guy->addComponent<Rig>();
    rig->attachments = {palm, stray};
    rig->attachTo = {"RightHand", "Tail"};
    ASSERT_TRUE(rig->bind());
    Object* hand = rig->bone(Rig::RightHand);
    EXPECT_EQ(palm->parent(), hand);
    EXPECT_EQ(palm->localPosition(), Vec3(0, -0.09f, 0.03f));
    EXPECT_EQ(stray->parent(), guy);  // no such bone: left where it was
    EXPECT_TRUE(Log::contains("Rig on /Guy: attachment 1 has no bone 'Tail'"));
    // The palm follows the hand as the arm turns.
    rig->bone(Rig::RightUpperArm)->setLocalRotation(eulerToQuat({-90, 0, 0}));
    EXPECT_LT(glm::length(palm->position() - hand->transformPoint({0, -0.09f, 0.03f})), 1e-5f);
    EXPECT_GT(palm->position().z, 0.4f);
}

TEST_F(RigTest, AMaskedLayerPosesOnlyItsBonesOverTheBase) {
    Object* guy = character();
    guy->addComponent<Rig>();
    auto* a = guy->addComponent<Animator>();
    a->setController(controller(R"({
        "layers": [ { "states": [ { "name": "Bow", "clip": "Bow" } ] },
                    { "name": "Arms", "weight": 0.5, "mask": [ "LeftUpperArm", "Spine" ],
                      "states": [ { "name": "Raise", "clip": "Raise" } ] } ] })",
                                kClips));
    frames(10);  // the arm's clip at its end: 90 degrees, half of it through the layer's weight
    EXPECT_NEAR(armRoll(guy), 45, 0.5f);
    // The spine is in the mask but the arm clip leaves it at rest: halfway back from the bow.
    EXPECT_NEAR(angle(find(guy, "Body/Hips/Spine")->localRotation(), Quat(1, 0, 0, 0)), 40, 0.5f);
    // Outside the mask the layer's clip has no say (its hips sink in the clip, not here).
    EXPECT_NEAR(find(guy, "Body/Hips")->localPosition().y, 1, 1e-5f);
}
