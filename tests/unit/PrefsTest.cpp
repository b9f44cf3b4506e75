/*
 * Checks the preferences store through its static interface and, separately, through raw SQLite
 * connections that show what is really in the file. Since the store is one per process, the
 * fixture closes it around each test and gives the test its own temporary folder. Simple tests
 * write, close and reopen, so that what they read back must have come from disk. The harsher ones
 * fork a child that saves and reports each finished save through a pipe, then kill it or cap its
 * file size. The parent holds the file to those reports: an acknowledged save must be there,
 * whole.
 */
#include "platform/engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/Log.h"

namespace fs = std::filesystem;
using sky::Log;
using sky::Prefs;

namespace {

// The store and the log are process-wide, so both SetUp and TearDown close the store without
// saving. Otherwise pending values from one test would show up in the next, or be written into its
// folder.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::close(false);
        Log::clear();
        Log::setEcho(false);
        std::string tmpl = (fs::temp_directory_path() / "skyhook-prefs-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the string must be writable and dir_ can only be
        // set from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        Prefs::close(false);
        Log::setEcho(true);
        // The error_code overloads report failure instead of throwing, so a cleanup problem cannot
        // end the test run.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string dir(const std::string& sub = "") const { return sub.empty() ? dir_ : dir_ + "/" + sub; }
    // Both texts must occur in the same log line. The default empty `b` is found in any line, so a
    // call with one argument tests only `a`.
    static bool logHas(const std::string& a, const std::string& b = "") {
        for (const auto& line : Log::lines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

    std::string dir_;
};

// Raw access to a prefs file, bypassing the store, to see what really reached the disk.
class RawDb {
  public:
    // Creates the file when it is missing, so a caller that cares whether the store made one has
    // to check before constructing this.
    explicit RawDb(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Gives the first column of the first row. A statement that does not compile or yields no row
    // gives "<error>", which then fails the caller's comparison.
    std::string text(const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    struct Row {
        int type;
        std::string value;
    };
    // Every row of the prefs table, or nullopt when there is no such table.
    std::optional<std::map<std::string, Row>> rows() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return std::nullopt;
        }
        std::map<std::string, Row> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The explicit byte count keeps zero bytes inside a key or value, where a plain C
            // string would stop at the first one.
            auto col = [&](int i) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                   sqlite3_column_bytes(st, i));
            };
            out[col(0)] = Row{sqlite3_column_int(st, 1), col(2)};
        }
        sqlite3_finalize(st);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed gives the same bytes on every run, so a failure with them can be repeated.
std::string garbage(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// prefs.db.corrupt-YYYYMMDD-HHMMSS
bool isCorruptName(const std::string& name) {
    const std::string prefix = "prefs.db.corrupt-";
    // The prefix has 17 characters and the stamp 15 (8 digits, a dash, 6 digits), so a match is
    // exactly 32 long. This also rejects the "-wal" companion.
    if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // With the 17-character prefix the dash belongs at index 25, and the other stamp positions
        // must be digits.
        const bool dash = i == prefix.size() + 8;
        // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

}  // namespace

// Never opens a folder, so everything here runs on the in-memory store alone.
TEST_F(PrefsTest, TypedValuesDefaultsAndDeletesInMemory) {
    EXPECT_FALSE(Prefs::isOpen());
    EXPECT_EQ(Prefs::getInt("currency"), 0);
    EXPECT_EQ(Prefs::getInt("currency", 5), 5);
    EXPECT_EQ(Prefs::getString("name", "none"), "none");
    EXPECT_FALSE(Prefs::hasKey("currency"));

    Prefs::setInt("currency", 120);
    Prefs::setString("name", "Kai");
    EXPECT_TRUE(Prefs::hasKey("currency"));
    EXPECT_EQ(Prefs::getInt("currency", 5), 120);
    EXPECT_EQ(Prefs::getString("currency", "d"), "d");  // wrong type reads as the default
    EXPECT_EQ(Prefs::getInt("name", -1), -1);
    EXPECT_EQ(Prefs::getString("name"), "Kai");

    Prefs::setString("currency", "lots");  // a write may change the type
    // The default shows that the old integer 120 is gone, not hidden behind the new string.
    EXPECT_EQ(Prefs::getInt("currency", 7), 7);
    EXPECT_EQ(Prefs::getString("currency"), "lots");

    Prefs::deleteKey("name");
    // Deleting a key that does not exist must be harmless.
    Prefs::deleteKey("never-set");
    EXPECT_FALSE(Prefs::hasKey("name"));
    EXPECT_EQ(Prefs::getString("name", "gone"), "gone");

    Prefs::save();  // nothing to write to, still fine
    EXPECT_EQ(Prefs::getString("currency"), "lots");
    Prefs::deleteAll();
    EXPECT_FALSE(Prefs::hasKey("currency"));
}

TEST_F(PrefsTest, TypesAndEdgeValuesSurviveReopen) {
    Prefs::open(dir());
    ASSERT_TRUE(Prefs::isOpen());
    Prefs::setInt("min", INT_MIN);
    Prefs::setInt("max", INT_MAX);
    Prefs::setString("seven", "7");
    Prefs::setString("empty", "");
    // Closing with true saves and then empties the store, so the reads after the next open can
    // only be answered from the file.
    Prefs::close(true);

    Prefs::open(dir());
    EXPECT_EQ(Prefs::getInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::getInt("max"), INT_MAX);
    // The type is stored with the value: the string "7" must not turn into a number on the way
    // through the database.
    EXPECT_EQ(Prefs::getInt("seven", -1), -1);
    EXPECT_EQ(Prefs::getString("seven"), "7");
    EXPECT_TRUE(Prefs::hasKey("empty"));
    // A stored empty string counts as a value. Were it treated as missing, this would return "d".
    EXPECT_EQ(Prefs::getString("empty", "d"), "");
}

// Runs each of the 4 changes with each of the 4 endings, 16 pairs in all, from the same saved
// state of coins 10 and hero "Kai". For example, deleteAll ended by close(true) reopens with coins
// 0 and no hero, while ended by close(false) it reopens with 10 and "Kai".
TEST_F(PrefsTest, UnsavedChangesAreKeptOnlyBySaveOrOrderlyClose) {
    struct Change {
        const char* name;
        void (*apply)();
        int coins;  // what reads see afterwards
        bool hero;
    };
    const Change changes[] = {
        {"setInt", [] { Prefs::setInt("coins", 99); }, 99, true},
        {"deleteKey", [] { Prefs::deleteKey("hero"); }, 10, false},
        {"deleteAll", [] { Prefs::deleteAll(); }, 0, false},
        {"deleteAll then set",
         [] {
             // The order matters: the later set must survive the pending deleteAll, while hero,
             // saved earlier, must still go.
             Prefs::deleteAll();
             Prefs::setInt("coins", 5);
         },
         5, false},
    };
    struct Ending {
        const char* name;
        void (*finish)();
        bool kept;
    };
    const Ending endings[] = {
        {"close(true)", [] { Prefs::close(true); }, true},
        {"save, close(false)",
         [] {
             Prefs::save();
             Prefs::close(false);
         },
         true},
        {"close(false)", [] { Prefs::close(false); }, false},
        {"dropUnsaved, close(true)",
         [] {
             Prefs::dropUnsaved();
             // Dropping must bring back the last saved values at once, without a reopen, and the
             // close(true) that follows must then have nothing of the change left to write.
             EXPECT_EQ(Prefs::getInt("coins"), 10);
             Prefs::close(true);
         },
         false},
    };
    int n = 0;
    for (const auto& change : changes) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(std::string(change.name) + " + " + ending.name);
            // A fresh folder for each pair keeps one ending from seeing another's file. The folder
            // does not exist yet, so open has to create it.
            const std::string d = dir(std::to_string(n++));
            Prefs::open(d);
            Prefs::setInt("coins", 10);
            Prefs::setString("hero", "Kai");
            Prefs::save();

            change.apply();
            EXPECT_EQ(Prefs::getInt("coins"), change.coins);
            EXPECT_EQ(Prefs::hasKey("hero"), change.hero);
            ending.finish();
            EXPECT_FALSE(Prefs::hasKey("coins"));  // closing empties the store

            Prefs::open(d);
            EXPECT_EQ(Prefs::getInt("coins"), ending.kept ? change.coins : 10);
            // The hero is gone only if the change removed it and the ending kept the change. In
            // the other combinations the saved "Kai" must come back.
            EXPECT_EQ(Prefs::getString("hero"), ending.kept && !change.hero ? "" : "Kai");
            Prefs::close(false);
        }
    }
}

TEST_F(PrefsTest, QuotesAndSqlInKeysAndValuesRoundTrip) {
    const std::vector<std::string> texts = {
        "it's",
        "say \"hi\"",
        "a;b",
        "'); DROP TABLE prefs; --",
        "\"; DELETE FROM prefs; --",
        "' OR '1'='1",
        "?1 :name @x $y",
        "Ünïcödé 日本語 🚀",
        "line\nbreak\ttab",
        "",
    };
    Prefs::open(dir());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The added "!" keeps the value apart from its key, and gives the empty key a value that
        // is not empty.
        Prefs::setString(texts[i], texts[i] + "!");
        Prefs::setInt("n" + texts[i], static_cast<int>(i));
    }
    Prefs::close(true);

