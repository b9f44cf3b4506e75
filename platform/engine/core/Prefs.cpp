#include "platform/engine/core/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SqliteFile.h"

namespace sky {

namespace {

namespace fs = std::filesystem;
using namespace sky::sqlite;

using Value = std::variant<int, std::string>;

// Transparent so a string_view key is looked up without building a std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Stored in the type column; the value column alone cannot tell "7" the string from 7 the integer everywhere.
constexpr int kTypeInt = 0;
constexpr int kTypeString = 1;
constexpr int kSchemaVersion = 1;
// Another process holding the write lock (a second copy of the game, a backup) is waited for this long, a few
// times over, before a save is reported as failed.
constexpr int kBusyMs = 1000;
constexpr int kBusyTries = 3;

struct Store {
    ValueMap live;   // what reads see, unsaved writes included
    ValueMap saved;  // what the file holds, for dropUnsaved()
    KeySet dirty;    // keys written or deleted since the last save
    bool clearPending = false;
    std::string path;
    // The file open() was asked for but could not write to (locked, full disk, read-only): what it held is
    // readable and every save tries the file again before reporting failure.
    std::string wanted;
    std::string lastFailure;  // said once until a save succeeds
    DbPtr db;                 // declared before the statements so they are finalized first
    StmtPtr upsert, erase, eraseAll, begin, commit, rollback;
};

Store& store() {
    static Store s;
    return s;
}

void closeDb(Store& s) {
    s.upsert.reset();
    s.erase.reset();
    s.eraseAll.reset();
    s.begin.reset();
    s.commit.reset();
    s.rollback.reset();
    s.db.reset();
    s.path.clear();
}

void reset(Store& s) {
    closeDb(s);
    s.wanted.clear();
    s.lastFailure.clear();
    s.live.clear();
    s.saved.clear();
    s.dirty.clear();
    s.clearPending = false;
}

void markDirty(Store& s, std::string_view key) {
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}
// `empty` is a file with no tables yet: a first start.
std::optional<Failure> checkSchema(sqlite3* db, bool& empty) {
    std::string tables, version;
    if (auto f = queryText(db, "SELECT count(*) FROM sqlite_master", tables)) return f;
    empty = tables == "0";
    if (empty) return std::nullopt;
    if (auto f = queryText(db, "PRAGMA user_version", version)) return f;
    if (version != std::to_string(kSchemaVersion))
        return Failure{true,
                       "wrong schema: version " + version + ", expected " + std::to_string(kSchemaVersion)};
    return std::nullopt;
}

std::optional<Failure> createSchema(sqlite3* db) {
    // In one transaction so a kill during the first start leaves either a full schema or an empty file.
    if (auto f = exec(db,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                      " value ANY NOT NULL) STRICT, WITHOUT ROWID;"
                      "PRAGMA user_version = 1;"
                      "COMMIT;")) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return f;
    }
    return std::nullopt;
}

std::optional<Failure> load(sqlite3* db, ValueMap& out) {
    StmtPtr st;
    if (auto f = prepare(db, "SELECT key, type, value FROM prefs", st))
        return Failure{true, "wrong schema: " + f->reason};
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* keyText = sqlite3_column_text(st.get(), 0);
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        sqlite3_column_bytes(st.get(), 0));
        const int type = sqlite3_column_int(st.get(), 1);
        const int storage = sqlite3_column_type(st.get(), 2);
        if (type == kTypeInt && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st.get(), 2);
            if (v < INT32_MIN || v > INT32_MAX)
                return Failure{true, "integer out of range for key '" + key + "'"};
            out.emplace(std::move(key), static_cast<int>(v));
        } else if (type == kTypeString && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
            out.emplace(std::move(key), std::string(text, sqlite3_column_bytes(st.get(), 2)));
        } else {
            return Failure{true, "bad type for key '" + key + "'"};
        }
    }
    if (rc != SQLITE_DONE) return sqlFailure(db, rc, "reading prefs");
    return std::nullopt;
}

