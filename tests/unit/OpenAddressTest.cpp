/*
 * Checks which addresses OpenAddress::open accepts, what it logs and shows for each outcome, and
 * that an accepted address reaches the opener as one unchanged argument. The fixture changes state
 * that belongs to the whole process (PATH, the working folder, the log, the headless flag), so its
 * tests have to run one after another. Openers are separate processes: a test calls waitAll before
 * it reads what they recorded or how they ended. Tests that need a real launch turn headless off
 * first, and TearDown turns it on again.
 */
#include "platform/services/OpenAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A fake xdg-open first on PATH that writes down how it was called, and an empty working folder where any
// command smuggled through would leave its file.
class OpenAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/skyhook-openaddress-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "work");
        calls_ = root_ / "calls";
        fs::create_directories(calls_);
        {
            // One file per call, since openers run side by side. Quoted "$a" only: the script itself
            // must not evaluate what it is given.
            std::ofstream script(root_ / "bin" / "xdg-open");
            script << "#!/bin/sh\n"
                   << "f=$(mktemp '" << calls_.string() << "/call.XXXXXX')\n"
                   << "printf 'argc=%s\\n' \"$#\" >> \"$f\"\n"
                   << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$f\"; done\n"
                   << "printf '%s\\n' '--end--' >> \"$f\"\n";
        }
        // The stream closed with its block, so the script is complete and no longer open for
        // writing when it is run. A file made by ofstream has no execute bit, hence this step.
        fs::permissions(root_ / "bin" / "xdg-open", fs::perms::owner_all);

        const char* path = std::getenv("PATH");
        hadPath_ = path != nullptr;
        // Copied at once, because the setenv in setPath may invalidate the pointer getenv gave.
        // hadPath_ keeps an unset PATH apart from an empty one, so that TearDown can restore
        // either.
        if (path) oldPath_ = path;
        // The old PATH stays behind the fake folder because the script itself needs mktemp from
        // it.
        setPath((root_ / "bin").string() + ":" + oldPath_);
        oldCwd_ = fs::current_path();
        fs::current_path(root_ / "work");
        Log::clear();
    }

    void TearDown() override {
        // Openers may still be writing below root_, so they are waited for before the folder is
        // removed.
        OpenAddress::waitAll();
        OpenAddress::setHeadless(true);
        // Steps out of the work folder before remove_all deletes it, or the process would be left
        // in a folder that is gone.
        fs::current_path(oldCwd_);
        if (hadPath_)
            setenv("PATH", oldPath_.c_str(), 1);
        else
            unsetenv("PATH");
        fs::remove_all(root_);
    }

    static void setPath(const std::string& p) { setenv("PATH", p.c_str(), 1); }

    // Each call's arguments as the fake opener received them, in sorted order.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& entry : fs::directory_iterator(calls_)) {
            std::ifstream in(entry.path());
            std::vector<std::string> args;
            std::string line;
            bool ended = false;
            while (std::getline(in, line)) {
                if (line == "--end--")
                    ended = true;
                else
                    args.push_back(line);
            }
            EXPECT_TRUE(ended) << "unfinished call in " << entry.path();
            out.push_back(args);
        }
        // Openers finish in no fixed order and a directory listing has none either. With equal
        // argc lines the address decides the order, which lets a test sort its own list and
        // compare index by index.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_, calls_, oldCwd_;
    std::string oldPath_;
    bool hadPath_ = false;
};

// Two things are checked apart: the answer of open for every address, then the recorded arguments
// against the accepted ones. A shell anywhere on the way would expand ${IFS} or $(...), and the
// recorded text would no longer match.
TEST_F(OpenAddressTest, HostileAddressesNeverReachAShell) {
    OpenAddress::setHeadless(false);
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"$(touch x)", false},
        {"http://a/$(touch pwned)", false},      // the space refuses it
        {"http://a/$(touch${IFS}pwned)", true},  // all printable, so valid: must arrive literally
        {"`touch bq`", false},
        {"http://a/`touch bq2`", false},
        {"; touch semi", false},
        {"http://a/;touch${IFS}semi2", true},
        {"http://a/\ntouch nl", false},
        {"http://a/\rb", false},
        {"-http://x", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://Example.com/ok?a=1&b=2", true},
        {"http://example.com/a b", false},
        {"http://a/'$(touch q)'", false},
        {"http://a/\"q\"", false},
        {"http://a/\\b", false},
        {"https://example.com", true},
        {"http://", false},
        {"", false},
        {std::string("http://a/\0b", 11), false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(OpenAddress::open(c.url), c.accepted) << c.url;
        if (c.accepted) expected.push_back(c.url);
    }
    OpenAddress::waitAll();
    std::sort(expected.begin(), expected.end());

    auto got = calls();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Two lines, the argc line and one argument. It is an ASSERT because the next lines index
        // both.
        ASSERT_EQ(got[i].size(), 2u);
        EXPECT_EQ(got[i][0], "argc=1");
        EXPECT_EQ(got[i][1], expected[i]);
    }
    EXPECT_TRUE(fs::is_empty(root_ / "work")) << "a command ran in the working folder";
    // The distance counts the entries of bin, where the fake opener has to be the single one.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "bin"), fs::directory_iterator()), 1);
}

