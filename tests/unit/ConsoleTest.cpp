// The console's commands on a scene built in code: answers, clear errors for every kind of bad input, and
// the hooks other parts plug their commands and logs into.
#include "platform/console/Console.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Time.h"

using namespace sky;

namespace {

// Sends command lines to a Console and checks each Reply, both its ok flag and its text. Two small
// components with reflected fields and methods give the commands something to read, set and call,
// and the fixture places them in a scene with /A, /A/Empty, /B and the inactive /Off. The console
// is started before the scene is set, and one frame runs before a test begins. A pointer to the
// probe stays at hand, so a test can compare an answer with what happened to the object. The tests
// at the end use a console of their own, to follow its data folder and a save that fails.
class ConsoleProbe : public Component {
    SKY_COMPONENT(ConsoleProbe, Component)
  public:
    // The starting values of these fields are written into the tables below, as in "found 10" or
    // [1, 2]; a change here must be made there too.
    int hp = 10;
    float speed = 1;
    std::string title = "probe";
    // Empty until aim is called. The first none answer and the "target is none" error depend on
    // that.
    Handle<Object> target;
    std::vector<int> items{1, 2};
    int pings = 0;
    // The strings are the names that paths and calls use, and their order shows: the error for an
    // unknown field lists enabled, hp, speed in that order.
    static void reflect(Reflector<ConsoleProbe>& r) {
        r.field("hp", &ConsoleProbe::hp)
            .field("speed", &ConsoleProbe::speed)
            .field("title", &ConsoleProbe::title)
            .field("target", &ConsoleProbe::target)
            .field("items", &ConsoleProbe::items)
            .field("pings", &ConsoleProbe::pings)
            .method("heal", &ConsoleProbe::heal)
            .method("ping", &ConsoleProbe::ping)
            .method("aim", &ConsoleProbe::aim);
    }
    // What a method returns becomes the answer, so heal(5) on 10 answers 15. A void method such as
    // ping answers with empty text.
    int heal(int n) { return hp += n; }
    void ping() { ++pings; }
    // Takes a reference, so there has to be an object: none and an unknown id are both refused
    // with "expected an object, found none" before the method runs.
    void aim(Object& o) { target = &o; }
};
SKY_REGISTER(ConsoleProbe)

class ConsoleTwin : public Component {
    SKY_COMPONENT(ConsoleTwin, Component)
  public:
    int clicks = 0;
    static void reflect(Reflector<ConsoleTwin>& r) {
        r.field("clicks", &ConsoleTwin::clicks).method("click", &ConsoleTwin::click);
    }
    void click() { ++clicks; }
};
SKY_REGISTER(ConsoleTwin)

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // The log is static and not part of the console, so lines from an earlier test would still
        // be there for expect log to find.
        Log::clear();
        console_ = std::make_unique<Console>(Console::Config{});
        // Comes before setScene because no scene is loaded after a start, as the restart test
        // shows.
        console_->start();
        Engine::setScene(std::make_unique<Scene>("code"));
        Scene& s = *Engine::scene();
        Object* a = s.createObject("A");
        probe_ = a->addComponent<ConsoleProbe>();
        // An object without components, for the "(no components)" error, and a child of A, for the
        // refusal to put A below itself.
        s.createObject("Empty", a);
        Object* b = s.createObject("B");
        b->addComponent<ConsoleTwin>();
        // The second ConsoleTwin makes the bare class name ambiguous. It sits on an inactive
        // object and still counts, so ConsoleTwin.count answers 2.
        Object* off = s.createObject("Off");
        off->addComponent<ConsoleTwin>();
        off->setActive(false);
        // This one frame is why get time.frame answers 1.
        Engine::frame();
    }
    // Destroying the console also stops the engine, as ConsoleDataTest checks, so probe_ must not
    // be used afterwards.
    void TearDown() override { console_.reset(); }

    Console::Reply run(const std::string& line) { return console_->execute(line); }

    std::unique_ptr<Console> console_;
    // Borrowed from the object it was added to. It must not be used once a test has replaced the
    // scene, for example by restart.
    ConsoleProbe* probe_ = nullptr;
};

