// Scene descriptions: what a good file builds, and the one clear message a bad file is refused with.
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "tests/unit/EngineTest.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// The component the test scenes are built from. Its fields cover plain values, vectors, a
// rotation, references and lists, so one class can exercise both the conversions from JSON and the
// messages for values that do not fit.
class Loot : public Component {
    SKY_COMPONENT(Loot, Component)
  public:
    int coins = 0;
    float weight = 0;
    bool shiny = false;
    std::string label;
    Vec3 offset{0};
    Vec4 color{1};
    Quat turn{1, 0, 0, 0};
    Handle<Object> target;
    // Typed to a component, yet a scene may write the id of an object here: the loader then takes
    // that object's Loot, and refuses the file if it has none.
    Handle<Loot> buddy;
    // Takes a template written as "@Coin" as well as a scene object written as "#route"; both are
    // Objects to the handle.
    Handle<Object> prefab;
    std::vector<int> table;
    std::vector<Handle<Object>> spots;
    static void reflect(Reflector<Loot>& r) {
        // These strings are the keys a scene writes under "fields" and the names the error
        // messages repeat, so renaming one here means changing the JSON texts and expected
        // messages below.
        r.field("coins", &Loot::coins)
            .field("weight", &Loot::weight)
            .field("shiny", &Loot::shiny)
            .field("label", &Loot::label)
            .field("offset", &Loot::offset)
            .field("color", &Loot::color)
            .field("turn", &Loot::turn)
            .field("target", &Loot::target)
            .field("buddy", &Loot::buddy)
            .field("prefab", &Loot::prefab)
            .field("table", &Loot::table)
            .field("spots", &Loot::spots);
    }
};
SKY_REGISTER(Loot)

class SceneLoaderTest : public EngineTest {
  protected:
    // Does not call the base SetUp: the engine is started here instead, on a directory of the
    // test's own. The process id keeps test processes running side by side apart, and the first
    // remove_all clears what an earlier run with the same id may have left.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skyhook-loader-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Creates the parent directory too. It has to come before any write, because an ofstream
        // does not create missing directories and would drop the text without a word.
        fs::create_directories(dir / "templates");
        startEngine({dir.string(), ""}, false);
    }
    // The reverse order of SetUp: the engine goes down first, then the directory it was started
    // on.
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // load on the next line sees the whole text. Opening it truncates, so writing the same name
    // again replaces the file.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Builds a scene that belongs to the caller and does not go through Engine. The tests about
    // the running scene use Engine::loadSceneNow and Engine::loadScene instead.
    std::unique_ptr<Scene> load(const std::string& name, std::string& err) {
        return SceneLoader::load(dir.string(), name, err);
    }
    fs::path dir;
};

}  // namespace

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndTemplates) {
    // The template refers to itself through "#me", which is what the remapping check on Coin A at
    // the end of this test relies on.
    write("templates/Coin.json", R"({"name": "Coin", "tag": "pullable",
        "components": [{"class": "Loot", "fields": {"coins": 5, "target": "#me"}}], "id": "me"})");
    // Hero names "#box" before Box appears in the file, so references can only be resolved once
    // the objects have been built. The list of spots mixes the three forms an entry may take: an
    // id, a path from the root and null.
    write("City.json", R"({"objects": [
        {"name": "Hero", "id": "hero", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"class": "Loot", "id": "heroLoot", "fields": {
            "coins": 300, "weight": 1.5, "shiny": true, "label": "Reward Given: 200 Coins!", "offset": [0, 1, 0],
            "color": [1, 0, 0, 1], "turn": [0, 180, 0], "target": "#box", "buddy": "#box", "prefab": "@Coin",
            "table": [1, 1, 2], "spots": ["#box", "/Hero/Hand", null]}}],
         "children": [{"name": "Hand", "position": [0, 1, 0]}]},
        {"name": "Box", "id": "box", "active": false, "components": [{"class": "Loot", "enabled": false}]},
        {"template": "Coin", "name": "Coin A", "position": [5, 0, 0]}
    ]})");
    std::string err;
    auto scene = load("City", err);
    ASSERT_TRUE(scene) << err;
    Object* hero = scene->find("Hero", true);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), 8);
    EXPECT_EQ(hero->position(), Vec3(1, 2, 3));
    // Rotations are written in degrees as [x, y, z]; the angle read back is compared with a
    // tolerance, not for equality.
    EXPECT_NEAR(hero->eulerAngles().y, 90, 1e-3);
    auto* loot = hero->getComponent<Loot>();
    EXPECT_EQ(loot->coins, 300);
    EXPECT_FLOAT_EQ(loot->weight, 1.5f);
    EXPECT_TRUE(loot->shiny);
    EXPECT_EQ(loot->label, "Reward Given: 200 Coins!");
    EXPECT_EQ(loot->color, Vec4(1, 0, 0, 1));
    Object* box = scene->find("Box", true);
    EXPECT_EQ(loot->target.get(), box);
    EXPECT_EQ(loot->buddy.get(), box->getComponent<Loot>()) << "an object given for a component field";
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(box->getComponent<Loot>()->enabled());
    EXPECT_EQ(loot->table, (std::vector<int>{1, 1, 2}));
    // The null entry keeps its place as an empty handle. Were it dropped, the size would be 2 and
    // later entries would move down.
    ASSERT_EQ(loot->spots.size(), 3u);
    EXPECT_EQ(loot->spots[1].get(), hero->findChild("Hand"));
    EXPECT_FALSE(loot->spots[2]);
    ASSERT_TRUE(loot->prefab);
    // An "@" reference gives the template itself and makes no copy, unlike the "template" key,
    // whose result is checked below to be an ordinary object.
    EXPECT_TRUE(loot->prefab->isTemplate());
    // Ids on components share the lookup with ids on objects; here findId returns the Loot and not
    // Hero.
    EXPECT_EQ(scene->findId("heroLoot"), loot);

    Object* copy = scene->find("Coin A", true);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->position(), Vec3(5, 0, 0));
    EXPECT_EQ(copy->getComponent<Loot>()->target.get(), copy) << "template-internal reference remapped";
    // The three are those of Hero, Box and Coin A. Counting the Coin template's own Loot would
    // make four.
    EXPECT_EQ(scene->findAllOf<Loot>(true).size(), 3u) << "templates are not part of the running scene";
}

