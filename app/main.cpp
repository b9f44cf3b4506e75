// skyhook: plays the game, runs console scripts, or reads console commands from standard input.
//
//   skyhook [OPTIONS]                  play: in a window when there is a display, else headless
//   skyhook script FILE... [OPTIONS]   run each script from a fresh start; "N passed, M failed"
//   skyhook console [OPTIONS]          one command a line from standard input
//   skyhook autoplay [--level N] [--mission K] [--job J] [--story] [--all]   bots play levels, free missions
//                                                                           and city jobs
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/Crowd.h"
#include "bench/AllocCounter.h"
#include "platform/console/Console.h"
#include "platform/console/ConsoleParser.h"
#include "platform/console/ScriptRunner.h"
#include "platform/console/StdinLines.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Prefs.h"
#include "platform/engine/core/Random.h"
#include "platform/services/OpenAddress.h"
#ifdef SKYHOOK_WINDOW
#include "platform/window/WindowPlay.h"
#endif

namespace fs = std::filesystem;
using namespace sky;

namespace {

// Set by the signal handler and polled by the loops of every mode. A handler may interrupt the
// program anywhere, and volatile sig_atomic_t is a type the C++ standard lets it write.
volatile std::sig_atomic_t gStop = 0;

// Frames before the allocation count of --stats starts, as in a window: buffers grow to the scene first.
constexpr int64_t kWarmFrames = 60;

// Sets the flag and nothing else: printing, locking or allocating is not allowed in a signal
// handler. The loops notice the flag and do the orderly ending themselves.
void onSignal(int) {
    gStop = 1;
}

// Without SA_RESTART, so a blocked read of standard input returns and the session ends in order.
void catchStopSignals() {
    // The empty braces zero the structure, so sa_flags holds no SA_RESTART. Keep it so: with that
    // flag the getline in runConsole would go on waiting after Ctrl+C.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// What the command line asked for, filled in by main and then read by the mode that runs. The
// initial values stand when an option is left out: an empty string lets the mode choose its
// default, frames = -1 means no limit, and an empty seed means none was given.
struct Options {
    std::string scenesDir;
    std::string dataDir;
    double frameTime = 1.0 / 60.0;
    std::optional<uint32_t> seed;
    bool quiet = false;
    std::string scene;
    int64_t frames = -1;
    std::vector<std::string> files;
    bool headless = false;
    std::string size;
    bool fullscreen = false;
    std::string screenshot;
    double after = 1.0;
    bool dumpUi = false;
    bool commands = false;
    bool stats = false;
    int crowd = 0;
};

// --scenes, else beside the executable (the build links it there), else ./scenes.
std::string scenesDir(const Options& o) {
    if (!o.scenesDir.empty()) return o.scenesDir;
    std::error_code ec;
    // On Linux this link names the running executable, so the folder is found whatever the current
    // directory is. A failure lands in ec instead of throwing, and the relative folder is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "scenes", ec))
        return (exe.parent_path() / "scenes").string();
    return "scenes";
}

// --scene, else MainMenu, else the first scene file in alphabetical order.
std::string firstScene(const Options& o, const std::string& dir) {
    if (!o.scene.empty()) return o.scene;
    std::error_code ec;
    if (fs::exists(fs::path(dir) / "MainMenu.json", ec)) return "MainMenu";
    std::vector<std::string> names;
    // With ec given, a folder that cannot be opened yields no entries instead of an exception. The
    // result is then an empty name, which the callers report as "no scenes".
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // A directory is listed in no particular order; sorting makes the same folder start the same
    // scene each time.
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.front();
}

// A number option's range, said plainly: "--frames: -1 is not a whole number from 0 to 1000000000000
// (frames)".
CLI::Validator within(double lo, double hi, const char* what, bool whole = false) {
    // CLI11 takes an empty string from the validator as acceptance and any other text as the
    // error. The lambda copies its captures because it runs during parsing, after this function
    // has returned; `what` is copied as a pointer, so pass a string literal.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // The whole text must be a number: "12x" leaves end at the x, an empty text leaves end
            // at its start, and "inf" or "nan" parse but are not finite. With whole set, 1.5 fails
            // below because its floor is 1.
            const bool number = end && end != text.c_str() && *end == '\0' && std::isfinite(v);
            if (number && v >= lo && v <= hi && (!whole || v == std::floor(v))) return {};
            char range[96];
            if (whole)
                std::snprintf(range, sizeof range, "whole number from %.0f to %.0f", lo, hi);
            else
                std::snprintf(range, sizeof range, "number from %g to %g", lo, hi);
            return text + " is not a " + range + " (" + what + ")";
        },
        "", "");
}