// Opens `path` for writing; what it holds goes to `values`, even when it is then found unwritable.
std::optional<Failure> tryOpen(Store& s, const std::string& path, ValueMap& values) {
    DbPtr db;
    if (auto f = openFile(path, true, kBusyMs, db)) return f;
    if (sqlite3_db_readonly(db.get(), "main") == 1) return Failure{false, "file is read-only"};

    // Everything up to the load only reads, so a file found bad is set aside exactly as it was.
    std::string integrity, mode;
    bool empty = false;
    values.clear();
    if (auto f = queryText(db.get(), "PRAGMA integrity_check", integrity)) return f;
    if (integrity != "ok") {
        // SQLite's report runs over many lines; the start of it is enough for one log line.
        std::replace(integrity.begin(), integrity.end(), '\n', ' ');
        if (integrity.size() > 160) integrity = integrity.substr(0, 160) + "...";
        return Failure{true, "integrity check failed: " + integrity};
    }
    if (auto f = checkSchema(db.get(), empty)) return f;
    if (!empty)
        if (auto f = load(db.get(), values)) return f;

    if (auto f = queryText(db.get(), "PRAGMA journal_mode=WAL", mode)) return f;
    if (mode != "wal") Log::warning("prefs: " + path + " stays in journal mode '" + mode + "'");
    if (auto f = exec(db.get(), "PRAGMA synchronous=FULL")) return f;
    if (empty)
        if (auto f = createSchema(db.get())) return f;

    if (auto f =
            prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", s.upsert))
        return f;
    if (auto f = prepare(db.get(), "DELETE FROM prefs WHERE key = ?1", s.erase)) return f;
    if (auto f = prepare(db.get(), "DELETE FROM prefs", s.eraseAll)) return f;
    if (auto f = prepare(db.get(), "BEGIN IMMEDIATE", s.begin)) return f;
    if (auto f = prepare(db.get(), "COMMIT", s.commit)) return f;
    if (auto f = prepare(db.get(), "ROLLBACK", s.rollback)) return f;

    s.db = std::move(db);
    s.path = path;
    return std::nullopt;
}

// What a file holds, read without writing (no WAL index file either), for a store that cannot write.
std::optional<Failure> readOnly(const std::string& path, ValueMap& values) {
    values.clear();
    // Not SQLITE_OPEN_READONLY: a read-only connection still needs the shared WAL index file.
    DbPtr db;
    if (auto f = openFile(path, false, kBusyMs, db)) return f;
    // Exclusive locking keeps the WAL index in memory, so a full disk does not stop the read.
    if (auto f = exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE")) return f;
    bool empty = false;
    if (auto f = checkSchema(db.get(), empty)) return f;
    if (!empty)
        if (auto f = load(db.get(), values)) return f;
    return std::nullopt;
}

bool step(Store& s, sqlite3_stmt* st, std::string& error, int* code = nullptr) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(s.db.get());
    if (code) *code = rc;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

bool writePending(Store& s, std::string& error) {
    // The write lock is taken first, so a busy store is retried before anything is written.
    int rc = SQLITE_OK;
    for (int attempt = 0;; ++attempt) {
        error.clear();
        if (step(s, s.begin.get(), error, &rc)) break;
        if ((rc & 0xff) != SQLITE_BUSY || attempt + 1 >= kBusyTries) return false;
    }
    bool ok = !s.clearPending || step(s, s.eraseAll.get(), error);
    for (auto key = s.dirty.begin(); ok && key != s.dirty.end(); ++key) {
        const auto it = s.live.find(*key);
        sqlite3_stmt* st = it == s.live.end() ? s.erase.get() : s.upsert.get();
        sqlite3_bind_text(st, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (it != s.live.end()) {
            if (const int* v = std::get_if<int>(&it->second)) {
                sqlite3_bind_int(st, 2, kTypeInt);
                sqlite3_bind_int(st, 3, *v);
            } else {
                const auto& text = std::get<std::string>(it->second);
                sqlite3_bind_int(st, 2, kTypeString);
                sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        ok = step(s, st, error);
    }
    if (ok) ok = step(s, s.commit.get(), error);
    if (!ok && !sqlite3_get_autocommit(s.db.get())) step(s, s.rollback.get(), error);
    return ok;
}

}  // namespace

std::string Prefs::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "skyhook").string();
    // Never a folder relative to wherever the game was started: the account's home, else the temporary
    // folder under the user's number.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h == '/') home = h;
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            home = pw->pw_dir;
    if (home.empty()) return (fs::temp_directory_path() / ("skyhook-" + std::to_string(getuid()))).string();
    return (fs::path(home) / ".local/share/skyhook").string();
}

void Prefs::open(const std::string& dataDir) {
    Store& s = store();
    if (s.db) close(true);
    reset(s);

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = (fs::path(dataDir) / "prefs.db").string();
    if (ec) {
        s.wanted = path;
        s.lastFailure = "cannot create data folder: " + ec.message();
        Log::error("prefs: cannot create data folder " + dataDir + " (" + ec.message() +
                   "); keeping preferences in memory only and trying again at each save");
        return;
    }
    ValueMap values;
    bool gaveUp = false;
    const std::optional<Failure> failure = openOrSetAside(
        path, {"prefs", "keeping preferences in memory only", "starting empty"},
        [&] { return tryOpen(s, path, values); }, [&] { closeDb(s); }, gaveUp);
    if (gaveUp) {
        reset(s);
        return;
    }
    if (failure) {
        reset(s);
        // Still readable, perhaps (a full disk, a lock): the player keeps seeing what was saved, and saves
        // try the file again.
        std::string unread;
        if (values.empty())
            if (auto f = readOnly(path, values)) unread = "cannot read it either: " + f->reason + "; ";
        s.wanted = path;
        s.lastFailure = failure->reason;
        Log::error("prefs: cannot use " + path + " (" + failure->reason + "); " +
                   (values.empty() ? unread : "values read from it, ") +
                   "keeping preferences in memory only and trying the file again at each save");
    }
    s.saved = values;
    s.live = std::move(values);
}

bool Prefs::close(bool saveFirst) {
    const bool saved = !saveFirst || save();
    reset(store());
    return saved;
}

bool Prefs::isOpen() {
    return store().db != nullptr;
}

int Prefs::getInt(std::string_view key, int def) {
    const Store& s = store();
    const auto it = s.live.find(key);
    if (it == s.live.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    const Store& s = store();
    const auto it = s.live.find(key);
    if (it != s.live.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

bool Prefs::hasKey(std::string_view key) {
    const Store& s = store();
    return s.live.find(key) != s.live.end();
}

void Prefs::setInt(std::string_view key, int value) {
    Store& s = store();
    const auto it = s.live.find(key);
    if (it != s.live.end())
        it->second = value;
    else
        s.live.emplace(std::string(key), value);
    markDirty(s, key);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    Store& s = store();
    const auto it = s.live.find(key);
    if (it == s.live.end())
        s.live.emplace(std::string(key), std::string(value));
    else if (auto* text = std::get_if<std::string>(&it->second))
        text->assign(value);  // reuses the buffer
    else
        it->second = std::string(value);
    markDirty(s, key);
}

void Prefs::deleteKey(std::string_view key) {
    Store& s = store();
    const auto it = s.live.find(key);
    if (it == s.live.end()) return;
    s.live.erase(it);
    markDirty(s, key);
}

void Prefs::deleteAll() {
    Store& s = store();
    s.live.clear();
    s.dirty.clear();
    s.clearPending = true;
}

bool Prefs::save() {
    Store& s = store();
    if (!s.clearPending && s.dirty.empty()) return true;
    std::string error;
    if (!s.db && !s.wanted.empty()) {
        ValueMap onDisk;  // the store's own values win: they are what the player saw
        std::error_code ec;
        fs::create_directories(fs::path(s.wanted).parent_path(), ec);
        if (auto f = tryOpen(s, s.wanted, onDisk)) {
            closeDb(s);
            error = f->reason;
        }
    }
    if (!s.wanted.empty() || s.db) {
        if (s.db && !writePending(s, error) && error.empty()) error = "unknown error";
        if (!error.empty()) {
            const std::string& file = s.db ? s.path : s.wanted;
            // Said once: a full disk fails every save until space is freed.
            if (error != s.lastFailure)
                Log::error("prefs: saving " + file + " failed (" + error +
                           "); changes kept in memory and saved at the next save");
            s.lastFailure = error;
            return false;
        }
        if (!s.lastFailure.empty()) Log::info("prefs: " + s.path + " saved again");
        s.lastFailure.clear();
        s.wanted.clear();
    }
    if (s.clearPending) s.saved.clear();
    for (const auto& key : s.dirty) {
        const auto it = s.live.find(key);
        if (it == s.live.end())
            s.saved.erase(key);
        else
            s.saved.insert_or_assign(key, it->second);
    }
    s.dirty.clear();
    s.clearPending = false;
    return true;
}

std::string Prefs::lastError() {
    return store().lastFailure;
}

void Prefs::dropUnsaved() {
    Store& s = store();
    s.live = s.saved;
    s.dirty.clear();
    s.clearPending = false;
}

}  // namespace sky
