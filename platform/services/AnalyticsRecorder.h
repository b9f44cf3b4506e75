#pragma once
// AnalyticsRecorder: the analytics service. It records design, progression and advert events once
// initialise() has run (after the player's consent); events before that are dropped, and the game log says
// so once per application run.
//
// Each accepted event becomes one line ("design screenName:GamePlay:4", "progression start GamePlay/Level 4",
// "ad rewardReceived RewardedVideo GamePlay 3", "init"), kept in memory for the console and stored as a row
// of analytics.db in the data folder, with the device clock's UTC time. Rows are written as they come, each
// its own transaction, so a killed process keeps every event before the kill. The file is opened by
// initialise(), so nothing is written before consent. A corrupt file is set aside as
// analytics.db.corrupt-YYYYMMDD-HHMMSS and a new one started; with no data folder, or one that cannot be
// used, events are kept in memory only.
//
// The line log lasts across application restarts; clearLog() empties it (between scripts).
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AnalyticsRecorder {
  public:
    enum class Progression { Start, Complete, Fail };
    enum class AdAction { FailedToShow, RewardReceived };
    enum class AdType { RewardedVideo, Interstitial, Banner };

    // Where analytics.db goes; "" keeps events in memory. Kept across reset(); the host sets it at each
    // application start (Engine's data folder).
    static void setDataDir(std::string dir);
    static const std::string& dataDir();

    static void initialize();  // records "init"; later calls do nothing until reset()
    static bool initialized();

    static void design(std::string_view id);  // "design ID"; an empty id is refused with a log line
    static void progression(Progression kind, std::string_view progression, int score);
    static void ad(AdAction action, AdType type, std::string_view source, std::string_view placement);

    static const std::vector<std::string>& lines();
    static bool linesContain(std::string_view text);
    static void clearLog();

    // The lines stored in the open file, oldest first (empty when memory only).
    static std::vector<std::string> storedLines();
    static bool storing();  // a file backs the recorder

    // An application start: uninitialised, the file closed. Installed as an engine start and stop hook.
    static void reset();
};

}  // namespace sky