TEST_F(SceneLoaderTest, ATemplateCopyOverridesFieldsAndAddsComponentsAndChildren) {
    // The root has two Loots on purpose, so that an override must say by index which one it means,
    // and Eye sits two levels down to be reached by the path "Head/Eye".
    write("templates/Guard.json", R"({"name": "Guard", "tag": "robot",
        "components": [{"class": "Loot", "fields": {"coins": 5, "label": "kept", "target": "#eye"}},
                       {"class": "Loot", "fields": {"coins": 6}}],
        "children": [{"name": "Head", "children": [{"name": "Eye", "id": "eye",
                       "components": [{"class": "Loot", "fields": {"coins": 7}}]}]}]})");
    // A template that copies Guard with overrides of its own: spawning it remaps what they point inside.
    write("templates/Squad.json", R"({"name": "Squad", "children": [{"template": "Guard", "id": "g",
        "overrides": [{"class": "Loot", "index": 1, "fields": {"target": "#spot"}}],
        "children": [{"name": "Spot", "id": "spot"}]}]})");
    // Guard A's "buddy" override points at zoneLoot, which belongs to a child that the same entry
    // adds. Overrides therefore cannot have their references resolved until the copy's own
    // children exist.
    write("City.json", R"({"objects": [
        {"name": "Route", "id": "route"},
        {"template": "Guard", "name": "Guard A", "id": "a", "overrides": [
            {"class": "Loot", "index": 0, "fields": {"coins": 50, "prefab": "#route", "buddy": "#zoneLoot"}},
            {"object": "Head/Eye", "class": "Loot", "enabled": false, "fields": {"coins": 70}},
            {"object": "Head", "tag": "head", "active": false, "position": [0, 2, 0]}],
         "components": [{"class": "Loot", "fields": {"coins": 8}}],
         "children": [{"name": "Zone", "tag": "Enemy", "components": [{"class": "Loot", "id": "zoneLoot"}]}]},
        {"template": "Guard", "name": "Guard B"},
        {"template": "Squad", "name": "Squad A"}
    ]})");
    std::string err;
    auto scene = load("City", err);
    ASSERT_TRUE(scene) << err;
    Object* a = scene->find("Guard A", true);
    ASSERT_TRUE(a);
    // The order matters to the indices below: 0 and 1 are the template's components with coins 5
    // and 6, the first overridden to 50, and 2 is the one added by the copy with 8.
    const auto loots = a->getComponents<Loot>();
    ASSERT_EQ(loots.size(), 3u) << "the copy's own component comes after the template's two";
    EXPECT_EQ(loots[0]->coins, 50);
    EXPECT_EQ(loots[0]->label, "kept") << "fields not overridden keep the template's values";
    EXPECT_EQ(loots[0]->prefab.get(), scene->find("Route", true));
    EXPECT_EQ(loots[0]->target.get(), a->findChild("Head/Eye"))
        << "template-internal reference still remapped";
    EXPECT_EQ(loots[1]->coins, 6);
    EXPECT_EQ(loots[2]->coins, 8);
    Object* head = a->findChild("Head");
    EXPECT_EQ(head->tag(), "head");
    EXPECT_FALSE(head->activeSelf());
    // A position in an override is relative to the parent, like one given for any child.
    EXPECT_EQ(head->localPosition(), Vec3(0, 2, 0));
    auto* eye = a->findChild("Head/Eye")->getComponent<Loot>();
    EXPECT_EQ(eye->coins, 70);
    EXPECT_FALSE(eye->enabled());
    ASSERT_EQ(a->childCount(), 2u);
    EXPECT_EQ(a->child(1)->tag(), "Enemy") << "an added child comes after the template's";
    EXPECT_EQ(loots[0]->buddy.get(), a->child(1)->getComponent<Loot>());

    Object* b = scene->find("Guard B", true);
    // getComponent gives the first of the two Loots, so 5 is the template's value at index 0.
    // Seeing 50 here would mean that Guard A's override had been written into the template.
    EXPECT_EQ(b->getComponent<Loot>()->coins, 5) << "another copy keeps the template as it is";
    EXPECT_EQ(b->childCount(), 1u);
    EXPECT_TRUE(b->findChild("Head")->activeSelf());

    Object* squad = scene->find("Squad A", true);
    ASSERT_TRUE(squad);
    Object* guard = squad->child(0);
    // Two levels of copying meet here: Squad holds a copy of Guard whose second Loot was pointed
    // at the added Spot, and Squad A is a copy of that. The handle must lead to the Spot inside
    // Squad A, not to the one in the Squad template.
    EXPECT_EQ(guard->getComponents<Loot>()[1]->target.get(), guard->findChild("Spot"));
}