TEST_F(ConsoleTest, AnswersGetCallAndEcho) {
    // The rows share one scene and run in order. hp is read as 10 before heal(5) makes it 15, and
    // target is none until aim(/B), after which the same get answers /B. A blank line and a
    // comment succeed with an empty answer.
    const std::pair<const char*, const char*> cases[] = {
        {"get ConsoleProbe.hp", "10"},
        {"get ConsoleProbe.speed", "1.0"},
        {"get ConsoleProbe.title", "\"probe\""},
        {"get ConsoleProbe.items", "[1, 2]"},
        {"get ConsoleProbe", "ConsoleProbe on /A"},
        {"get /A/Empty", "/A/Empty"},
        {"get ConsoleTwin.count", "2"},
        {"get ConsoleProbe.target", "none"},
        {"call ConsoleProbe.heal(5)", "15"},
        {"call ConsoleProbe.ping()", ""},
        {"call /A.aim(/B)", ""},
        {"get ConsoleProbe.target", "/B"},
        {"echo  Reward Given: 200 Coins! ", "Reward Given: 200 Coins!"},
        {"", ""},
        {"# a comment", ""},
        {"get time.frame", "1"},
        {"get scene.name", "\"code\""},
    };
    for (const auto& [line, want] : cases) {
        Console::Reply r = run(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.text;
        EXPECT_EQ(r.text, want) << line;
    }
    // The empty answer to ping() would not show that the method ran; the counter does.
    EXPECT_EQ(probe_->pings, 1);
}

struct Bad {
    const char* line;
    const char* error;  // part of the message
};

TEST_F(ConsoleTest, EveryBadInputIsAClearErrorAndTheGameGoesOn) {
    // The messages point at the exact spot: in items = [1, "a"] the fault is at [1], the second
    // element counted from 0. 5000000000 is a good integer literal but more than the 2147483647 a
    // 32-bit int can hold. Without +- the comparison ~= allows 0.0001, and speed 1.0 misses 2 +-
    // 0.5 because it is 1 away. wait 1e12 is refused for the number of frames it would take.
    const Bad cases[] = {
        {"bogus", "unknown command 'bogus'"},
        {"get", "usage: get PATH"},
        {"get Nope.x", "unknown name 'Nope'"},
        {"get ConsoleProbe.nope", "ConsoleProbe on /A has no field 'nope' (enabled, hp, speed"},
        {"get ConsoleProbe.heal", "is a method"},
        {"get ConsoleTwin", "the scene has 2 ConsoleTwin components: name one as ConsoleTwin[i]"},
        {"get ConsoleTwin[2]", "ConsoleTwin[2]: the scene has 2 ConsoleTwin components"},
        {"get ConsoleProbe.items[5]", "index 5 out of range (length 2)"},
        {"get ConsoleProbe.hp.x", "nothing below an integer (10)"},
        {"get ConsoleProbe.title.x", "a string has .length only"},
        {"get ConsoleProbe.target.name", "ConsoleProbe.target is none"},
        {"get #nope.active", "no object or component with id 'nope'"},
        {"get /Nope.active", "no object at /Nope"},
        {"get /A.nope", "/A has no property, component or field 'nope' (components: ConsoleProbe)"},
        {"get /A.ConsoleTwin", "/A has no ConsoleTwin"},
        {"get /A.components(Nope)", "unknown component class 'Nope'"},
        {"get /A[0]", "use child[i]"},
        {"get /A.anim", "Animator"},
        {"get /A.params.x", "/A has no component with parameters"},
        {"get time", "time.game, time.unscaled"},
        {"get time.nope", "unknown clock time.nope"},
        {"get scene.nope", "scene.name"},
        {"get prefs", "prefs.KEY"},
        {"get Counter[", "bad path"},
        {"set ConsoleProbe.hp = \"x\"", "ConsoleProbe.hp: expected an integer, found a string"},
        {"set ConsoleProbe.hp = 1.5", "expected an integer, found a float"},
        {"set ConsoleProbe.hp = 5000000000", "out of range"},
        {"set ConsoleProbe.hp = tru", "bad value 'tru'"},
        {"set ConsoleProbe.hp = 1.2.3", "bad number '1.2.3'"},
        {"set ConsoleProbe.hp", "usage: set PATH = VALUE"},
        {"set ConsoleProbe.hp =", "usage: set PATH = VALUE"},
        {"set ConsoleProbe.items = [1, \"a\"]", "[1]: expected an integer, found a string"},
        {"set ConsoleProbe.target = 3", "expected an object, found an integer"},
        {"set /A.activeInHierarchy = true", "/A.activeInHierarchy is read-only"},
        {"set /A.active = 1", "expected true or false, found an integer"},
        {"set /A.layer = 40", "a layer is 0 to 31"},
        {"set /A.position = (1, 2)", "expected a 3-vector, found a 2-vector"},
        {"set /A.parent = /A/Empty", "cannot go below itself"},
        {"set time.scale = -1", "the time scale is 0 or more"},
        {"set time.frame = 3", "read-only"},
        {"set prefs.x = 1", "prefs.set KEY VALUE"},
        {"call ConsoleProbe.heal()", "heal(int) takes one argument, found 0"},
        {"call ConsoleProbe.heal(\"x\")", "heal(int): expected an integer, found a string"},
        {"call ConsoleProbe.heal(1, 2)", "takes one argument, found 2"},
        {"call ConsoleProbe.ping(1)", "ping() takes no argument, found 1"},
        {"call ConsoleProbe.fly()", "ConsoleProbe on /A has no method 'fly'"},
        {"call ConsoleProbe.aim(none)", "expected an object, found none"},
        {"call ConsoleProbe.aim(#nope)", "expected an object, found none"},
        {"call ConsoleProbe.hp", "expected PATH.METHOD(ARGS)"},
        {"call /A/Empty.fly()", "/A/Empty (no components) has no method 'fly'"},
        {"expect ConsoleProbe.hp == 3", "expected 3, found 10"},
        {"expect ConsoleProbe.hp != 10", "expected != 10, found 10"},
        {"expect ConsoleProbe.hp < 3", "expected < 3, found 10"},
        {"expect ConsoleProbe.hp >= 11", "expected >= 11, found 10"},
        {"expect ConsoleProbe.speed ~= 1.5", "expected 1.5 +- 0.0001, found 1.0"},
        {"expect ConsoleProbe.speed ~= 2 +- 0.5", "expected 2 +- 0.5, found 1.0"},
        {"expect ConsoleProbe.speed ~= 2 +-", "usage: expect PATH ~= VALUE +- TOLERANCE"},
        {"expect ConsoleProbe.title ~= 1", "~= compares numbers or vectors"},
        {"expect ConsoleProbe.title > 1", "> compares numbers, found a string and an integer"},
        {"expect ConsoleProbe.title contains \"x\"", "expected to contain \"x\", found \"probe\""},
        {"expect ConsoleProbe.title !contains \"rob\"", "expected not to contain \"rob\""},
        {"expect ConsoleProbe.hp contains 1", "contains looks in strings, lists and logs"},
        {"expect ConsoleProbe.items contains 3", "expected to contain 3, found [1, 2]"},
        {"expect ConsoleProbe.title == \"x", "unterminated string"},
        {"expect ConsoleProbe.hp", "usage: expect PATH OP VALUE"},
        {"expect ConsoleProbe.hp =~ 3", "unknown comparison '=~'"},
        {"expect log contains \"never written\"", "no line of the log holds \"never written\""},
        {"expect log contains 3", "expected \"TEXT\""},
        {"frames -1", "frames: 0 to 10000000"},
        {"frames x", "bad value 'x'"},
        {"frames 1.5", "expected an integer, found 1.5"},
        {"wait -1", "0 or more"},
        {"wait 1e12", "10 million frames"},
        {"frametime 0", "more than 0"},
        {"load Nowhere", "scene not loaded: no scene 'Nowhere'"},
        {"load", "usage: load SCENE"},
        {"button Jump sideways", "usage: button NAME down|up"},
        {"key Foo down", "unknown key 'Foo'"},
        {"keytap", "usage: keytap KEY"},
        {"axis Horizontal left", "bad value 'left'"},
        {"pointer move 1", "usage: pointer down"},
        {"click /A", "not clickable: /A has no button"},
        {"click /Off", "not clickable: /Off is inactive"},
        {"click /Nope", "no object at /Nope"},
        {"click ConsoleProbe.hp", "names 10, not an object"},
        {"teleport /A", "usage: teleport PATH (X, Y, Z)"},
        {"teleport /A 3", "expected a point (x, y, z) or an object, found 3"},
        {"lookat /Nope (1, 2, 3)", "no object at /Nope"},
        {"prefs.set k (1, 2)", "a preference is an integer or a string, found a 2-vector"},
        {"prefs.set k 5000000000", "fits 32 bits"},
        {"prefs.set k", "usage: prefs.set KEY VALUE"},
        {"random.seed -1", "0 to 4294967295"},
        {"restart now", "usage: restart"},
    };
    for (const auto& c : cases) {
        // A failed check does not stop the loop, so one run shows every row that is wrong.
        Console::Reply r = run(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.text.find(c.error), std::string::npos) << c.line << "\n  got: " << r.text;
    }
    // Nothing was harmed: the scene runs on and its values are as they were.
    EXPECT_TRUE(run("frames 2").ok);
    // Still 10 only if the refused set and heal lines changed nothing, such as hp = 1.5 or heal(1,
    // 2).
    EXPECT_EQ(probe_->hp, 10);
    // The failed load Nowhere must leave the current scene in place.
    EXPECT_EQ(Engine::scene()->name(), "code");
}

TEST_F(ConsoleTest, CommandsOfPartsNotThereYetSaySo) {
    for (const char* line : {"ads.fill rewarded false", "ads.finishRewarded", "ads.clear", "analytics.clear",
                             "clock.set 2026-12-23T10:00:00", "clock.zone +02:00", "clock.advance 3"}) {
        // Cuts the name off at the first space. "ads.clear" has none, so find returns npos and
        // substr keeps the whole text.
        std::string name = std::string(line).substr(0, std::string(line).find(' '));
        if (Console::hasCommand(name)) continue;  // the part has arrived
        Console::Reply r = run(line);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.text.find(name + " is not available yet"), std::string::npos) << r.text;
    }
    for (const char* source : {"ads", "analytics"}) {
        if (Console::hasLogSource(source)) continue;
        Console::Reply r = run(std::string("expect ") + source + " contains \"init\"");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.text.find("log is not available yet"), std::string::npos) << r.text;
    }
    // Registered commands outlast a single console. The next test adds its own screenshot, so if
    // that ran earlier in the same process, the built-in answer checked here would be gone.
    if (!Console::hasCommand("screenshot")) {
        EXPECT_EQ(run("screenshot out.png").text, "screenshot needs a window");
    }
}

