// A console script run line by line against a small scene, in one process for every input: the parser, the
// paths, values and every command's argument checks. Lines that would only spend time (many frames) are
// skipped so each input stays short.
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/FuzzHelp.h"
#include "platform/console/Console.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Reflect.h"
#include "platform/engine/core/SceneLoader.h"
#include "platform/engine/nav/Nav.h"

using namespace sky;

namespace {

constexpr size_t kMaxLines = 64;
constexpr double kFrameBudget = 120;  // frames an input may run in all: two seconds of game time
constexpr uint32_t kSeed = 7;         // the random source's seed at every input's start
constexpr int kHeavyBudget = 3;       // scene loads and restarts an input may make: each rebuilds the world

constexpr std::string_view kBlanks = " \t\r\v\f";

bool startsWith(std::string_view line, std::string_view word) {
    return line.rfind(word, 0) == 0 &&
           (line.size() == word.size() || kBlanks.find(line[word.size()]) != std::string_view::npos);
}

// The frames a line would run, as far as a quick look can tell; 0 for other lines.
double framesOf(std::string_view line, double frameTime) {
    // The blanks the console skips before a command, all of them: "\rframes 9999999" is still a command.
    while (!line.empty() && kBlanks.find(line.front()) != std::string_view::npos) line.remove_prefix(1);
    auto arg = [&](std::string_view cmd) -> double {
        const std::string rest(line.substr(cmd.size()));
        return std::strtod(rest.c_str(), nullptr);
    };
    if (line.rfind("frames", 0) == 0) return line.size() == 6 ? 1 : arg("frames");
    if (line.rfind("wait", 0) == 0) return arg("wait") / frameTime;
    return 0;
}

// Lines that rebuild the scene or restart the engine: a few of them reach all their paths, more only repeat.
bool heavy(std::string_view line) {
    while (!line.empty() && kBlanks.find(line.front()) != std::string_view::npos) line.remove_prefix(1);
    for (std::string_view w : {"load", "restart", "kill", "quit"})
        if (startsWith(line, w)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: stopped by a hook registered once the first input has run, so the stop comes before
    // the engine's services (statics made on first use) are torn down at exit.
    static Console* console = [] {
        fuzz::quietLog();
        // The fixture is loaded anew for every input: its file is read each time but parsed once.
        SceneLoader::keepParsed(1);
        auto* c = new Console(
            {std::string(SKYHOOK_SOURCE) + "/fuzz/scenes", fuzz::scratch() + "/data", 1.0 / 60.0, kSeed});
        c->start();
        return c;
    }();
    static bool hooked = false;
    if (!console->started()) console->start();
    // The fixture has one walker: a crowd with room for a few is made and torn down in a fraction of the
    // time the default's 512 take, and grows like any other if an input adds more.
    Nav::setCrowdRoom(8);
    console->execute("load Fuzz");
    console->setFrameTime(1.0 / 60.0);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double frames = 0;
    int heavyLines = 0;
    size_t at = 0;
    for (size_t n = 0; n < kMaxLines && at <= text.size(); ++n) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const double f = framesOf(line, console->frameTime());
        if (!(f >= 0 && f + frames <= kFrameBudget) && f != 0) continue;
        if (heavy(line) && ++heavyLines > kHeavyBudget) continue;
        frames += f;
        console->execute(line);
    }
    // The scene goes with its input, so what the input made is freed within its own run: libFuzzer takes
    // a run that allocates more than it frees for a possible leak and runs it again under the leak checker.
    if (console->started()) Engine::setScene(std::make_unique<Scene>("Fuzz"));
    // So do the rest of what the input changed that would outlive it: the logs (the game's and the
    // services'), the game's statics and the random source, as a script run in a new process starts.
    Console::freshRun();
    ClassInfo::resetStatics();
    Random::seed(kSeed);
    if (!hooked) {
        hooked = true;
        std::atexit([] {
            if (console->started()) console->stop(false);
        });
    }
    fuzz::quietLog();
    return 0;
}