TEST_F(OpenAddressTest, RefusalsNameTheReasonAndNeverPrintControlCharacters) {
    struct Case {
        std::string url, reason;
    };
    const std::vector<Case> cases = {
        {"ftp://example.com", "not an http or https address"},
        {"http://a b", "space at character 9"},
        {"http://a/\x1b[2Jb", "control character at character 10"},
        {"http://a/\x7f", "control character"},
        {"http://\xc3\xa4.example", "non-ASCII byte"},
        {"http://a/'", "quote"},
        {"http://a/`", "quote"},
        {"http://a/\\", "backslash"},
        {"https:///path", "no host"},
        {"", "empty address"},
        {"http://a/" + std::string(9000, 'x'), "longer than"},
    };
    for (const Case& c : cases) {
        Log::clear();
        EXPECT_FALSE(OpenAddress::open(c.url));
        ASSERT_EQ(Log::lines().size(), 1u);
        const std::string& line = Log::lines()[0];
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(line.rfind("open-address refused: " + c.reason, 0), 0u) << line;
        for (unsigned char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte in: " << line;
        // Holds for the address of 9009 characters as well, so a refusal cannot echo an address of
        // that length in full.
        EXPECT_LT(line.size(), 300u);
    }
    Log::clear();
    OpenAddress::open("http://a/\nb");
    // The newline byte has to appear as the four characters \x0a; the b after them is the
    // address's own.
    EXPECT_TRUE(Log::contains("http://a/\\x0ab"));
}

TEST_F(OpenAddressTest, HeadlessOnlyLogs) {
    // True in any test order, since TearDown sets headless back on.
    ASSERT_TRUE(OpenAddress::headless());  // the default
    EXPECT_TRUE(OpenAddress::open("https://example.com/x"));
    EXPECT_TRUE(Log::contains("open-address: https://example.com/x"));
    EXPECT_FALSE(OpenAddress::open("file:///etc/passwd"));  // refused all the same
    // Gives an opener started by mistake the time to leave its record before the folder is
    // checked.
    OpenAddress::waitAll();
    EXPECT_TRUE(fs::is_empty(calls_));
}

TEST_F(OpenAddressTest, MissingOpenerIsReportedNotFatal) {
    fs::create_directories(root_ / "empty");
    // PATH becomes this empty folder alone, so an xdg-open installed on the machine cannot be
    // found either.
    setPath((root_ / "empty").string());
    OpenAddress::setHeadless(false);
    EXPECT_FALSE(OpenAddress::open("https://example.com"));
    EXPECT_TRUE(Log::contains("open-address failed: cannot start xdg-open"));
}

TEST_F(OpenAddressTest, FailingOpenerIsLoggedWhenReaped) {
    {
        // Truncating rewrites the existing file and keeps its permissions, so the script stays
        // executable.
        std::ofstream script(root_ / "bin" / "xdg-open", std::ios::trunc);
        script << "#!/bin/sh\nexit 3\n";
    }
    OpenAddress::setHeadless(false);
    // Starting worked, so open reports success; the exit status is known only once waitAll has
    // reaped the process.
    EXPECT_TRUE(OpenAddress::open("https://example.com"));
    OpenAddress::waitAll();
    EXPECT_TRUE(Log::contains("xdg-open"));
    EXPECT_TRUE(Log::contains("exited with 3"));
}

// What the player is told about each address, as the window shows it: one new notice per outcome.
TEST_F(OpenAddressTest, EachOutcomeLeavesANoticeInWords) {
    {
        // Written under another name so that the "opened" case below still finds the working
        // opener.
        std::ofstream script(root_ / "bin" / "failing-open", std::ios::trunc);
        script << "#!/bin/sh\nexit 3\n";
    }
    struct Case {
        const char* what;
        bool headless;
        const char* url;
        const char* says;
    } cases[] = {
        {"headless", true, "https://example.com/rate", "Would open https://example.com/rate (no window"},
        {"refused", false, "ftp://example.com", "Not opened: not an http or https address"},
        {"opened", false, "https://example.com/more", "Opening https://example.com/more in your browser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAddress::setHeadless(c.headless);
        // Compared with the value just before the call, so notices left by earlier calls don't
        // matter.
        const uint64_t before = OpenAddress::notice().serial;
        OpenAddress::open(c.url);
        EXPECT_EQ(OpenAddress::notice().serial, before + 1);
        EXPECT_EQ(OpenAddress::notice().text.rfind(c.says, 0), 0u) << OpenAddress::notice().text;
    }
    // An opener that fails afterwards: the notice says no browser came.
    fs::rename(root_ / "bin" / "failing-open", root_ / "bin" / "xdg-open");
    // The rename put a file without the execute bit in the place of the executable one.
    fs::permissions(root_ / "bin" / "xdg-open", fs::perms::owner_all);
    OpenAddress::open("https://example.com/policy");
    OpenAddress::waitAll();
    EXPECT_EQ(OpenAddress::notice().text.rfind("No browser opened https://example.com/policy", 0), 0u)
        << OpenAddress::notice().text;
}

}  // namespace
}  // namespace sky