// One line a tool can read: the mean time of a frame's own work, without the pacing.
void printStats(const std::string& scene, int64_t frames, double workSeconds) {
    // Zero frames print 0 instead of dividing by zero. For example, 0.6 s of work over 120 frames
    // prints work_ms=5.000000.
    const double ms = frames > 0 ? workSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
    std::printf("stats: %s frames=%lld work_ms=%.6f\n", scene.c_str(), static_cast<long long>(frames), ms);
    std::fflush(stdout);
}

// The heap allocations (global operator new, any thread) a frame after the first kWarmFrames, and how many
// of those frames allocated at all (a one-off setup call shows as one frame, a steady cost as all).
void printAllocs(const std::string& scene, int64_t steadyFrames, uint64_t allocations, int64_t allocating) {
    // A run no longer than the warm-up has no steady frames and prints 0. Otherwise 30 allocations
    // over 40 steady frames print per_frame=0.750.
    const double per =
        steadyFrames > 0 ? static_cast<double>(allocations) / static_cast<double>(steadyFrames) : 0.0;
    std::printf("allocs: %s steady_frames=%lld per_frame=%.3f frames_allocating=%lld\n", scene.c_str(),
                static_cast<long long>(steadyFrames), per, static_cast<long long>(allocating));
    std::fflush(stdout);
}

// The settings shared by every mode. Headless and window play replace an empty dataDir with the
// default data folder afterwards; the console, scripts and autoplay leave it as it is here.
Console::Config consoleConfig(const Options& o) {
    Console::Config c;
    c.scenesDir = scenesDir(o);
    c.dataDir = o.dataDir;  // empty: a temporary folder, never the player's own
    c.frameTime = o.frameTime;
    c.seed = o.seed;
    return c;
}

// The load's own error line is in the log; say it here only when the log is kept off standard error.
void sceneNotLoaded(const std::string& err) {
    if (!Log::echo()) std::cerr << "skyhook: scene not loaded: " << err << std::endl;
}

