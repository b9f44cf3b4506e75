#pragma once
// Autoplay: `skyhook autoplay`, the bots that play the game to its ends. Each run is one story level or one
// free mission (or one city job) from a fresh application start. A story level N starts with the save a
// player has when it first opens: levels 1 to N - 1 won once each, their coins paid and level N unlocked (the
// mode and level chosen as the level selection would, then the gameplay scene loaded); the story run instead
// plays every level from an empty save in one session, as a player goes through them. A free mission, and a
// city job, is played in a fresh free mode. A Bot plays through the player's own inputs, headless and fast
// (frames back to back) unless a window is asked for, until it is won or lost or the game time runs out; a
// lost level is played again, up to three times, as a player restarts it. Prints a line a run (and one for
// each lost try): what was played, how it ended, and the game time it took.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/Console.h"

namespace sky {

class Bot;
class JobBot;

class Autoplay {
  public:
    struct Run {
        int level = 0;    // story level 1..13
        int mission = 0;  // or the K-th free mission offered
        int job = -1;     // or a city job of this kind (JobBot), driven in free mode
    };
    struct Options {
        std::vector<Run> runs;
        Console::Config console;
        double timeLimit = 600;  // game seconds a run may take
        uint32_t seed = 1;
        bool story = false;
        double trace = 0;  // game seconds between two lines of what the bot is doing (0: none)
        std::ostream* traceOut =
            nullptr;  // a level is reached by playing every level before it from an empty save
        std::function<bool()> interrupted;
    };
    struct Result {
        Run run;
        bool won = false;
        double gameSeconds = 0;
        std::string how;
    };

    static std::string name(const Run& r);  // "level 3", "free mission 2", "the taxi job"
    // What the level selection sets before the gameplay scene loads: console lines.
    static std::vector<std::string> setup(const Run& r);
    // The stored progress a player has when story level n first opens: console lines.
    static std::vector<std::string> save(int level);

    // One run being played: step() before each frame, while it returns true.
    class Game {
      public:
        Game(const Run& r, const Options& o);
        ~Game();
        bool step();
        const Result& result() const { return res_; }

      private:
        const Options& o_;
        std::unique_ptr<Bot> bot_;
        std::unique_ptr<JobBot> jobBot_;
        double start_;
        double traceAt_ = 0;
        Result res_;
    };

    // Headless, back to back. The process's exit code: 0 when every run was won.
    static int runAll(const Options& o, std::ostream& out, std::vector<Result>* results = nullptr);
    static void print(const Result& r, std::ostream& out);
};

}  // namespace sky
