// A preferences file as found on disk at start: opened (or set aside), read, written and saved again.
#include <climits>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHelp.h"
#include "platform/engine/core/Prefs.h"

using namespace sky;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        fuzz::quietLog();
        return fuzz::scratch() + "/data";
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    fuzz::writeFile(dir + "/prefs.db", std::string_view(reinterpret_cast<const char*>(data), size));
    Prefs::open(dir);
    const bool opened = Prefs::isOpen();
    // What the game reads and writes at start: coins, the last level, a string.
    const int coins = Prefs::getInt("coins");
    (void)Prefs::getString("lastPlay");
    (void)Prefs::hasKey("level1");
    const int next = coins == INT_MAX ? 0 : coins + 1;
    Prefs::setInt("coins", next);
    Prefs::setString("lastPlay", "2026-12-24");
    Prefs::deleteKey("level1");
    const bool saved = Prefs::save();
    Prefs::close(true);
    Prefs::open(dir);  // an acknowledged save reads back
    if (opened && saved && Prefs::getInt("coins") != next) __builtin_trap();
    Prefs::close(false);
    fuzz::quietLog();
    return 0;
}