// Plays one scene without a window: starts the console, loads the scene, then runs frames until
// something ends the loop. Returns 1 when there is no scene or it does not load, and 0 however the
// loop ends. Once the console is started, both ways out stop it first.
int playHeadless(const Options& o) {
    const std::string dir = scenesDir(o);
    const std::string scene = firstScene(o, dir);
    if (scene.empty()) {
        std::cerr << "skyhook: no scenes in " << dir << " (use --scenes DIR)" << std::endl;
        return 1;
    }
    Console::Config cc = consoleConfig(o);
    // Replaces the temporary folder that an empty dataDir would mean, so that play keeps its
    // preferences between runs.
    cc.dataDir = o.dataDir.empty() ? Prefs::defaultDataDir() : o.dataDir;
    Console console(cc);
    console.start();
    std::string err;
    if (!Engine::loadSceneNow(scene, &err)) {
        sceneNotLoaded(err);
        console.stop(true);
        return 1;
    }
    // Goes to standard error, so standard output holds the replies to commands. With --stats the
    // line is left out.
    if (!o.stats)
        std::cerr << "skyhook: playing " << scene << " headless; Ctrl+C stops"
                  << (o.commands ? ", and so do `quit` and the end of standard input"
                                 : " (--frames N ends after N frames, --commands reads console lines)")
                  << std::endl;
    StdinLines input;
    std::string line;
    // Has to follow the load: the characters are created in the loaded scene and placed around its
    // camera.
    if (o.crowd > 0 && Engine::scene()) Crowd::place(*Engine::scene(), o.crowd);
    // Paced to the frame time, as a player would see it; --stats runs the frames back to back.
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.frameTime));
    // The deadline of the next frame, moved on by one step a frame and not reset to the current
    // time. Oversleeping therefore does not add up, and after a slow frame the sleeps are shorter
    // or nil until the schedule is caught up.
    auto next = Clock::now();
    Clock::duration work{};
    int64_t n = 0, steadyFrames = 0, allocatingFrames = 0;
    uint64_t steadyAllocs = 0;
    bool ended = false;
    // n counts finished frames: the breaks below leave before the frame and skip the ++n, so the
    // mean is not diluted. --frames 0 runs no frame at all, and a negative limit never ends the
    // loop.
    for (; !ended && !gStop && !App::quitRequested() && (o.frames < 0 || n < o.frames); ++n) {
        if (o.commands) {
            // Handles the lines that have arrived before the frame runs, so that the frame already
            // sees their effect. A failed command prints its error and play goes on.
            while (input.next(line)) {
                const std::string_view cmd = ConsoleParser::trim(line);
                if (cmd == "quit" || cmd == "exit") {
                    // The break leaves just the reading loop; this flag carries the ending out to
                    // the frame loop.
                    ended = true;
                    break;
                }
                const Console::Reply r = console.execute(line);
                if (!r.ok)
                    std::cout << "error: " << r.text << std::endl;
                else if (!r.text.empty())
                    std::cout << r.text << std::endl;
            }
            // The end of input is tested after the lines are drained, so commands piped in just
            // before it are still executed.
            if (ended || input.eof()) break;
        }
        const auto t0 = Clock::now();
        // Both the clock and the allocation counter are read around Engine::frame alone, which
        // keeps console commands, their output and the pacing sleep out of the figures.
        const uint64_t a0 = bench::allocations();
        Engine::frame(o.frameTime);
        work += Clock::now() - t0;
        // n starts at 0, so frames 0 to 59 are the warm-up and a run of 100 frames gives 40 steady
        // ones. The time in work covers all 100.
        if (n >= kWarmFrames) {
            const uint64_t made = bench::allocations() - a0;
            ++steadyFrames;
            steadyAllocs += made;
            if (made) ++allocatingFrames;
        }
        if (o.stats) continue;
        next += step;
        // Returns at once when the deadline has already passed.
        std::this_thread::sleep_until(next);
    }
    console.stop(true);
    if (o.stats) {
        printStats(scene, n, std::chrono::duration<double>(work).count());
        printAllocs(scene, steadyFrames, steadyAllocs, allocatingFrames);
    }
    return 0;
}

// Chooses between window and headless play. The window is tried first unless --headless is given
// or the build has none; without a display it falls back to playHeadless, except when a screenshot
// was asked for, since that cannot be made headless.
int play(const Options& o) {
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "skyhook: --screenshot needs the window; leave out --headless" << std::endl;
        return 1;
    }
