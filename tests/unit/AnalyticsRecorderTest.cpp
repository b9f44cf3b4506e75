/*
 * Drives the recorder through its static functions and checks two stores: the line log in memory,
 * and a SQLite file that is used when a data folder is set. Events pass through only between
 * initialize() and the end of a run, and the folder is set before initialize(), which opens or
 * creates the file. A reset ends the run and leaves the stored rows in place, so a later run
 * appends to them. The recorder, the log and the device clock are shared by the whole process, so
 * the fixture puts them back around each test.
 */
#include "platform/services/AnalyticsRecorder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/services/DeviceClock.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using A = AnalyticsRecorder;
using Lines = std::vector<std::string>;

// Gives each test an idle recorder, empty logs and a fresh temporary folder. The data folder
// starts unset, so a test that wants a database has to call setDataDir(dir_) itself.
class AnalyticsRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        A::reset();
        A::clearLog();
        A::setDataDir("");
        // mkdtemp replaces the X characters in place and creates the folder, so the path must be a
        // writable string that ends in them.
        std::string tmpl = (fs::temp_directory_path() / "skyhook-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // The run is ended before the folder is deleted, so no recording is active on a database
        // whose file goes away.
        A::reset();
        A::clearLog();
        A::setDataDir("");
        DeviceClock::reset();
        Log::setEcho(true);
        // The error_code overload reports a failed delete here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string db() const { return dir_ + "/analytics.db"; }
    // Counts log lines that contain the text. A line that holds it twice still counts once.
    static int countLog(const std::string& text) {
        const auto& l = Log::lines();
        return static_cast<int>(
            std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != s.npos; }));
    }
    // Files set aside beside the database.
    std::vector<fs::path> asides() const {
        std::vector<fs::path> out;
        // rfind with position 0 can match only at the start of the name, so this is a prefix test
        // and the live analytics.db is left out.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    std::string dir_;
};

// Three different calls arrive too early, yet the log gets one warning, which names the first of
// them. The warning is counted per application run, not per process.
TEST_F(AnalyticsRecorderTest, NothingIsRecordedBeforeInitialiseAndTheLogSaysSoOnce) {
    A::setDataDir(dir_);
    A::design("screenName:MainMenu");
    A::progression(A::Progression::Start, "GamePlay/Level", 1);
    A::ad(A::AdAction::FailedToShow, A::AdType::RewardedVideo, "GamePlay", "1");
    EXPECT_TRUE(A::lines().empty());
    EXPECT_FALSE(fs::exists(db()));  // nothing written, not even a file, before consent
    EXPECT_EQ(countLog("analytics: not initialised"), 1);
    EXPECT_TRUE(Log::contains("(first: design screenName:MainMenu)"));

    A::initialize();
    // The second call adds no line, which is why a single "init" is expected below.
    A::initialize();  // once per application run
    A::design("screenName:GamePlay:4");
    EXPECT_EQ(A::lines(), (Lines{"init", "design screenName:GamePlay:4"}));

    // A new application run warns again, once.
    Engine::start({});
    A::design("x");
    A::design("y");
    // One warning comes from the first run and one from the run begun by Engine::start: "x" and
    // "y" share the second.
    EXPECT_EQ(countLog("analytics: not initialised"), 2);
    // The two lines are "init" and the design event of the first run. "x" and "y" added nothing.
    EXPECT_EQ(A::lines().size(), 2u);  // the line log outlives the restart
    Engine::stop(true);
}

TEST_F(AnalyticsRecorderTest, EventsAreRecordedInTheseExactLines) {
    using P = A::Progression;
    using Act = A::AdAction;
    using T = A::AdType;
    A::initialize();
    A::design("LevelComplete:levelNumber:-1");
    A::progression(P::Start, "GamePlay/Level", 4);
    A::progression(P::Complete, "GamePlay/Level", 4);
    A::progression(P::Fail, "GamePlay/Level", -1);
    A::ad(Act::FailedToShow, T::RewardedVideo, "GamePlay", "4");
    A::ad(Act::RewardReceived, T::RewardedVideo, "GamePlay", "3");
    A::ad(Act::RewardReceived, T::Interstitial, "Menu", "2");
    A::ad(Act::FailedToShow, T::Banner, "Menu", "1");
    // The refusal leaves no line, so the expected list ends with the Banner event.
    A::design("");  // refused, with a reason
    EXPECT_EQ(A::lines(),
              (Lines{"init", "design LevelComplete:levelNumber:-1", "progression start GamePlay/Level 4",
                     "progression complete GamePlay/Level 4", "progression fail GamePlay/Level -1",
                     "ad failedToShow RewardedVideo GamePlay 4", "ad rewardReceived RewardedVideo GamePlay 3",
                     "ad rewardReceived Interstitial Menu 2", "ad failedToShow Banner Menu 1"}));
    EXPECT_TRUE(Log::contains("analytics: design event with an empty identifier refused"));
    EXPECT_TRUE(A::linesContain("GamePlay/Level 4"));
    EXPECT_FALSE(A::storing());  // no data folder: memory only
    EXPECT_TRUE(A::storedLines().empty());
    A::clearLog();
    EXPECT_TRUE(A::lines().empty());
}