    Prefs::open(dir());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(Prefs::getString(texts[i]), texts[i] + "!");
        // The default of -1 matches no index, so a lost row cannot pass for the 0 stored with the
        // first text.
        EXPECT_EQ(Prefs::getInt("n" + texts[i], -1), static_cast<int>(i));
    }
    Prefs::close(false);
    auto rows = RawDb(dir("prefs.db")).rows();
    ASSERT_TRUE(rows);
    // Ten texts with two keys each make 20 rows. Fewer would mean that keys were merged or that
    // one of the texts ran as SQL.
    EXPECT_EQ(rows->size(), 2 * texts.size());
}

// Each case spoils the file in its own way, from random bytes to a sound database with the wrong
// tables. In each, open must move the file away unchanged and carry on with an empty, working
// store.
TEST_F(PrefsTest, CorruptFileIsSetAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        void (*spoil)(const std::string& dir);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& d) {
             writeFile(d + "/prefs.db", garbage(5000));
             writeFile(d + "/prefs.db-wal", garbage(300));
         }},
        {"damaged page",
         [](const std::string& d) {
             Prefs::open(d);
             // 300 values of 100 characters need about 30000 bytes, so the file reaches well
             // beyond the 4096 bytes overwritten below.
             for (int i = 0; i < 300; ++i) Prefs::setString("key" + std::to_string(i), std::string(100, 'v'));
             Prefs::close(true);
             // Opening for both input and output keeps the existing content. Output alone would
             // truncate the file, leaving no intact header in front of the damage.
             std::fstream f(d + "/prefs.db", std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             f << garbage(4096);
         }},
        {"foreign table",
         [](const std::string& d) {
             RawDb db(d + "/prefs.db");
             // A valid database, but one without a prefs table.
             db.exec("CREATE TABLE scores(a); PRAGMA user_version = 1;");
         }},
        {"old schema",
         [](const std::string& d) {
             RawDb db(d + "/prefs.db");
             // The table has the right name but no type column. Its coins row must not be picked
             // up, which the hasKey check after open confirms.
             db.exec("CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('coins', '5');");
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = dir(std::to_string(n++));
        fs::create_directories(d);
        c.spoil(d);
        // Taken after the spoiling and before open, as the reference for the byte comparison with
        // the file set aside.
        const std::string bad = readFile(d + "/prefs.db");
        const bool hadWal = fs::exists(d + "/prefs.db-wal");
        Log::clear();

        Prefs::open(d);
        EXPECT_TRUE(Prefs::isOpen());
        EXPECT_FALSE(Prefs::hasKey("coins"));
        EXPECT_FALSE(Prefs::hasKey("key1"));

        std::vector<std::string> aside;
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().filename().string().find("corrupt") != std::string::npos) aside.push_back(e.path());
        // Directory order is unspecified. Sorting puts the database first, because its name is a
        // prefix of the name ending in "-wal".
        std::sort(aside.begin(), aside.end());
        ASSERT_EQ(aside.size(), hadWal ? 2u : 1u);
        EXPECT_TRUE(isCorruptName(fs::path(aside[0]).filename().string())) << aside[0];
        if (hadWal) {
            EXPECT_EQ(aside[1], aside[0] + "-wal");
        }
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message.
        EXPECT_TRUE(readFile(aside[0]) == bad);  // kept as it was, for a bug report
        EXPECT_TRUE(logHas(d + "/prefs.db is corrupt", "set aside as " + aside[0])) << Log::lines().at(0);

        // The replacement must be a lasting store too: it takes a save, and the next open finds it
        // sound and logs nothing.
        Prefs::setInt("coins", 3);
        Prefs::close(true);
        Log::clear();
        Prefs::open(d);
        EXPECT_EQ(Prefs::getInt("coins"), 3);
        EXPECT_TRUE(Log::lines().empty());
        Prefs::close(false);
    }
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemoryWithAnError) {
    struct Case {
        const char* name;
        std::string dataDir;
        bool needsNonRoot;  // root writes through missing permission bits
    };
    fs::create_directories(dir("db-is-a-folder/prefs.db"));
    fs::create_directories(dir("read-only"));
    // Read and search permission without write: the folder can be entered, but no file can be
    // created in it.
    fs::permissions(dir("read-only"), fs::perms::owner_read | fs::perms::owner_exec);
    writeFile(dir("file"), "x");
    const Case cases[] = {
        {"folder below a file", dir("file/sky"), false},
        {"prefs.db is a folder", dir("db-is-a-folder"), false},
        {"read-only folder", dir("read-only"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;
        Log::clear();
        Prefs::open(c.dataDir);
        EXPECT_FALSE(Prefs::isOpen());
        EXPECT_TRUE(logHas(c.dataDir, "keeping preferences in memory only"))
            << (Log::lines().empty() ? "no log line" : Log::lines()[0]);

        // In memory the store still takes and returns values, even across a save that has no file
        // to go to. The close below empties it for the next case.
        Prefs::setInt("coins", 4);
        Prefs::save();
        EXPECT_EQ(Prefs::getInt("coins"), 4);
        Prefs::close(true);
    }
    EXPECT_TRUE(fs::is_directory(dir("db-is-a-folder/prefs.db")));  // not mistaken for a corrupt file
}

TEST_F(PrefsTest, DefaultDataDirFollowsXdg) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/x/data/skyhook"},
        {nullptr, "/home/kai/.local/share/skyhook"},
        {"", "/home/kai/.local/share/skyhook"},  // empty counts as unset
    };
    // Copies the value, since a later setenv may invalidate the pointer from getenv. The optional
    // tells an unset variable from one set to "".
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    setenv("HOME", "/home/kai", 1);
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // A failed EXPECT lets the test go on, so the environment, which the whole process shares,
        // is still restored below.
        EXPECT_EQ(Prefs::defaultDataDir(), c.expected);
    }
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