#ifdef SKYHOOK_WINDOW
    if (!o.headless) {
        // Everything is checked before WindowPlay::run, so a bad size or an empty scene folder
        // ends with a message and code 1 before that call.
        WindowPlay::Options w;
        w.console = consoleConfig(o);
        w.console.dataDir = o.dataDir.empty() ? Prefs::defaultDataDir() : o.dataDir;
        // Takes the folder that consoleConfig has already resolved, so the scene name and the
        // console refer to the same place.
        w.scene = firstScene(o, w.console.scenesDir);
        if (w.scene.empty()) {
            std::cerr << "skyhook: no scenes in " << w.console.scenesDir << " (use --scenes DIR)"
                      << std::endl;
            return 1;
        }
        // Both numbers must be read: "1280" or "1280x" gives one and is refused. Without --size,
        // WindowPlay's own default width and height stay.
        if (!o.size.empty() && std::sscanf(o.size.c_str(), "%dx%d", &w.width, &w.height) != 2) {
            std::cerr << "skyhook: --size " << o.size << ": expected WIDTHxHEIGHT, e.g. 1280x720"
                      << std::endl;
            return 1;
        }
        if (w.width < 64 || w.height < 64 || w.width > 16384 || w.height > 16384) {
            std::cerr << "skyhook: --size " << o.size << ": each side must be 64 to 16384 pixels"
                      << std::endl;
            return 1;
        }
        w.fullscreen = o.fullscreen;
        w.screenshotPath = o.screenshot;
        w.screenshotAfter = o.after;
        w.dumpUi = o.dumpUi;
        w.commands = o.commands;
        w.frames = o.frames;
        w.unpaced = o.stats;
        w.allocations = &bench::allocations;
        w.stopRequested = [] { return gStop != 0; };
        // The count is copied into the callback, and the crowd waits for the scene, as in headless
        // play.
        if (o.crowd > 0) w.onLoaded = [n = o.crowd](Scene& s) { Crowd::place(s, n); };
        // Tells a missing display apart from a run that took place: the returned code counts only
        // while this stays false.
        bool noDisplay = false;
        WindowPlay::Stats stats;
        const int code = WindowPlay::run(w, noDisplay, o.stats ? &stats : nullptr);
        if (!noDisplay) {
            if (o.stats) {
                printStats(w.scene, stats.frames, stats.workSeconds);
                printAllocs(w.scene, stats.steadyFrames, stats.steadyAllocations, stats.allocatingFrames);
            }
            return code;
        }
        if (!o.screenshot.empty()) {
            std::cerr << "skyhook: --screenshot needs a display" << std::endl;
            return 1;
        }
        std::cout << "no display: running headless" << std::endl;
        return playHeadless(o);
    }
    std::cout << "running headless" << std::endl;
#else
    if (!o.screenshot.empty()) {
        std::cerr << "skyhook: --screenshot needs the window, which this build has not" << std::endl;
        return 1;
    }
    std::cout << "no window yet: running headless" << std::endl;
#endif
    return playHeadless(o);
}

// Reads and executes one command a line until `exit`, the end of input or a stop signal. A failed
// command does not end the session or change the exit code, which is 0.
int runConsole(const Options& o) {
    Console console(consoleConfig(o));
    console.start();
    // The prompt is shown to a terminal only; with piped input, the output holds nothing but
    // replies.
    const bool prompt = isatty(STDIN_FILENO);
    std::string line;
    while (!gStop) {
        if (prompt) std::cout << "> " << std::flush;
        // Also fails when a signal interrupts the read, which is how Ctrl+C gets out of a waiting
        // prompt.
        if (!std::getline(std::cin, line)) break;
        if (ConsoleParser::trim(line) == "exit") break;
        Console::Reply r = console.execute(line);
        if (!r.ok)
            std::cout << "error: " << r.text << std::endl;
        else if (!r.text.empty())
            std::cout << r.text << std::endl;
    }
    return 0;
}

// One run in the window, so a person can watch the bot play it.
int watchAutoplay(const Options& o, const Autoplay::Options& ao) {
#ifdef SKYHOOK_WINDOW
    // Only the first run is watched. front() needs a non-empty list, which runAutoplay guarantees:
    // without any level, mission or job it adds the story run.
    const Autoplay::Run run = ao.runs.front();
    WindowPlay::Options w;
    w.console = ao.console;
    w.scene = "GamePlay";
    std::unique_ptr<Autoplay::Game> game;
    // Reported if the window closes before the first step; from then on each step replaces it with
    // the game's own result.
    Autoplay::Result result{run, false, 0, "lost: the window was closed"};
    // The callbacks hold references to this function's locals, which outlive the WindowPlay::run
    // call below.
    w.onStarted = [&](Console& c) {
        // A single story level starts from the save that the earlier levels leave. Missions, jobs
        // and --story skip those commands. The save lines must come before the run's own setup
        // lines.
        if (run.mission == 0 && run.job < 0 && !ao.story)
            for (const std::string& line : Autoplay::save(run.level)) c.execute(line);
        for (const std::string& line : Autoplay::setup(run)) c.execute(line);
    };
    w.beforeFrame = [&] {
        // Created at the first frame, not up front, and then kept for the whole run. The answer of
        // step is handed back to WindowPlay.
        if (!game) game = std::make_unique<Autoplay::Game>(run, ao);
        const bool on = game->step();
        result = game->result();
        return on;
    };
    w.stopRequested = [] { return gStop != 0; };
    bool noDisplay = false;
    WindowPlay::run(w, noDisplay);
    if (!noDisplay) {
        Autoplay::print(result, std::cout);
        return result.won ? 0 : 1;
    }
    std::cout << "no display: running headless" << std::endl;
#endif
    (void)o;
    // Reached in a build without the window or when there is no display. Unlike the watched case,
    // this takes every run in the list.
    return Autoplay::runAll(ao, std::cout);
}