TEST_F(ConsoleTest, RegisteredCommandsAndLogsPlugIn) {
    // Static because the functions registered below stay registered after this test returns, and
    // because a lambda without captures can use static locals.
    static std::vector<std::string> lines;
    static std::string seen;
    // Assigned here and not at the declaration: a static is initialised once, so a repeated run in
    // the same process would otherwise begin with the emptied list.
    lines = {"initialize consent=true", "banner.show 1"};
    // The handler gets the text after the command's name with the outer spaces removed:
    // "consoletest.say  hello world " arrives as "hello world". It may run frames itself, here
    // two.
    Console::addCommand("consoletest.say", [](Console& c, std::string_view args) {
        seen = std::string(args);
        c.runFrames(2);
        return Console::Reply::done("said " + seen);
    });
    // The first function hands over the lines, the second empties them. The console answers
    // consoletest.clear from this alone, as used below without a command being added for it.
    Console::addLogSource(
        "consoletest", [] { return lines; }, [] { lines.clear(); });

    int64_t frame = Time::frameCount();
    Console::Reply r = run("consoletest.say  hello world ");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "said hello world");
    // Exactly the two frames the handler ran: executing a line adds none of its own.
    EXPECT_EQ(Time::frameCount(), frame + 2);
    EXPECT_TRUE(Console::hasCommand("consoletest.say"));

    EXPECT_TRUE(run("expect consoletest contains \"banner.show 1\"").ok);
    EXPECT_TRUE(run("expect consoletest !contains \"interstitial\"").ok);
    // Part of a line is enough for a match, so "banner" finds "banner.show 1" and !contains fails.
    // The error has to quote the line that was found.
    r = run("expect consoletest !contains \"banner\"");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("banner.show 1"), std::string::npos) << r.text;
    EXPECT_TRUE(run("consoletest.clear").ok);
    // The clear command reached the list itself, so the text found a few lines above is gone.
    EXPECT_FALSE(run("expect consoletest contains \"banner\"").ok);

    // A registered command replaces the built-in answer of the same name.
    Console::addCommand("screenshot",
                        [](Console&, std::string_view) { return Console::Reply::done("shot"); });
    EXPECT_EQ(run("screenshot a.png").text, "shot");
}