namespace {

// Varied lengths, some spanning several database pages.
std::string payload(int i) {
    return std::to_string(i) +
           std::string(static_cast<size_t>(i * 997 % 9000), static_cast<char>('a' + i % 26));
}

// The killed child: saves one step after another and acknowledges each save once it has returned.
[[noreturn]] void saveUntilKilled(const std::string& dir, int ackFd) {
    Log::setEcho(false);
    Prefs::open(dir);
    if (!Prefs::isOpen()) _exit(2);
    const size_t logLines = Log::lines().size();
    for (int i = Prefs::getInt("last", -1) + 1;; ++i) {
        Prefs::setInt("k" + std::to_string(i), i);
        Prefs::setString("s" + std::to_string(i), payload(i));
        Prefs::setInt("last", i);
        Prefs::setString("lastText", payload(i));
        if (!Prefs::save()) _exit(3);  // a failed save must not be acknowledged
        if (Log::lines().size() != logLines) _exit(3);
        // Acknowledging only after save has returned means the file may be ahead of the pipe, when
        // the kill falls between the two, but must not be behind it. A pipe write this small is
        // atomic, so the parent never reads half a number.
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// "" when the file holds exactly the saves 0..last for some last >= acked, else what is wrong.
std::string checkCommitted(const std::string& path, int acked) {
    // Must come before RawDb, which would create the file. With nothing acknowledged, a child
    // killed early may leave no file, no table or an empty table.
    if (acked < 0 && !fs::exists(path)) return "";
    RawDb db(path);
    const std::string integrity = db.text("PRAGMA integrity_check");
    if (integrity != "ok") return "integrity_check: " + integrity;
    const auto rows = db.rows();
    if (!rows) return acked < 0 ? "" : "no prefs table";
    if (rows->empty() && acked < 0) return "";
    auto it = rows->find("last");
    if (it == rows->end()) return "no 'last'";
    const int last = std::stoi(it->second.value);
    if (last < acked) return "last " + std::to_string(last) + " < acknowledged " + std::to_string(acked);
    // Two rows for each step and two shared ones: last = 4 means 2 * 5 + 2 = 12 rows. More would
    // mean that part of an unfinished save got in.
    if (rows->size() != static_cast<size_t>(2 * (last + 1) + 2))
        return std::to_string(rows->size()) + " rows for last " + std::to_string(last);
    // Type 0 marks an integer and 1 a string. The value is compared as text in both cases.
    auto expect = [&](const std::string& key, int type, const std::string& value) -> std::string {
        const auto r = rows->find(key);
        if (r == rows->end()) return "missing " + key;
        if (r->second.type != type || r->second.value != value) return "wrong " + key;
        return "";
    };
    std::string err = expect("lastText", 1, payload(last));
    for (int j = 0; err.empty() && j <= last; ++j) {
        err = expect("k" + std::to_string(j), 0, std::to_string(j));
        if (err.empty()) err = expect("s" + std::to_string(j), 1, payload(j));
    }
    return err;
}

}  // namespace

TEST_F(PrefsTest, KilledProcessKeepsEveryAcknowledgedSaveAndNoTornOne) {
    // tools/kill_storm.sh runs this a thousand times over.
    const char* runsEnv = std::getenv("SKYHOOK_KILL_RUNS");
    // atoi gives 0 for text that is not a number, and max turns that into one run.
    const int runs = runsEnv ? std::max(1, std::atoi(runsEnv)) : 40;
    // The default runs use a fixed seed and so the same delays each time. Setting the variable
    // draws a new seed, so that repeated runs try other moments.
    std::mt19937 rng(runsEnv ? std::random_device{}() : 2024);
    int acked = -1;  // the file carries on from run to run, like a game killed again and again
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The store is closed in the parent at this point, as it must be: an SQLite connection may
        // not be carried across a fork.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveUntilKilled(dir(), fds[1]);
        }
        ::close(fds[1]);

        // Every fifth run dies while opening; the rest once saving is under way, at a varied point.
        if (run % 5 != 0) {
            pollfd p{fds[0], POLLIN, 0};
            // Only waits until an acknowledgement can be read, for at most 20 seconds, and leaves
            // it in the pipe for the loop below.
            ASSERT_EQ(poll(&p, 1, 20000), 1) << "no save acknowledged";
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child must have died from the signal. A normal exit means that it gave up by itself,
        // with 2 for a failed open, 3 for a failed or logged save and 4 for a failed pipe write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        const int before = acked;
        // What the child wrote stays readable after its death. The loop ends at end of file, which
        // comes only because the parent has closed its own copy of the write end.
        int i;
        while (read(fds[0], &i, sizeof i) == sizeof i) acked = std::max(acked, i);
        ::close(fds[0]);
        if (run % 5 != 0) {
            EXPECT_GT(acked, before);
        }
        ASSERT_EQ(checkCommitted(dir("prefs.db"), acked), "");
    }

    Prefs::open(dir());
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().at(0);  // a killed save is never taken for corruption
    // Not an exact match: the last child may have committed a save that it had no time to
    // acknowledge.
    EXPECT_GE(Prefs::getInt("last", -1), acked);
    EXPECT_EQ(Prefs::getString("s" + std::to_string(acked)), payload(acked));
}

namespace {

// Holds the store's write lock from another connection, as a second process would.
class LockHolder {
  public:
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. If another
    // connection holds it, the statement fails and locked() stays false.
    explicit LockHolder(const std::string& path) : db_(path) { locked_ = db_.exec("BEGIN IMMEDIATE"); }
    ~LockHolder() { release(); }
    // Can be called twice, as happens when the destructor follows an explicit release. The
    // destructor body runs before db_ is destroyed, so the connection is still open for the
    // COMMIT.
    void release() {
        if (locked_) db_.exec("COMMIT");
        locked_ = false;
    }
    bool locked() const { return locked_; }