// Holds borrowed pointers only. The texts made at run time, such as longName, are locals of the
// test declared before the table, so they outlive it.
struct BadCase {
    const char* name;
    const char* text;
    const char* expected;  // the message names the file and holds this
};

TEST_F(SceneLoaderTest, RefusesBadFilesWithOneMessageNamingFilePathAndReason) {
    // 300 letters go beyond the 255 bytes that common file systems allow for a name, so it is the
    // system that refuses the path and its wording that the case expects.
    const std::string longName = R"({"objects": [{"template": ")" + std::string(300, 'A') + R"("}]})";
    // The brackets all stand on one line, so the first one past the limit of 256 levels is at
    // column 257, the place the message must give.
    const std::string deepJson = std::string(5000, '[') + std::string(5000, ']');
    // Each of the 100 objects adds two JSON levels, itself and its list, which with the outer two
    // makes 202. That stays under the parser's 256, so it is the limit of 64 nested objects that
    // refuses the file.
    std::string deepObjects = R"({"objects": [)";
    for (int i = 0; i < 100; ++i) deepObjects += R"({"children": [)";
    for (int i = 0; i < 100; ++i) deepObjects += "]}";
    deepObjects += "]}";
    // Places are written as paths with indices from 0, so /objects/1/id is the second object's id.
    // Faults found while parsing also give line and column: 1e400 does not fit a double and fails
    // there, while 1e300 parses and is refused only when it has to become a float, with the path
    // alone. The integer 4294967296 is 2 to the 32nd, which cut to 32 bits would quietly become 0.
    const BadCase cases[] = {
        {"syntax", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "Bad.json: line 2, column"},
        {"unknown class", R"({"objects": [{"components": [{"class": "Nope"}]}]})",
         "/objects/0/components/0/class: unknown class 'Nope'"},
        {"unknown field", R"({"objects": [{"components": [{"class": "Loot", "fields": {"coinz": 1}}]}]})",
         "/objects/0/components/0/fields/coinz: unknown field 'coinz' of Loot"},
        {"wrong type", R"({"objects": [{"components": [{"class": "Loot", "fields": {"coins": "many"}}]}]})",
         "/objects/0/components/0/fields/coins: expected an integer, found a string"},
        {"int out of range",
         R"({"objects": [{"components": [{"class": "Loot", "fields": {"coins": 4294967296}}]}]})",
         "fields/coins: integer 4294967296 out of range"},
        {"wrong vector", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position: expected [x, y, z]"},
        {"list element",
         R"({"objects": [{"components": [{"class": "Loot", "fields": {"table": [1, true]}}]}]})",
         "/fields/table/1: expected an integer, found a bool"},
        {"dangling reference",
         R"({"objects": [{"components": [{"class": "Loot", "fields": {"target": "#ghost"}}]}]})",
         "fields/target: dangling reference '#ghost'"},
        {"dangling path",
         R"({"objects": [{"components": [{"class": "Loot", "fields": {"target": "/No/Such"}}]}]})",
         "dangling reference '/No/Such'"},
        {"wrong component",
         R"({"objects": [{"id": "a", "components": [{"class": "Loot", "fields": {"buddy": "#a2"}}]},
                                {"id": "a2"}]})",
         "fields/buddy: object 'Object' has no Loot"},
        {"duplicate id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", "/objects/1/id: duplicate id 'x'"},
        {"unknown key", R"({"objects": [{"posiiton": [0, 0, 0]}]})", "/objects/0/posiiton: unknown key"},
        {"missing template", R"({"objects": [{"template": "Ghost"}]})",
         "/objects/0/template: no template 'Ghost'"},
        {"template cycle", R"({"objects": [{"template": "Ping"}]})", "template cycle: Ping -> Pong -> Ping"},
        {"escaping template name", R"({"objects": [{"template": "../Bad"}]})", "bad template name '../Bad'"},
        {"bad layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer: expected an integer 0 to 31"},
        {"not an object", R"([1, 2])", "Bad.json: /: the file must hold a JSON object"},
        {"template root copies itself", R"({"objects": [{"template": "Loop"}]})",
         "template cycle: Loop -> Loop"},
        {"template roots copy each other", R"({"objects": [{"template": "RootA"}]})",
         "template cycle: RootA -> RootB -> RootA"},
        {"number beyond a double", "{\"objects\": [\n {\"name\": \"a\",\n  \"position\": [1e400, 0, 0]}]}",
         "Bad.json: line 3, column 16: /objects/0/position/0: number overflow parsing '1e400'"},
        {"number beyond a float", R"({"objects": [{"position": [0, 1e300, 0]}]})",
         "/objects/0/position/1: number 1e+300 out of range"},
        {"float field beyond a float",
         R"({"objects": [{"components": [{"class": "Loot", "fields": {"weight": -1e300}}]}]})",
         "/objects/0/components/0/fields/weight: number -1e+300 out of range"},
        {"template name too long", longName.c_str(), "File name too long"},
        {"JSON nested too deep", deepJson.c_str(),
         "Bad.json: line 1, column 257: nested deeper than 256 levels"},
        {"objects nested too deep", deepObjects.c_str(), "objects nested deeper than 64 levels"},
        {"template chain too long", R"({"objects": [{"template": "Chain0"}]})",
         "templates nested deeper than 16"},
        {"overrides on a plain object", R"({"objects": [{"overrides": []}]})",
         "/objects/0/overrides: only a template copy takes overrides"},
        {"overrides not a list", R"({"objects": [{"template": "Pair", "overrides": {}}]})",
         "/objects/0/overrides: expected an array, found an object"},
        {"override of a missing child",
         R"({"objects": [{"template": "Pair", "overrides": [{"object": "Arm/Hand", "active": false}]}]})",
         "/objects/0/overrides/0/object: the copy of 'Pair' has no child 'Arm/Hand'"},
        {"override of a missing class",
         R"({"objects": [{"template": "Pair", "overrides": [{"object": "Arm", "class": "Loot"}]}]})",
         "/objects/0/overrides/0/class: 'Arm' has no Loot"},
        {"override among several without an index",
         R"({"objects": [{"template": "Pair", "overrides": [{"class": "Loot", "fields": {"coins": 1}}]}]})",
         "/objects/0/overrides/0/class: 'Pair' has 2 of Loot; \"index\" says which"},
        {"override index out of range",
         R"({"objects": [{"template": "Pair", "overrides": [{"class": "Loot", "index": 2}]}]})",
         "/objects/0/overrides/0/index: expected an integer 0 to 1"},
        {"override of an unknown field",
         R"({"objects": [{"template": "Pair", "overrides": [{"class": "Loot", "index": 0, "fields": {"coinz": 1}}]}]})",
         "/objects/0/overrides/0/fields/coinz: unknown field 'coinz' of Loot"},
        {"override with a dangling reference",
         R"({"objects": [{"template": "Pair", "overrides": [{"class": "Loot", "index": 1, "fields": {"target": "#no"}}]}]})",
         "/objects/0/overrides/0/fields/target: dangling reference '#no'"},
        {"override fields without a class",
         R"({"objects": [{"template": "Pair", "overrides": [{"fields": {"coins": 1}}]}]})",
         "/objects/0/overrides/0: 'index', 'enabled' and 'fields' need a 'class'"},
        {"override with an unknown key",
         R"({"objects": [{"template": "Pair", "overrides": [{"klass": "Loot"}]}]})",
         "/objects/0/overrides/0/klass: unknown key 'klass'"},
        {"bad child of a copy", R"({"objects": [{"template": "Pair", "children": [{"layer": 99}]}]})",
         "/objects/0/children/0/layer: expected an integer 0 to 31"},
    };
    // Ping and Pong reach each other through children, while Loop, RootA and RootB do so through
    // the root's own "template" key. Both routes must be caught, and the message ends with the
    // name that came round again.
    write("templates/Ping.json", R"({"children": [{"template": "Pong"}]})");
    write("templates/Pong.json", R"({"children": [{"template": "Ping"}]})");
    // Made for the override cases: two Loots on the root, so leaving out the index is ambiguous
    // and only 0 and 1 are valid, and a child Arm without any Loot.
    write("templates/Pair.json", R"({"name": "Pair", "components": [{"class": "Loot"}, {"class": "Loot"}],
        "children": [{"name": "Arm"}]})");
    write("templates/Loop.json", R"({"template": "Loop"})");
    write("templates/RootA.json", R"({"template": "RootB"})");
    write("templates/RootB.json", R"({"template": "RootA"})");
    // Chain0 to Chain19 each hold a copy of the next. Chain20 is never written, but the limit of
    // 16 is reached before it is looked for, so the depth is reported and not a missing template.
    for (int i = 0; i < 20; ++i)
        write("templates/Chain" + std::to_string(i) + ".json",
              R"({"children": [{"template": "Chain)" + std::to_string(i + 1) + R"("}]})");
    for (const BadCase& c : cases) {
        // Every case reuses the same file name, so the message can be checked for it in one place,
        // also in the cases where the trouble lies in a template file.
        write("Bad.json", c.text);
        std::string err;
        auto scene = load("Bad", err);
        // Expectations rather than assertions, so one failing case does not hide the rest of the
        // table; the case's name in the output tells which it was.
        EXPECT_FALSE(scene) << c.name;
        EXPECT_NE(err.find("Bad.json"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.name << ": " << err;
        // The parser and the system supply part of some messages, and neither may bring in a line
        // break.
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.name << ": one line: " << err;
    }
    // A scene name longer than a file name may be is refused, not thrown.
    std::string err;
    EXPECT_FALSE(load(std::string(300, 'S'), err));
    EXPECT_NE(err.find("no scene 'SSS"), std::string::npos) << err;
    EXPECT_NE(err.find("File name too long"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, ARefusedSceneLeavesTheRunningSceneInPlace) {
    write("Good.json", R"({"objects": [{"name": "Keeper", "components": [{"class": "Loot"}]}]})");
    write("Broken.json", R"({"objects": [{"components": [{"class": "Nope"}]}]})");
    ASSERT_TRUE(Engine::loadSceneNow("Good"));
    // Only asks for the change; the file is read during the frame that follows. There is no error
    // string to fill on this route, so the reason is looked for in the log.
    Engine::loadScene("Broken");
    Engine::frame();
    ASSERT_TRUE(Engine::scene());
    EXPECT_EQ(Engine::scene()->name(), "Good");
    EXPECT_TRUE(Engine::scene()->find("Keeper"));
    EXPECT_TRUE(Log::contains("Broken.json: /objects/0/components/0/class: unknown class 'Nope'"));
    std::string err;
    // This name is refused for its form, before the question of whether such a file exists. A
    // well-formed name without a file gets the other message, checked below.
    EXPECT_FALSE(Engine::loadSceneNow("../etc/passwd", &err));
    EXPECT_NE(err.find("bad scene name"), std::string::npos);
    EXPECT_FALSE(Engine::loadSceneNow("Missing", &err));
    EXPECT_NE(err.find("no scene 'Missing'"), std::string::npos);
}

TEST_F(SceneLoaderTest, SceneChangeRunsTheOldScenesDestructionHooksFirst) {
    write("A.json", R"({"objects": [{"name": "InA"}]})");
    write("B.json", R"({"objects": [{"name": "InB"}]})");
    ASSERT_TRUE(Engine::loadSceneNow("A"));
    // A handle and not a raw pointer, because the object is destroyed with its scene: the handle
    // then turns empty and can still be tested, where a pointer would be left dangling.
    Handle<Object> inA(Engine::scene()->find("InA"));
    Engine::loadScene("B");
    EXPECT_EQ(Engine::scene()->name(), "A") << "the change waits for the frame's end";
    Engine::frame();
    EXPECT_EQ(Engine::scene()->name(), "B");
    EXPECT_FALSE(inA);
    EXPECT_TRUE(Engine::scene()->find("InB"));
}

TEST_F(SceneLoaderTest, KeptParsedFilesAreBuiltAnewAndNeverStale) {
    // The setting is static and outlives this test's scenes, so the last line puts it back to 0
    // for the tests that follow.
    SceneLoader::keepParsed(2);
    write("templates/Coin.json",
          R"({"name": "Coin", "components": [{"class": "Loot", "fields": {"coins": 5}}]})");
    write("Keep.json",
          R"({"objects": [{"name": "One", "components": [{"class": "Loot", "fields": {"coins": 1}}]},
        {"template": "Coin", "name": "C"}]})");
    std::string err;
    auto first = load("Keep", err);
    ASSERT_TRUE(first) << err;
    // Changes only the scene already built. If the kept data were shared with it, the next load
    // would show 99 where the file says 1.
    first->find("One", true)->getComponent<Loot>()->coins = 99;
    // Loaded again unchanged: a scene of its own, as the file says, not as the last one was left.
    auto again = load("Keep", err);
    ASSERT_TRUE(again) << err;
    EXPECT_EQ(again->find("One", true)->getComponent<Loot>()->coins, 1);
    EXPECT_EQ(again->find("C", true)->getComponent<Loot>()->coins, 5);
    // Rewritten at once with text of the same length: read as it is now.
    write("Keep.json",
          R"({"objects": [{"name": "Two", "components": [{"class": "Loot", "fields": {"coins": 2}}]},
        {"template": "Coin", "name": "C"}]})");
    // The template is rewritten as well: its 5 was kept from the earlier loads, and the new scene
    // must show 6.
    write("templates/Coin.json",
          R"({"name": "Coin", "components": [{"class": "Loot", "fields": {"coins": 6}}]})");
    auto changed = load("Keep", err);
    ASSERT_TRUE(changed) << err;
    EXPECT_TRUE(changed->find("Two", true));
    EXPECT_FALSE(changed->find("One", true));
    EXPECT_EQ(changed->find("C", true)->getComponent<Loot>()->coins, 6);
    // The last good parse of this file must not stand in for it now that it is broken: the load
    // has to fail with the parser's message.
    write("Keep.json", R"({"objects": [)");
    EXPECT_FALSE(load("Keep", err));
    EXPECT_NE(err.find("Keep.json: line 1"), std::string::npos) << err;
    SceneLoader::keepParsed(0);
}
