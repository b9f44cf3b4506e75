/*
 * Opens SQLite databases and reports trouble as a Failure value, whose corrupt flag decides what
 * happens next. openOrSetAside drives the start: it runs the caller's open attempt, and only on a
 * corrupt result calls release, renames the file with its side files and tries once more. The
 * statement helpers return nullopt on success and otherwise pass SQLite's error through
 * sqlFailure, so the same test for corruption applies to each of them.
 */
#include "platform/engine/core/SqliteFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Log.h"

namespace sky::sqlite {

namespace fs = std::filesystem;

Failure sqlFailure(sqlite3* db, int rc, std::string_view what) {
    // Extended result codes keep the primary code in the low byte, so SQLITE_CORRUPT_VTAB, 267,
    // masks to 11, SQLITE_CORRUPT, and still counts as corrupt.
    const int primary = rc & 0xff;
    std::string reason(what);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB, std::move(reason)};
}

std::optional<Failure> prepare(sqlite3* db, const char* sql, StmtPtr& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return sqlFailure(db, rc, sql);
    return std::nullopt;
}

std::optional<Failure> exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlFailure(db, rc, sql);
    return std::nullopt;
}

// Runs a one-column query and returns its first row as text ("" when it has none).
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out) {
    StmtPtr st;
    if (auto f = prepare(db, sql, st)) return f;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st.get(), 0);
        // The text is fetched in the statement before, so the byte count is that of its UTF-8
        // form; a NULL column gives a null pointer and length 0, hence an empty string.
        out.assign(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(st.get(), 0));
    } else if (rc == SQLITE_DONE) {
        out.clear();
    } else {
        return sqlFailure(db, rc, sql);
    }
    return std::nullopt;
}

std::optional<Failure> checkHeader(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path + "-journal", ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be read, a missing one included, passes here; in openFile,
    // sqlite3_open_v2 then creates it or reports the reason.
    if (!in) return std::nullopt;
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL, the first 16 bytes of every database
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0) return std::nullopt;  // empty: a first start that was cut short
    if (in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0)
        return Failure{true, "not a database: bad header"};
    return std::nullopt;
}

std::optional<Failure> openFile(const std::string& path, bool create, int busyMs, DbPtr& out) {
    out.reset();
    if (auto f = checkHeader(path)) return f;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite usually hands back a handle even when the open fails, so it is owned before rc is
    // checked: the message is read from it, then it is closed.
    out.reset(raw);
    if (rc != SQLITE_OK) {
        Failure f = sqlFailure(out.get(), rc, "open");
        f.corrupt = false;
        out.reset();
        return f;
    }
    sqlite3_busy_timeout(out.get(), busyMs);
    return std::nullopt;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves a bad file (and its WAL and index) out of the way, keeping it for a bug report. Returns the new name,
// or "" with the reason in `error`.
std::string setAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    std::error_code ec;
    // Two files set aside in the same second would share a name, so the second gets -2 and the
    // next -3.
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // The side files take the new base name too, so the copy still opens together with its
        // WAL.
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            // A stale WAL left beside a fresh file would be replayed into it.
            error = path + suffix + ": " + ec.message();
            return {};
        }
    }
    return target;
}

std::optional<Failure> openOrSetAside(const std::string& path, const StoreWords& words,
                                      const std::function<std::optional<Failure>()>& tryOpen,
                                      const std::function<void()>& release, bool& gaveUp) {
    gaveUp = false;
    std::optional<Failure> failure = tryOpen();
    if (!failure || !failure->corrupt) return failure;
    release();
    std::string error;
    const std::string aside = setAside(path, error);
    const std::string who(words.who);
    if (aside.empty()) {
        Log::error(who + ": " + path + " is unreadable (" + failure->reason + ") and cannot be set aside (" +
                   error + "); " + std::string(words.fallback));
        gaveUp = true;
        return failure;
    }
    Log::warning(who + ": " + path + " is corrupt (" + failure->reason + "); set aside as " + aside + ", " +
                 std::string(words.fresh));
    // There is one retry only: a second corrupt result goes back to the caller as it is, with
    // gaveUp still false.
    return tryOpen();
}

}  // namespace sky::sqlite