  private:
    RawDb db_;
    bool locked_ = false;
};

}  // namespace

TEST_F(PrefsTest, ALockedStoreIsWaitedForAndAFailedSaveIsNeverAcknowledged) {
    Prefs::open(dir());
    Prefs::setInt("coins", 500);
    ASSERT_TRUE(Prefs::save());
    {
        LockHolder other(dir("prefs.db"));
        ASSERT_TRUE(other.locked());
        Prefs::setInt("coins", 600);
        EXPECT_FALSE(Prefs::save());
        EXPECT_NE(Prefs::lastError().find("locked"), std::string::npos) << Prefs::lastError();
        EXPECT_EQ(Prefs::getInt("coins"), 600);  // still what the player sees, and still pending
        // A third connection reads the file while the lock is held and must still see the old
        // value, so the failed save left no trace on disk.
        EXPECT_EQ(RawDb(dir("prefs.db")).text("SELECT value FROM prefs WHERE key = 'coins'"), "500");
    }
    EXPECT_TRUE(Prefs::save());  // the next save writes it
    EXPECT_EQ(Prefs::lastError(), "");
    EXPECT_EQ(RawDb(dir("prefs.db")).text("SELECT value FROM prefs WHERE key = 'coins'"), "600");

    // A lock let go while the save waits: the save goes through.
    auto other = std::make_unique<LockHolder>(dir("prefs.db"));
    ASSERT_TRUE(other->locked());
    // From here until the join only this thread touches `other`. The save below has to wait out
    // the 400 ms, so its patience must be longer than that.
    std::thread release([&] {
        usleep(400 * 1000);
        other->release();
    });
    Prefs::setInt("coins", 700);
    // EXPECT and not ASSERT: returning before the join would destroy a running thread object,
    // which terminates the process.
    EXPECT_TRUE(Prefs::save()) << Prefs::lastError();
    release.join();
    // Closing without saving makes sure that the 700 read back was written by the save itself.
    Prefs::close(false);
    Prefs::open(dir());
    EXPECT_EQ(Prefs::getInt("coins"), 700);
}

namespace {

// The child under a file-size limit (a full disk as far as SQLite can tell): saves until they fail, reporting
// each acknowledged save on `ackFd`. Exit 0 when, after the first failure, everything stays readable (what it
// wrote and, when `onDisk` >= 0, the last value found on disk at open) and the failure was said once.
[[noreturn]] void saveUntilFull(const std::string& dir, int ackFd, rlim_t limit, int onDisk) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the process
    // The limit caps the size of each file this process writes and is not lifted again. It leaves
    // the pipe alone, and the parent keeps its own limit.
    const rlimit r{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(10);
    Log::setEcho(false);
    Prefs::open(dir);
    if (onDisk >= 0 && Prefs::getInt("last", -1) != onDisk) _exit(16);
    const int start = Prefs::getInt("last", -1) + 1;
    int failures = 0;
    for (int i = start; i < start + 400; ++i) {
        Prefs::setString("s" + std::to_string(i), payload(i));
        Prefs::setInt("last", i);
        if (Prefs::save()) {
            if (failures) _exit(11);  // space does not come back under a fixed limit
            if (write(ackFd, &i, sizeof i) != sizeof i) _exit(12);
        } else if (++failures == 3) {
            if (Prefs::getInt("last") != i || Prefs::getString("s" + std::to_string(i)) != payload(i))
                _exit(13);
            if (onDisk >= 0 && Prefs::getString("s" + std::to_string(onDisk)) != payload(onDisk)) _exit(17);
            size_t said = 0;
            for (const auto& line : Log::lines()) said += line.find("prefs.db") != std::string::npos;
            _exit(said == 1 ? 0 : 14);
        }
    }
    _exit(15);  // never full
}

// Returns the child's exit code, or 100 plus the signal number if a signal ended it, which stays
// clear of the child's own codes of 0 and 10 to 17. `acked` only ever rises.
int runUnderLimit(const std::string& dir, rlim_t limit, int onDisk, int& acked) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        saveUntilFull(dir, fds[1], limit, onDisk);
    }
    ::close(fds[1]);
    int i;
    while (read(fds[0], &i, sizeof i) == sizeof i) acked = std::max(acked, i);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

TEST_F(PrefsTest, AFullDiskSaysSoOnceKeepsValuesReadableAndLosesNothingAcknowledged) {
    int acked = -1;
    ASSERT_EQ(runUnderLimit(dir(), 256 * 1024, -1, acked), 0);
    ASSERT_GE(acked, 0) << "some saves fit";

    // Starting on a disk too full for even the write-ahead index: what is on disk is still read, and saves
    // fail honestly.
    const int before = acked;
    // `acked` goes in twice: by value as what the child must find on disk, and by reference to
    // collect new acknowledgements. The check below expects none.
    EXPECT_EQ(runUnderLimit(dir(), 4096, acked, acked), 0);
    EXPECT_EQ(acked, before);

    // Space again: everything acknowledged is there.
    Prefs::open(dir());
    // Here the match is exact, unlike after a kill: these children report each successful save
    // before going on, so a higher number would be a save that was reported as failed and yet
    // reached the disk.
    EXPECT_EQ(Prefs::getInt("last", -1), acked);
    for (int i = 0; i <= acked; ++i) ASSERT_EQ(Prefs::getString("s" + std::to_string(i)), payload(i)) << i;
}
