#pragma once
// Prefs: the game's saved key-value store (coins, unlocked levels, last play time). Values are 32-bit
// integers or strings under text keys, kept in prefs.db in the data folder.
//
// Every stored value is cached at open, so reads are a hash lookup and never touch the database: the HUD
// reads the coin balance every frame. Writes stay in memory until save(), which commits them all in one
// transaction, so a killed process leaves either the whole save or none of it.
//
// Without open() the store lives in memory only (tests, benchmarks, and the fallback when the data folder
// cannot be written). A corrupt file is set aside as prefs.db.corrupt-YYYYMMDD-HHMMSS and the store starts
// empty.
#include <string>
#include <string_view>

namespace sky {

class Prefs {
  public:
    // $XDG_DATA_HOME/skyhook, else ~/.local/share/skyhook (HOME, else the account's home), else
    // skyhook-UID in the temporary folder; never relative to the working folder.
    static std::string defaultDataDir();

    // Opens or creates dataDir/prefs.db (creating the folder) and loads every value. Replaces whatever the
    // store held before; an open store is closed with a save first.
    static void open(const std::string& dataDir);
    // Ends the session and empties the store. close(true) is an orderly quit (false when its save failed);
    // close(false) is a killed process: unsaved writes are lost.
    static bool close(bool saveFirst);
    // True while a database file backs the store (not in memory-only mode).
    static bool isOpen();

    // A key that is missing or holds the other type reads as the default.
    static int getInt(std::string_view key, int def = 0);
    static std::string getString(std::string_view key, std::string_view def = "");
    static bool hasKey(std::string_view key);

    static void setInt(std::string_view key, int value);
    static void setString(std::string_view key, std::string_view value);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Commits every pending write and delete in one transaction; true once they are on disk (or there is no
    // file: memory-only by choice). A locked store is waited for and retried. On failure (said once in the
    // log, not again until a save succeeds) the changes stay readable and pending for the next save, and
    // the file open() could not write to is tried again.
    static bool save();
    // Why the last save (or open) failed; "" once a save succeeds.
    static std::string lastError();
    // Forgets every write and delete since the last save.
    static void dropUnsaved();
};

}  // namespace sky
