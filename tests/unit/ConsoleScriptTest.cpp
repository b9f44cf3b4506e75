// The program's command line: `script` reports FILE:LINE and the exit code, each script starts fresh,
// `console` answers line by line, and play runs headless.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the built testbed program through the shell and judges it from outside, by its exit code
// and what it prints. Each test gets a temporary folder; write puts scripts and the standard input
// there, and testbed builds the command line, waits for the program to end and returns an Outcome.
// The tests cover running scripts, answering console lines, play without a window, refused options
// and the default data folder. Since testbed blocks until the program is done, runs that could go
// on without end get a timeout in front.
struct Outcome {
    // Stays -1 if popen fails. Exit codes are not negative, so this cannot pass for a real one.
    int code = -1;
    std::string out;
};

class ConsoleScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "skyhook-scripttest-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
        // tmpl holds the real folder name only after this call, which is why dir_ is set below it.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Creates or replaces a file under the test's folder and returns its full path. The stream is
    // a temporary that closes at the end of its statement, so the text is in the file before a
    // program is started to read it.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // The testbed on the fixture scenes, quiet; standard output only, standard input from `input`.
    // `prefix` goes before the program (env settings, timeout); `withErrors` keeps standard error too.
    Outcome testbed(const std::string& args, const std::string& input = "", bool withErrors = false,
                    const std::string& prefix = "") {
        // Input comes from a file even when it is empty, so the program meets the end of its input
        // and does not wait for a terminal. The same stdin.txt is rewritten by each call, which
        // works because the previous program has already ended.
        std::string in = write("stdin.txt", input);
        // The shell splits this line at spaces, so args may hold several options at once, and
        // paths placed in it must have no spaces. prefix needs its own trailing space.
        std::string cmd = prefix + std::string(SKYHOOK_TESTBED) + " " + args + " --scenes " +
                          SKYHOOK_FIXTURES + "/scenes --quiet < " + in +
                          (withErrors ? " 2>&1" : " 2>/dev/null");
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // The loop has read the pipe to its end, so this only has to wait for the exit. Closing
        // earlier could stop a program that is still printing.
        int status = pclose(p);
        // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256.
        // An end by signal has no exit code and becomes -1, which fails the checks for 0 and for
        // 1.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    fs::path dir_;
};

TEST_F(ConsoleScriptTest, FailingScriptNamesFileLineCommandAndStops) {
    std::string bad = write("bad.sky",
                            "# a comment\n"
                            "load Basics\n"
                            "echo before\n"
                            "expect Counter.value == 6\n"
                            "echo never printed\n");
    Outcome r = testbed("script " + bad);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("before\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(bad + ":4: expect Counter.value == 6: expected 6, found 5\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("never printed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 passed, 1 failed\n"), std::string::npos) << r.out;
}

