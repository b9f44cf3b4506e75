/*
 * Keeps the application's requested settings in one function-local static. Nothing here acts on
 * them: a request takes effect only when a caller reads it back.
 */
#include "platform/engine/core/App.h"

namespace sky {

namespace {
struct State {
    bool quit = false;
    int fps = -1;  // the platform's default
    Orientation orientation = Orientation::LandscapeLeft;
    bool headless = true;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

void App::quit() {
    st().quit = true;
}
bool App::quitRequested() {
    return st().quit;
}
void App::setTargetFrameRate(int fps) {
    st().fps = fps;
}
int App::targetFrameRate() {
    return st().fps;
}
void App::setOrientation(Orientation o) {
    st().orientation = o;
}
Orientation App::orientation() {
    return st().orientation;
}
bool App::headless() {
    return st().headless;
}
void App::setHeadless(bool on) {
    st().headless = on;
}
// Engine::start calls this, so a headless flag set beforehand survives, while quit, frame rate and
// orientation return to their defaults.
void App::reset() {
    bool headless = st().headless;
    st() = State{};
    st().headless = headless;
}

}  // namespace sky
