#pragma once
// SqliteFile: what the stores kept in SQLite files (preferences, analytics) share: owning handles, a failure
// that tells a corrupt file from one the system will not let us use, checked statements, and setting a bad
// file aside under a time-stamped name so the game starts afresh and the file is kept for a bug report.
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sky::sqlite {

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Why a file could not be used. Corrupt files are set aside; anything else (permissions, disk) is left alone.
struct Failure {
    bool corrupt;
    std::string reason;
};

Failure sqlFailure(sqlite3* db, int rc, std::string_view what);
std::optional<Failure> prepare(sqlite3* db, const char* sql, StmtPtr& out);
std::optional<Failure> exec(sqlite3* db, const char* sql);
// Runs a one-column query and returns its first row as text ("" when it has none).
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out);
// SQLite deletes a WAL it cannot use when the connection closes, so a file that is plainly not a database is
// caught before SQLite sees it, keeping the WAL with it. A file with a hot journal is left to SQLite, whose
// rollback may be what completes its header.
std::optional<Failure> checkHeader(const std::string& path);
// Opens `path` for reading and writing (created when `create`) after checkHeader, waiting up to `busyMs` for
// a lock another connection holds. A failed open is about the file system, not the contents: never corrupt.
std::optional<Failure> openFile(const std::string& path, bool create, int busyMs, DbPtr& out);
std::string timeStamp();
// Moves a bad file (and its WAL, index and journal) out of the way. Returns the new name, or "" with the
// reason in `error`.
std::string setAside(const std::string& path, std::string& error);

// How a store names itself in its log lines: "prefs", "keeping preferences in memory only", "starting empty".
struct StoreWords {
    std::string_view who, fallback, fresh;
};
// The step every store takes at start: `tryOpen` the file; one found corrupt is set aside (after `release`
// has let go of anything the failed open left) and opened afresh. Returns the failure left over, or nullopt
// once open. Setting aside is logged; a file that cannot be set aside is logged with `fallback` and `gaveUp`
// set, any other failure is the caller's to word.
std::optional<Failure> openOrSetAside(const std::string& path, const StoreWords& words,
                                      const std::function<std::optional<Failure>()>& tryOpen,
                                      const std::function<void()>& release, bool& gaveUp);

}  // namespace sky::sqlite