TEST_F(ConsoleScriptTest, ErrorsFailTooAndEveryScriptIsCounted) {
    std::string good = write("good.sky", "load Basics\nexpect scene.name == \"Basics\"\n");
    std::string broken = write("broken.sky", "load Basics\nload Broken\n");
    std::string typo = write("typo.sky", "frames 1\nexpectt time.frame == 1\n");
    // One script passes and three fail in different ways: a scene that does not load, a mistyped
    // command and a file that is not there. A failure ends its own script but not the run, so the
    // count comes to 1 passed, 3 failed.
    Outcome r = testbed("script " + good + " " + broken + " " + typo + " " + (dir_ / "missing.sky").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(broken + ":2: load Broken: scene not loaded: "), std::string::npos) << r.out;
    // The reason names the place inside the scene file, counted from 0: objects/1 is the second
    // object.
    EXPECT_NE(r.out.find("Broken.json: /objects/1/components/0/fields/value: expected an integer"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(typo + ":2: expectt time.frame == 1: unknown command 'expectt'"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("missing.sky: cannot be read"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 passed, 3 failed\n"), std::string::npos) << r.out;
}

TEST_F(ConsoleScriptTest, EachScriptStartsFreshWithItsOwnDataAndLog) {
    std::string first = write("first.sky",
                              "prefs.set coins 5\n"
                              "load Basics\n"
                              "set TestSettings.level = 7\n"
                              "frametime 0.5\n"
                              "expect log contains \"Counter hero start\"\n");
    // Checks that what first.sky changed is back at its start, so the order of the two on the
    // command line matters. Two frames of 1/60 second make 0.0333; with the frame time of 0.5 left
    // over they would make 1.
    std::string second = write("second.sky",
                               "expect prefs.coins == none\n"
                               "expect TestSettings.level == 1\n"
                               "expect log !contains \"Counter hero start\"\n"
                               "frames 2\n"
                               "expect time.unscaled ~= 0.0333333\n");
    Outcome r = testbed("script " + first + " " + second);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("2 passed, 0 failed\n"), std::string::npos) << r.out;
}

TEST_F(ConsoleScriptTest, GivenDataFolderIsSharedAndKept) {
    // Not created here: the program has to make the folder itself. With --data-dir the second
    // script sees the 5 saved by the first, the reverse of the test above, and the store is still
    // there after the run.
    fs::path data = dir_ / "data";
    std::string first = write("first.sky", "prefs.set coins 5\n");
    std::string second = write("second.sky", "expect prefs.coins == 5\n");
    Outcome r = testbed("script " + first + " " + second + " --data-dir " + data.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::exists(data / "prefs.db"));
}

TEST_F(ConsoleScriptTest, ConsoleAnswersEachLineAndGoesOnAfterErrors) {
    Outcome r = testbed("console",
                        "get time.frame\n"
                        "bogus\n"
                        "load Basics\n"
                        "frames 2\n"
                        "get time.frame\n"
                        "get Counter.label\n"
                        "expect Counter.value == 1\n"
                        "echo done\n");
    // Two of the lines fail, yet the code is 0: here an error is one more answer, where script
    // would stop and exit with 1.
    EXPECT_EQ(r.code, 0);
    // Matched as a whole, so load and frames must print nothing. The frame count goes from 0 to 3
    // because load takes one frame and frames 2 adds two.
    EXPECT_EQ(r.out,
              "0\n"
              "error: unknown command 'bogus' (help lists them)\n"
              "3\n"
              "\"hero\"\n"
              "error: expected 1, found 5\n"
              "done\n");
}

TEST_F(ConsoleScriptTest, PlayRunsHeadlessFromTheFirstScene) {
    // --frames lets play end by itself, as there is no quit here.
    Outcome r = testbed("--frames 3 --frame-time 0.001");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "no window yet: running headless\n");

    r = testbed("--scene Broken --frames 3");
    EXPECT_EQ(r.code, 1);
}

// Bad numbers and option pairs are refused in plain words, with a short message and a failing exit.
TEST_F(ConsoleScriptTest, CommandLineRefusesWhatItCannotDoInPlainWords) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames -1", "-1 is not a whole number from 0 to 1000000000000 (frames)"},
        {"--frames 2.5", "2.5 is not a whole number"},
        {"--frame-time nan", "nan is not a number from 1e-06 to 10 (seconds)"},
        {"--frame-time inf", "inf is not a number"},
        {"--after -3", "-3 is not a number from 0 to 3600 (seconds)"},
        {"--headless --screenshot shot.png --frames 1", "--screenshot needs the window"},
        {"--screenshot shot.png --frames 1", "--screenshot needs the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Standard error is kept because a refusal may be printed there, and testbed drops it
        // otherwise.
        Outcome r = testbed(c.args, "", true);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_LT(r.out.size(), 300u) << "a short message, not a wall of digits";
    }
    // The load's error said once, even though the log is quiet.
    Outcome r = testbed("--scene Nowhere --frames 1", "", true);
    EXPECT_EQ(r.code, 1);
    size_t said = 0;
    // Counts the hits by searching again from one character past the last one, until find returns
    // npos.
    for (size_t at = r.out.find("scene not loaded"); at != std::string::npos;
         at = r.out.find("scene not loaded", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.out;
}

// Headless play says how it stops, runs console lines from standard input with --commands, and ends on
// `quit` or at the end of the input, running the quit steps either way.
TEST_F(ConsoleScriptTest, HeadlessPlayEndsOnQuitAndAtTheEndOfInput) {
    Outcome r = testbed("--frames 2", "", true);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Ctrl+C stops"), std::string::npos) << r.out;

    // There is no --frames here, so quit has to end the run. If it did not, timeout would stop the
    // program after 60 seconds and return 124, which the check for 0 catches.
    r = testbed("--commands --scene Basics", "get scene.name\nquit\necho never\n", false, "timeout 60 ");
    EXPECT_EQ(r.code, 0) << "ended on quit, not by the timeout";
    EXPECT_NE(r.out.find("\"Basics\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("never"), std::string::npos) << r.out;

    // No quit this time: the end of the input must end the run, and the unknown command before it
    // does not change the exit code.
    r = testbed("--commands", "frames 3\nget time.frame\nbogus\n", false, "timeout 60 ");
    EXPECT_EQ(r.code, 0) << "ended with its input";
    EXPECT_NE(r.out.find("error: unknown command 'bogus'"), std::string::npos) << r.out;
}

// A folder of scripts runs the scripts in it; an empty one is a failure, never "1 passed".
TEST_F(ConsoleScriptTest, ScriptFolderRunsItsScriptsAndAnEmptyOneFails) {
    // Made first because an output stream does not create missing folders, and write is given
    // names below suite.
    fs::create_directories(dir_ / "suite");
    fs::create_directories(dir_ / "empty");
    write("suite/a.sky", "load Basics\n");
    write("suite/b.sky", "expect time.frame == 99\n");
    // If this were run as a script, its text would be an unknown command and the count would show
    // a second failure.
    write("suite/notes.txt", "not a script\n");
    Outcome r = testbed("script " + (dir_ / "suite").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("b.sky:1: expect time.frame == 99"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 passed, 1 failed\n"), std::string::npos) << r.out;

    r = testbed("script " + (dir_ / "empty").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("empty: a folder, not a script"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 passed, 1 failed\n"), std::string::npos) << r.out;
}

// Without HOME and XDG_DATA_HOME the player's data still goes to a fixed place, never the working folder.
TEST_F(ConsoleScriptTest, DataFolderIsNeverRelative) {
    // The first prefix removes both variables; the second leaves HOME set but empty and makes
    // XDG_DATA_HOME relative. Both must still lead to a full path.
    for (const char* env : {"env -u HOME -u XDG_DATA_HOME ", "env HOME= XDG_DATA_HOME=relative/dir "}) {
        SCOPED_TRACE(env);
        Outcome r = testbed("--help", "", false, env);
        EXPECT_EQ(r.code, 0);
        // The help prints the default folder, so the choice can be checked without starting play.
        // The slash right after "default: " shows that the path is absolute.
        EXPECT_NE(r.out.find("(play default: /"), std::string::npos) << r.out;
    }
}

}  // namespace
