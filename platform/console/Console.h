#pragma once
// Console: the command interpreter behind `skyhook console`, `skyhook script` and the window's overlay. One
// instance drives one application session: it starts the engine, runs commands between frames, and
// restarts or kills the application when a command says so. The language is console.md's.
//
// Services plug in their own commands and logs without touching this file, from a static initialiser or a
// registration function:
//
//     Console::addCommand("ads.fill", [](Console&, std::string_view args) {
//         ...
//         return Console::Reply::done();
//     });
//     Console::addLogSource("ads", [] { return AdService::requestLog(); }, [] { AdService::clearLog(); });
//
// A registered command replaces the built-in answer of the same name (the "not available yet" ones, and
// `screenshot` without a window). A log source answers `expect NAME contains "TEXT"` and, given a clear
// function, `NAME.clear`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Console {
  public:
    struct Reply {
        bool ok = true;
        std::string text;  // printed on success (may be empty); the reason on failure
        static Reply done(std::string out = {}) { return {true, std::move(out)}; }
        static Reply fail(std::string why) { return {false, std::move(why)}; }
    };
    // `args` is the rest of the line after the command's name, trimmed.
    using Command = std::function<Reply(Console& console, std::string_view args)>;
    using LogLines = std::function<std::vector<std::string>()>;

    struct Config {
        std::string scenesDir;
        std::string dataDir;  // empty: a new empty folder of its own, removed with the console
        double frameTime = 1.0 / 60.0;
        std::optional<uint32_t> seed;  // the random source's seed after every start
    };

    explicit Console(Config cfg);
    ~Console();  // an orderly stop if running; its own data folder is removed
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void start();             // an application start
    void stop(bool orderly);  // orderly: quit hooks, destruction, preferences saved; else a killed process
    bool started() const { return started_; }

    // One line: a command, a blank line or a # comment. Never throws.
    Reply execute(std::string_view line);

    void runFrames(int64_t n);
    double frameTime() const { return frameTime_; }
    void setFrameTime(double seconds);  // kept across restarts of this session
    const Config& config() const { return cfg_; }

    static void addCommand(std::string name, Command fn);
    static void addLogSource(std::string name, LogLines lines, std::function<void()> clear = {});
    // What a new run (each script) starts without: the game log, every log source, and what services
    // keep across in-process restarts (the device clock's override).
    static void addFreshRunHook(std::function<void()> fn);
    static void freshRun();
    static std::vector<std::string> commandNames();
    // Built in or registered: false for a part's command that is not there yet.
    static bool hasCommand(std::string_view name);
    static bool hasLogSource(std::string_view name);

  private:
    Config cfg_;
    std::string ownDataDir_;
    double frameTime_;
    bool started_ = false;
};

}  // namespace sky
