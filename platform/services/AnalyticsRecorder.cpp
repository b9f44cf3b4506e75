/*
 * Turns each analytics call into one text line, appends it to an in-memory log and, when a
 * database is open, inserts it as a row. The public event methods build the line and pass it to
 * record(), which drops it before initialisation and otherwise calls store(). initialize() opens
 * the database through open() and tryOpen(), which check an existing file before writing to it. A
 * missing folder, an unusable file or a failed insert leaves the database closed, and recording
 * goes on in memory. Engine hooks set the folder and close the file around each application run.
 */
#include "platform/services/AnalyticsRecorder.h"
#include "platform/engine/core/SqliteFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/services/DeviceClock.h"

namespace sky {

namespace {

namespace fs = std::filesystem;
using namespace sky::sqlite;

// Compared with the file's user_version on opening. The creation script in tryOpen() writes the
// number as a literal, so both have to change together.
constexpr int kSchemaVersion = 1;

struct State {
    std::string dataDir;
    bool initialized = false;
    bool warnedDropped = false;
    std::string path;
    DbPtr db;  // before the statement so the statement is finalized first
    StmtPtr insert;
};

State& st() {
    static State s;
    return s;
}

// Separate from State and untouched by reset(), so the lines outlive an application run.
std::vector<std::string>& lineLog() {
    static std::vector<std::string> lines;
    return lines;
}

void closeDb(State& s) {
    // The statement goes first because SQLite wants statements finalised before their connection
    // closes. Calling this with nothing open does no harm.
    s.insert.reset();
    s.db.reset();
    s.path.clear();
}

// Returns nullopt on success. The connection stays in a local until the last step, so an early
// return releases it. The flag in Failure is true for bad contents (damage, wrong schema) and
// false for a file that is merely read-only.
std::optional<Failure> tryOpen(State& s, const std::string& path) {
    DbPtr db;
    if (auto f = openFile(path, true, 2000, db)) return f;
    // SQLite can fall back to opening a write-protected file read-only, so a successful open does
    // not prove that inserts will work.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return Failure{false, "file is read-only"};

    // Only reads until the checks pass, so a bad file is set aside as it was found. The event log only
    // grows, so the quick check (no index cross-checks) keeps start-up short on an old file.
    std::string check, tables, version, mode;
    if (auto f = queryText(db.get(), "PRAGMA quick_check", check)) return f;
    if (check != "ok") {
        // The check's report can span several lines; joining and cutting it keeps the reason to
        // one log line. A report of 400 characters ends up as 160 plus "...".
        std::replace(check.begin(), check.end(), '\n', ' ');
        if (check.size() > 160) check = check.substr(0, 160) + "...";
        return Failure{true, "integrity check failed: " + check};
    }
    if (auto f = queryText(db.get(), "SELECT count(*) FROM sqlite_master", tables)) return f;
    // A new file has no tables and a user_version of 0, so it must skip the version check, which
    // would reject it.
    const bool empty = tables == "0";
    if (!empty) {
        if (auto f = queryText(db.get(), "PRAGMA user_version", version)) return f;
        if (version != std::to_string(kSchemaVersion))
            return Failure{
                true, "wrong schema: version " + version + ", expected " + std::to_string(kSchemaVersion)};
        StmtPtr probe;
        // The statement is not stepped: preparing it already makes SQLite look up the table and
        // the four columns. This catches a file with the right version number but a different
        // table.
        if (auto f = prepare(db.get(), "SELECT seq, utc, kind, line FROM events LIMIT 0", probe))
            return Failure{true, "wrong schema: " + f->reason};
    }

    if (auto f = queryText(db.get(), "PRAGMA journal_mode=WAL", mode)) return f;
    if (mode != "wal") Log::warning("analytics: " + path + " stays in journal mode '" + mode + "'");
    // In WAL mode this skips the sync at each commit: rows survive a killed process, though a
    // power cut may lose the latest ones.
    if (auto f = exec(db.get(), "PRAGMA synchronous=NORMAL")) return f;
    if (empty) {
        // One transaction, so a kill during the first start leaves a full schema or an empty file.
        if (auto f = exec(db.get(),
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE events(seq INTEGER PRIMARY KEY, utc INTEGER NOT NULL,"
                          " kind TEXT NOT NULL, line TEXT NOT NULL) STRICT;"
                          "PRAGMA user_version = 1;"
                          "COMMIT;")) {
            // Closes a transaction left open by a statement that failed halfway. The result is
            // ignored because there is nothing to roll back when BEGIN itself failed.
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return f;
        }
    }
    // seq is left out, so SQLite assigns it, one above the largest in the table; storedLines()
    // relies on that for its order.
    if (auto f = prepare(db.get(), "INSERT INTO events(utc, kind, line) VALUES(?1, ?2, ?3)", s.insert))
        return f;
    // Handed over last, so a non-null s.db means that the insert statement is ready too, which
    // store() counts on.
    s.db = std::move(db);
    s.path = path;
    return std::nullopt;
}

void open(State& s) {
    closeDb(s);
    if (s.dataDir.empty()) return;
    std::error_code ec;
    // The error_code overload does not throw, and a folder that already exists is not an error.
    fs::create_directories(s.dataDir, ec);
    if (ec) {
        Log::error("analytics: cannot create data folder " + s.dataDir + " (" + ec.message() +
                   "); keeping events in memory only");
        return;
    }
    const std::string path = (fs::path(s.dataDir) / "analytics.db").string();
    bool gaveUp = false;
    const std::optional<Failure> failure = openOrSetAside(
        path, {"analytics", "keeping events in memory only", "starting a new one"},
        [&] { return tryOpen(s, path); }, [&] { closeDb(s); }, gaveUp);
    // Tested before failure, so in this case nothing more is logged here.
    if (gaveUp) {
        closeDb(s);
        return;
    }
    if (failure) {
        closeDb(s);
        Log::error("analytics: cannot use " + path + " (" + failure->reason +
                   "); keeping events in memory only");
    }
}

void store(State& s, std::string_view kind, const std::string& line) {
    if (!s.db) return;
    sqlite3_stmt* st = s.insert.get();
    sqlite3_bind_int64(st, 1, DeviceClock::nowUtc());
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so kind and line must stay
    // alive until the step is done. The length is passed because a string_view need not end in a
    // null.
    sqlite3_bind_text(st, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    // Drops the pointers to the caller's text, which do not outlive this call.
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return;
    // One line, not one per event: the file stays as it is and the rest of the run is kept in memory.
    Log::error("analytics: writing to " + s.path + " failed (" + sqlite3_errmsg(s.db.get()) +
               "); keeping events in memory only");
    // Comes after the message, which still needs the path and the connection. With s.db null,
    // later events skip the file.
    closeDb(s);
}

void record(std::string_view kind, std::string line) {
    State& s = st();
    if (!s.initialized) {
        if (!s.warnedDropped) {
            s.warnedDropped = true;
            Log::warning("analytics: not initialised, events are dropped until it is (first: " + line + ")");
        }
        return;
    }
    // Must run before the push_back, which moves the line away.
    store(s, kind, line);
    lineLog().push_back(std::move(line));
}

// There is no default case, so compilers can warn when a new value is not handled; "?" covers a
// value outside the enum. The words end up in stored rows, so renaming one makes new rows differ
// from old ones.
const char* name(AnalyticsRecorder::Progression p) {
    switch (p) {
        case AnalyticsRecorder::Progression::Start:
            return "start";
        case AnalyticsRecorder::Progression::Complete:
            return "complete";
        case AnalyticsRecorder::Progression::Fail:
            return "fail";
    }
    return "?";
}

const char* name(AnalyticsRecorder::AdAction a) {
    switch (a) {
        case AnalyticsRecorder::AdAction::FailedToShow:
            return "failedToShow";
        case AnalyticsRecorder::AdAction::RewardReceived:
            return "rewardReceived";
    }
    return "?";
}

const char* name(AnalyticsRecorder::AdType t) {
    switch (t) {
        case AnalyticsRecorder::AdType::RewardedVideo:
            return "RewardedVideo";
        case AnalyticsRecorder::AdType::Interstitial:
            return "Interstitial";
        case AnalyticsRecorder::AdType::Banner:
            return "Banner";
    }
    return "?";
}

}  // namespace

void AnalyticsRecorder::setDataDir(std::string dir) {
    // An open file is not affected; the folder is read when initialize() next opens the database.
    st().dataDir = std::move(dir);
}

const std::string& AnalyticsRecorder::dataDir() {
    return st().dataDir;
}

void AnalyticsRecorder::initialize() {
    State& s = st();
    if (s.initialized) return;
    // Set before record(), which would otherwise drop the "init" line. It stays set if the file
    // cannot be opened, and events are then kept in memory.
    s.initialized = true;
    open(s);
    record("init", "init");
}

bool AnalyticsRecorder::initialized() {
    return st().initialized;
}

void AnalyticsRecorder::design(std::string_view id) {
    if (id.empty()) {
        Log::error("analytics: design event with an empty identifier refused");
        return;
    }
    record("design", "design " + std::string(id));
}

// Complete with "GamePlay/Level 4" and a score of 1200 gives "progression complete GamePlay/Level
// 4 1200".
void AnalyticsRecorder::progression(Progression kind, std::string_view progression, int score) {
    record("progression", std::string("progression ") + name(kind) + " " + std::string(progression) + " " +
                              std::to_string(score));
}

void AnalyticsRecorder::ad(AdAction action, AdType type, std::string_view source,
                           std::string_view placement) {
    record("ad", std::string("ad ") + name(action) + " " + name(type) + " " + std::string(source) + " " +
                     std::string(placement));
}

const std::vector<std::string>& AnalyticsRecorder::lines() {
    return lineLog();
}

bool AnalyticsRecorder::linesContain(std::string_view text) {
    const auto& lines = lineLog();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Clears the memory log alone; rows in the database stay.
void AnalyticsRecorder::clearLog() {
    lineLog().clear();
}

// Reads the whole table, so it includes rows from earlier runs. A failed prepare gives an empty
// list, and a failure while stepping ends the list early.
std::vector<std::string> AnalyticsRecorder::storedLines() {
    std::vector<std::string> out;
    State& s = st();
    if (!s.db) return out;
    StmtPtr q;
    if (prepare(s.db.get(), "SELECT line FROM events ORDER BY seq", q)) return out;
    while (sqlite3_step(q.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
        // The byte count keeps text with embedded nulls whole, and the null test avoids building a
        // string from a null pointer.
        out.emplace_back(text ? text : "", sqlite3_column_bytes(q.get(), 0));
    }
    return out;
}

bool AnalyticsRecorder::storing() {
    return st().db != nullptr;
}

void AnalyticsRecorder::reset() {
    State& s = st();
    closeDb(s);
    s.initialized = false;
    s.warnedDropped = false;
}

namespace {
[[maybe_unused]] const bool kHooked = [] {
    Engine::addStartHook([] {
        // The folder has to be in place before initialize() runs, as that is when the file is
        // opened.
        AnalyticsRecorder::setDataDir(Engine::dataDir());
        AnalyticsRecorder::reset();
    });
    Engine::addStopHook([](bool) { AnalyticsRecorder::reset(); });
    return true;
}();
}  // namespace

}  // namespace sky