TEST_F(AnalyticsRecorderTest, StoredRowsSurviveAReopenWithTheDeviceTime) {
    // Zone and time are fixed before the first event, so the time stored with each row is known:
    // 10:00 at +02:00 is 08:00 UTC.
    ASSERT_TRUE(DeviceClock::setZone("+02:00"));
    ASSERT_TRUE(DeviceClock::set("2026-12-23T10:00:00"));
    A::setDataDir(dir_ + "/sub/folder");  // created when needed
    A::initialize();
    ASSERT_TRUE(A::storing());
    A::design("screenName:GamePlay:4");
    A::progression(A::Progression::Fail, "GamePlay/Level", 4);
    A::reset();  // an application end, orderly or not: every row is already written
    A::initialize();
    // Spaces and both kinds of quote must come back unchanged, so the text cannot be pasted raw
    // into an SQL statement.
    A::ad(A::AdAction::RewardReceived, A::AdType::RewardedVideo, "Game Play", "it's \"3\"");
    // Two "init" rows mark the two runs, and the rows of the first come before those of the
    // second.
    EXPECT_EQ(A::storedLines(),
              (Lines{"init", "design screenName:GamePlay:4", "progression fail GamePlay/Level 4", "init",
                     "ad rewardReceived RewardedVideo Game Play it's \"3\""}));
    A::reset();

    // What is on disk, read past the recorder: the kind and the UTC time of each row.
    sqlite3* raw = nullptr;
    // Opened read-only, so the check can neither create the file nor change it.
    ASSERT_EQ(
        sqlite3_open_v2((dir_ + "/sub/folder/analytics.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT kind, utc FROM events ORDER BY seq", -1, &q, nullptr),
              SQLITE_OK);
    Lines kinds;
    // The local time in ticks less the two hours of the zone. Every row of both runs must carry
    // this value.
    const int64_t utc = 639'336'168'000'000'000 - 2 * DeviceClock::kTicksPerHour;
    while (sqlite3_step(q) == SQLITE_ROW) {
        // The text pointer is valid only until the next step, so it is copied into a string at
        // once.
        kinds.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        EXPECT_EQ(sqlite3_column_int64(q, 1), utc);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(q);
    sqlite3_close(raw);
    EXPECT_EQ(kinds, (Lines{"init", "design", "progression", "init", "ad"}));
}

// A file that cannot be read as our database is set aside unchanged and a new one started.
TEST_F(AnalyticsRecorderTest, ACorruptFileIsSetAsideAndANewOneStarted) {
    // Each case builds one kind of unusable file at the given path. The reason is text that the
    // log must then contain.
    struct Case {
        const char* what;
        const char* reason;
        void (*make)(const std::string& path);
    } cases[] = {
        {"garbage", "not a database",
         [](const std::string& p) {
             // The temporary stream closes at the end of the statement, so the bytes are on disk
             // before the file size is read.
             std::ofstream(p, std::ios::binary) << "this is no database at all, honest";
         }},
        {"another schema", "wrong schema: version 0",
         [](const std::string& p) {
             sqlite3* raw = nullptr;
             sqlite3_open(p.c_str(), &raw);
             // SQLite leaves user_version at 0 unless it is set, hence the "version 0" in the
             // expected reason.
             sqlite3_exec(raw, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         }},
        {"a newer version", "wrong schema: version 7",
         [](const std::string& p) {
             sqlite3* raw = nullptr;
             sqlite3_open(p.c_str(), &raw);
             // An events table is present here, but the reported reason is the version number.
             sqlite3_exec(raw, "CREATE TABLE events(x); PRAGMA user_version = 7", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         }},
        {"damaged pages", "is corrupt",
         [](const std::string& p) {
             sqlite3* raw = nullptr;
             sqlite3_open(p.c_str(), &raw);
             // Table and version match what the recorder accepts, so the damage done below is what
             // gets this file refused.
             sqlite3_exec(
                 raw,
                 "CREATE TABLE events(seq INTEGER PRIMARY KEY, utc INTEGER NOT NULL, kind TEXT NOT NULL,"
                 " line TEXT NOT NULL) STRICT; PRAGMA user_version = 1;"
                 "INSERT INTO events(utc, kind, line) VALUES(1, 'init', 'init')",
                 nullptr, nullptr, nullptr);
             sqlite3_close(raw);
             // A good header, then a table page overwritten.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // With SQLite's default 4096-byte pages, page 1 keeps the header and schema intact.
             // The overwrite covers bytes 4096 to 8191, page 2, where the events table has its
             // rows.
             f.seekp(4096);
             for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(0xA5));
         }},
    };
    A::setDataDir(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the run of the previous case before its files are removed, and lets initialize()
        // take effect again.
        A::reset();
        // Without this, the "is corrupt (" line of an earlier case could satisfy the check of a
        // later one.
        Log::clear();
        // asides() returns a finished list, so deleting does not disturb a directory walk.
        // Leftovers would break the count of exactly one file below.
        for (const auto& p : asides()) fs::remove(p);
        fs::remove(db());
        c.make(db());
        // Taken before the recorder sees the file, to compare with the file set aside.
        const auto before = fs::file_size(db());

        A::initialize();
        A::design("after");
        ASSERT_TRUE(A::storing());
        EXPECT_EQ(A::storedLines(), (Lines{"init", "design after"}));
        const auto aside = asides();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), before);
        EXPECT_TRUE(Log::contains("is corrupt (")) << (Log::lines().empty() ? "" : Log::lines().back());
        EXPECT_TRUE(Log::contains(c.reason));
    }
}

TEST_F(AnalyticsRecorderTest, AnUnusableFolderKeepsEventsInMemory) {
    const std::string file = dir_ + "/not-a-folder";
    // A regular file stands where the folder should be, so no directory can be created at that
    // path.
    std::ofstream(file) << "x";
    A::setDataDir(file);
    A::initialize();
    A::design("kept");
    EXPECT_FALSE(A::storing());
    // Losing the database does not stop the run: "init" and later events still reach the line log.
    EXPECT_EQ(A::lines(), (Lines{"init", "design kept"}));
    EXPECT_TRUE(Log::contains("analytics: cannot create data folder " + file));
    EXPECT_TRUE(Log::contains("keeping events in memory only"));
}

}  // namespace
}  // namespace sky