// Turns the options into a list of runs. A run is {level, mission, job}, with 0 for a level or
// mission that does not apply. The order is levels, missions, jobs, then the three default
// missions, with the default story run put in front.
int runAutoplay(const Options& o, const std::vector<int>& levels, const std::vector<int>& missions,
                const std::vector<int>& jobs, bool all, bool story, double timeLimit, double trace,
                bool window) {
    Autoplay::Options ao;
    ao.console = consoleConfig(o);
    // Without --seed the bots use 1, so repeated runs get the same seed.
    ao.seed = o.seed.value_or(1);
    ao.timeLimit = timeLimit;
    ao.trace = trace;
    ao.traceOut = &std::cout;
    ao.interrupted = [] { return gStop != 0; };
    const bool none = levels.empty() && missions.empty() && jobs.empty();
    // Asking for nothing means the same as --all. `--job 2` alone gives just {0, 0, 2}, while
    // `--all --level 5` gives {5, 0} as a story run followed by missions 1, 2 and 3.
    ao.story = story || all || none;
    for (int n : levels) ao.runs.push_back({n, 0});
    for (int k : missions) ao.runs.push_back({0, k});
    for (int j : jobs) ao.runs.push_back({0, 0, j});
    if (ao.story && levels.empty())
        ao.runs.insert(ao.runs.begin(), Autoplay::Run{13, 0});  // every level, each printed
    if (all || none)
        for (int k = 1; k <= 3; ++k) ao.runs.push_back({0, k});
    if (window) return watchAutoplay(o, ao);
    return Autoplay::runAll(ao, std::cout);
}

// Runs the script files in the order given and turns the result into an exit code: 0 when runAll
// returns 0, else 1. The stop flag is passed as a callback so that Ctrl+C can end the series.
int runScripts(const Options& o) {
    ScriptRunner::Options so;
    so.config = consoleConfig(o);
    so.interrupted = [] { return gStop != 0; };
    return ScriptRunner::runAll(o.files, so, std::cout) == 0 ? 0 : 1;
}

}  // namespace

