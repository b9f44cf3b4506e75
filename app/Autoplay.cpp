#include "app/Autoplay.h"

#include <cstdio>
#include <ostream>

#include "app/Bot.h"
#include "app/JobBot.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Input.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/Time.h"

namespace sky {

std::string Autoplay::name(const Run& r) {
    if (r.job >= 0) return std::string("the ") + JobBot::kindName(r.job) + " job";
    return r.mission > 0 ? "free mission " + std::to_string(r.mission) : "level " + std::to_string(r.level);
}

void Autoplay::print(const Result& r, std::ostream& out) {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", r.gameSeconds);
    out << "autoplay: " << name(r.run) << ": " << r.how << " after " << t << " s of game time" << std::endl;
}

std::vector<std::string> Autoplay::setup(const Run& r) {
    const bool free = r.mission > 0 || r.job >= 0;
    return {"set GameConstants.activeMode = " + std::string(free ? "1" : "2"),
            "set GameConstants.activeLevel = " + std::to_string(free ? 0 : r.level)};
}

std::vector<std::string> Autoplay::save(int level) {
    // Each level before it paid its reward once (200 coins a level number, level 13 nothing).
    int coins = 0;
    for (int n = 1; n < level && n <= 12; ++n) coins += 200 * n;
    return {"prefs.set unlockedLevels " + std::to_string(level),
            "prefs.set currency " + std::to_string(coins)};
}

Autoplay::Game::Game(const Run& r, const Options& o)
    : o_(o),
      bot_(r.job < 0 ? std::make_unique<Bot>(r.mission, o.seed) : nullptr),
      jobBot_(r.job >= 0 ? std::make_unique<JobBot>(r.job, o.seed) : nullptr),
      start_(Time::timeExact()),
      res_{r, false, 0, ""} {}

Autoplay::Game::~Game() = default;

bool Autoplay::Game::step() {
    res_.gameSeconds = Time::timeExact() - start_;
    Scene* s = Engine::scene();
    if (!s || s->name() != "GamePlay") {
        res_.how = "lost: the gameplay scene was left";
        return false;
    }
    if (bot_)
        bot_->think(*s);
    else
        jobBot_->think(*s);
    if (o_.trace > 0 && o_.traceOut && res_.gameSeconds >= traceAt_) {
        traceAt_ = res_.gameSeconds + o_.trace;
        char t[32];
        std::snprintf(t, sizeof t, "%.1f", res_.gameSeconds);
        *o_.traceOut << "  " << t << " s: " << (bot_ ? bot_->doing() : jobBot_->doing()) << std::endl;
    }
    const Bot::State state = bot_ ? bot_->state() : jobBot_->state();
    if (state != Bot::State::Playing) {
        res_.won = state == Bot::State::Won;
        res_.how = bot_ ? bot_->reason() : jobBot_->reason();
        return false;
    }
    if (res_.gameSeconds > o_.timeLimit) {
        res_.how = "lost: out of time";
        return false;
    }
    if (o_.interrupted && o_.interrupted()) {
        res_.how = "lost: interrupted";
        return false;
    }
    return true;
}

int Autoplay::runAll(const Options& o, std::ostream& out, std::vector<Result>* results) {
    constexpr int kTries = 3;
    Console console(o.console);
    int lost = 0;
    for (const Run& run : o.runs) {
        // In the story run a level is reached as a player reaches it: every level before it played in one
        // session from an empty save (the coins they pay buy what the later ones need). Otherwise it starts
        // from the save those levels leave.
        std::vector<Run> plays;
        if (run.mission > 0 || run.job >= 0 || !o.story)
            plays.push_back(run);
        else
            for (int n = 1; n <= run.level; ++n) plays.push_back({n, 0});
        console.start();
        Result res{run, false, 0, ""};
        std::string failed;
        if (run.mission == 0 && run.job < 0 && !o.story)
            for (const std::string& line : save(run.level))
                if (const Console::Reply r = console.execute(line); !r.ok && failed.empty()) failed = r.text;
        for (const Run& play : plays) {
            // A lost level is played again, as a player taps Restart: up to kTries times.
            for (int attempt = 1; attempt <= kTries; ++attempt) {
                std::vector<std::string> lines = setup(play);
                lines.push_back("load GamePlay");  // as a tap on the level, Continue or Restart loads it
                for (const std::string& line : lines)
                    if (const Console::Reply r = console.execute(line); !r.ok && failed.empty())
                        failed = r.text;
                res = Result{play, false, 0, "not started: " + failed};
                if (failed.empty()) {
                    Game game(play, o);
                    while (game.step()) console.runFrames(1);
                    res = game.result();
                }
                if (res.won || !failed.empty() || (o.interrupted && o.interrupted())) break;
                if (attempt < kTries) print(res, out);
            }
            // A level on the way that stays lost is left behind (the coins it would have paid with it).
            if ((play.level != run.level || play.mission != run.mission || play.job != run.job) &&
                (o.story || !res.won))
                print(res, out);
            if (o.interrupted && o.interrupted()) break;
        }
        if (!res.won) ++lost;
        print(res, out);
        if (results) results->push_back(res);
        console.stop(false);
        Input::reset();
        if (o.interrupted && o.interrupted()) break;
    }
    return lost == 0 ? 0 : 1;
}

}  // namespace sky