TEST_F(ConsoleTest, GameLogSurvivesRestartAndKill) {
    Log::info("before the restart");
    EXPECT_TRUE(run("restart").ok);
    EXPECT_EQ(Engine::scene(), nullptr) << "no scene is loaded after a start";
    EXPECT_TRUE(run("kill").ok);
    // The line written at the top is still found after two new starts; log.clear below does remove
    // it.
    EXPECT_TRUE(run("expect log contains \"before the restart\"").ok);
    EXPECT_TRUE(run("log.clear").ok);
    EXPECT_FALSE(run("expect log contains \"before the restart\"").ok);
    // No scene was loaded after the kill, so the class name finds no component.
    EXPECT_FALSE(run("get ConsoleProbe").ok);
}

TEST(ConsoleDataTest, KeepsItsOwnDataFolderAndRemovesIt) {
    std::string dir;
    {
        Console c(Console::Config{});
        c.start();
        // Copied out of the console, because the folder is checked again after the block has
        // destroyed it.
        dir = c.config().dataDir;
        ASSERT_FALSE(dir.empty());
        // With an empty Config the console picks a folder of its own, so these tests do not write
        // into the player's real preferences.
        EXPECT_NE(dir, Prefs::defaultDataDir());
        EXPECT_TRUE(c.execute("prefs.set k 3").ok);
        // Shows that the folder was in use, so that its absence after the block means it was
        // removed.
        EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_FALSE(Engine::running());
}

TEST(ConsoleDataTest, APreferenceTheStoreCouldNotSaveFailsTheLine) {
    Console c(Console::Config{});
    c.start();
    Log::setEcho(false);
    // Saved while nothing is in the way, so the store holds 500 when the lock is taken.
    ASSERT_TRUE(c.execute("prefs.set coins 500").ok);
    // Another process holds the store's write lock for as long as the save waits.
    sqlite3* other = nullptr;
    // A second connection plays the part of the other process. SQLite gives the write lock to a
    // connection, so this one shuts out the console's store although both live in the same
    // program.
    ASSERT_EQ(sqlite3_open((c.config().dataDir + "/prefs.db").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for its first write and
    // hold nobody up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Console::Reply r = c.execute("prefs.set coins 600");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("not saved (database is locked)"), std::string::npos) << r.text;
    EXPECT_TRUE(c.execute("expect prefs.coins == 600").ok);  // still what the game reads, and still pending
    // Ends the empty transaction and frees the lock, so the next save can go through.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No preference named other was set; the line is here to cause a save, which must carry the
    // pending 600 along.
    EXPECT_TRUE(c.execute("prefs.delete other").ok);  // the next save writes it
    EXPECT_TRUE(c.execute("kill").ok);
    // After the kill the value has to come from the file. Had the 600 stayed in memory only, the
    // stored 500 would show here.
    EXPECT_TRUE(c.execute("expect prefs.coins == 600").ok);
    // The echo setting is shared by the whole process, so it is switched back on for the tests
    // that follow.
    Log::setEcho(true);
}

}  // namespace