// Declares the options, parses them, applies the process-wide settings and hands over to one mode,
// whose return value becomes the exit code.
int main(int argc, char** argv) {
    CLI::App app{
        "Skyhook: an open-world superhero game.\nWithout a command it plays; see also `script` and "
        "`console`."};
    Options o;
    // Parsed into a plain number first and copied to Options only if the option was given, so that
    // `--seed 0` stays different from no seed.
    uint32_t seed = 0;
    app.fallthrough();  // options may come after the command too
    app.add_option("--scenes", o.scenesDir,
                   "Folder of scene files (default: scenes beside the program, else ./scenes)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of saved preferences (play default: " + Prefs::defaultDataDir() +
                       "; script and console: a new temporary folder)");
    app.add_option("--frame-time", o.frameTime, "Seconds per frame (default 1/60)")
        ->check(within(1e-6, 10.0, "seconds"));
    CLI::Option* seedOpt = app.add_option("--seed", seed, "Seed of the random source");
    app.add_flag("--quiet", o.quiet, "Keep the game's log off standard error");
    app.add_option("--scene", o.scene, "Play: the scene to start in (default MainMenu, else the first one)");
    // The range starts at 0, so the -1 that means "no limit" comes only from leaving the option
    // out.
    app.add_option("--frames", o.frames, "Play: stop after N frames (default: run until the game quits)")
        ->check(within(0, 1e12, "frames", true));
    app.add_flag("--headless", o.headless, "Play: without a window, even when there is a display");
    app.add_option("--size", o.size, "Play: window size WIDTHxHEIGHT (default 1280x720)");
    app.add_flag("--fullscreen", o.fullscreen, "Play: fill the screen");
    app.add_option("--screenshot", o.screenshot,
                   "Play: write a PNG of the window after --after seconds, then end");
    app.add_option("--after", o.after, "Play: seconds before the --screenshot (default 1)")
        ->check(within(0.0, 3600.0, "seconds"));
    app.add_flag("--dump-ui", o.dumpUi,
                 "Play: print the usable buttons' window rectangles when they change, and each click");
    app.add_option("--crowd", o.crowd,
                   "Play: place N capsule characters around the camera once the scene is loaded (a load "
                   "for timing the 3D pass)")
        ->check(within(0, 100000, "characters", true));
    app.add_flag("--commands", o.commands,
                 "Play: also run console lines from standard input (`quit` or `exit` ends; headless, so "
                 "does the end of the input)");
    app.add_flag("--stats", o.stats,
                 "Play: run frames back to back (no pacing, no vsync) and at the end print "
                 "`stats: SCENE frames=N work_ms=X`, the mean milliseconds of a frame's work");
    CLI::App* script =
        app.add_subcommand("script", "Run console scripts, each from a fresh application start");
    script->add_option("files", o.files, "Script files (.sky)")->required();
    CLI::App* console = app.add_subcommand("console", "Read console commands from standard input");
    CLI::App* autoplay = app.add_subcommand(
        "autoplay",
        "Bots play story levels and free missions from a fresh start, through a player's inputs; "
        "exit 0 when every one was won");
    // Used by autoplay alone, so these are kept out of Options and passed to runAutoplay as
    // arguments. They must live until parsing is done, because CLI11 writes through references to
    // them.
    std::vector<int> levels, missions, jobs;
    bool all = false;
    double timeLimit = 600;
    autoplay->add_option("--level", levels, "Story level N (1 to 13); may be given more than once")
        ->check(within(1, 13, "levels", true));
    autoplay->add_option("--mission", missions, "The K-th free mission offered; may be given more than once")
        ->check(within(1, 100, "missions", true));
    autoplay
        ->add_option("--job", jobs,
                     "A city job driven to its pay: 0 taxi, 1 school bus, 2 ambulance, 3 garbage truck, "
                     "4 police car; may be given more than once")
        ->check(within(0, 4, "job kinds", true));
    autoplay->add_flag("--all", all,
                       "The story run and the first three free missions (also without options)");
    bool story = false;
    autoplay->add_flag("--story", story,
                       "Every level up to the one given (else 13) played in one session from an empty save; "
                       "without it a level starts from the save the levels before it leave");
    bool window = false;
    autoplay->add_flag("--window", window,
                       "Play the first run in a window, at the game's own pace, to watch it");
    double trace = 0;
    autoplay->add_option("--trace", trace, "Every this many game seconds, a line of what the bot is doing")
        ->check(within(0, 3600, "seconds"));
    autoplay->add_option("--time-limit", timeLimit, "Game seconds a run may take (default 600)")
        ->check(within(1, 36000, "seconds"));
    // At most one command; with none, the program falls through to play at the end.
    app.require_subcommand(0, 1);
    // This macro returns from main on a bad option and also after --help, so nothing below it runs
    // in those cases.
    CLI11_PARSE(app, argc, argv);
    if (*seedOpt) o.seed = seed;

    // Comes before any mode starts a console, so that the startup and scene loading messages are
    // kept off standard error too.
    if (o.quiet) Log::setEcho(false);
    OpenAddress::setHeadless(true);  // no window: addresses are logged, never opened
    catchStopSignals();
    // Dereferencing a subcommand tells whether it was given on the command line.
    if (*script) return runScripts(o);
    if (*console) return runConsole(o);
    if (*autoplay) return runAutoplay(o, levels, missions, jobs, all, story, timeLimit, trace, window);
    return play(o);
}
