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

struct Outcome {
    int code = -1;
    std::string out;
};

class ConsoleScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "skyhook-scripttest-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // The testbed on the fixture scenes, quiet; standard output only, standard input from `input`.
    Outcome testbed(const std::string& args, const std::string& input = "") {
        std::string in = write("stdin.txt", input);
        std::string cmd = std::string(SKYHOOK_TESTBED) + " " + args + " --scenes " + SKYHOOK_FIXTURES +
                          "/scenes --quiet < " + in + " 2>/dev/null";
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int status = pclose(p);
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
    Outcome r = testbed("script " + good + " " + broken + " " + typo + " " + (dir_ / "missing.sky").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(broken + ":2: load Broken: scene not loaded: "), std::string::npos) << r.out;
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
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "0\n"
              "error: unknown command 'bogus' (help lists them)\n"
              "3\n"
              "\"hero\"\n"
              "error: expected 1, found 5\n"
              "done\n");
}

TEST_F(ConsoleScriptTest, PlayRunsHeadlessFromTheFirstScene) {
    Outcome r = testbed("--frames 3 --frame-time 0.001");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "no window yet: running headless\n");

    r = testbed("--scene Broken --frames 3");
    EXPECT_EQ(r.code, 1);
}

}  // namespace
