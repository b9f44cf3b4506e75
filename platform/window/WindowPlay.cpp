/*
 * Runs the game in a window, from opening it to the exit code. Each pass of the loop hands SDL
 * events to ImGui and then to the pointers and keys, runs waiting console lines, steps the engine,
 * draws the scene, canvases, advert and overlays, takes a picture if one was asked for, and swaps.
 * The scene can be replaced by a console line or by the engine's frame, so its pointer is fetched
 * again after those steps. Console commands and the timed option share one screenshot request,
 * served after drawing and before the swap.
 */
#include "platform/window/WindowPlay.h"

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/console/ConsoleParser.h"
#include "platform/console/StdinLines.h"
#include "platform/engine/core/App.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/Widget.h"
#include "platform/services/OpenAddress.h"
#include "platform/window/AdOverlay.h"
#include "platform/window/DevOverlay.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/PointerInput.h"
#include "platform/window/Renderer3d.h"
#include "platform/window/SoundOutput.h"
#include "platform/window/UiRenderer.h"
#include "platform/window/Window.h"

namespace sky {

namespace {

// Cheap fingerprint of the usable buttons on screen, to notice when a panel opens or closes.
uint64_t buttonPrint(const Object& o) {
    // An inactive object hides its whole subtree, which then adds nothing.
    if (!o.activeSelf()) return 0;
    uint64_t h = 0;
    // The terms are summed, so the order of children does not matter. The multiplier is odd, so
    // exchanging one button for another at a different address changes the sum although the count
    // stays the same.
    if (const Button* b = o.getComponent<Button>(); b && b->usable())
        h += reinterpret_cast<uintptr_t>(b) * 0x9e3779b97f4a7c15ull + 1;
    for (const Object* c : o.children()) h += buttonPrint(*c);
    return h;
}

// The usable buttons a tap can reach now (none behind a dialog), in drawing order.
std::string buttonList(Scene& scene, Vec2 screen) {
    int n = 0;
    std::ostringstream lines;
    scene.system<UiSystem>().forEachReachable(screen, [&](Widget& w, Vec2 tl, Vec2 br) {
        // The class is checked first because the static_cast below checks nothing.
        if (!w.classInfo().isA(ClassInfo::of<Button>())) return;
        const auto* b = static_cast<const Button*>(&w);
        if (!b->usable()) return;
        ++n;
        // Corners become position and size, cut to whole pixels: (10.5, 20) to (110.5, 60) prints
        // as 10 20 100 40.
        lines << "\nui: button " << b->object().path() << ' ' << int(tl.x) << ' ' << int(tl.y) << ' '
              << int(br.x - tl.x) << ' ' << int(br.y - tl.y);
    });
    // The count leads the text but is known only after the walk, hence the separate stream for the
    // lines.
    std::ostringstream out;
    out << "ui: buttons " << n << lines.str();
    return out.str();
}

// The last word about an address the game opened ("Opening ... in your browser"), for a few seconds at
// the top of the window: a link that opens nothing visible should still say what happened.
void drawNotice(const std::string& text, float width, float height) {
    // The foreground list is drawn over every ImGui window. It belongs to the current ImGui frame,
    // so this must run between beginFrame() and renderImGui().
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const float pad = 12.f;
    // Measured with the same wrap width that AddText gets below, so the box fits the wrapped text.
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str(), nullptr, false, width * 0.8f);
    // Centres text and padding together: at width 1280, text 400 wide puts the left edge at 428
    // and the right edge at 852, leaving 428 on both sides.
    const ImVec2 tl((width - ts.x) * 0.5f - pad, height * 0.12f);
    dl.AddRectFilled(tl, ImVec2(tl.x + ts.x + 2 * pad, tl.y + ts.y + 2 * pad), IM_COL32(15, 15, 25, 235),
                     8.f);
    dl.AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(tl.x + pad, tl.y + pad),
               IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, width * 0.8f);
}

}  // namespace

int WindowPlay::run(const Options& o, bool& noDisplay, Stats* stats) {
    noDisplay = false;
    // Locals are destroyed in reverse order, so the window and its GL context outlive everything
    // declared below.
    Window win;
    std::string err;
    Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = !o.unpaced;
    if (!win.open(wo, err)) {
        std::cerr << "skyhook: " << err << std::endl;
        // Zero together with this flag tells the caller that nothing was played, as opposed to a
        // play that ended well.
        noDisplay = true;
        return 0;
    }
    Renderer3d r3d;
    if (!r3d.init()) {
        std::cerr << "skyhook: the 3D pass could not start (see the log)" << std::endl;
        return 1;
    }
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig fc;
    fc.SizePixels = 26.f;
    // Fonts must be in the atlas before the first beginFrame(), when it is built and uploaded.
    ImFont* uiFont = io.Fonts->AddFontDefault(&fc);
    io.Fonts->AddFontDefault();
    io.FontDefault = io.Fonts->Fonts.back();  // overlays stay small; canvases use the large face
    UiRenderer ui;
    ui.setFont(uiFont);
    PointerInput pointers;
    pointers.logClicks = o.dumpUi;
    KeyboardInput keys;
    AdOverlay ads;

    SoundOutput sound;  // outlives the console, whose stop still stops the sources
    Console console(o.console);
    console.start();
    App::setHeadless(false);
    OpenAddress::setHeadless(false);  // a player at a window gets the browser
    // Set before the first scene loads, so code run by the load already finds the real size.
    Camera::setScreenSize(win.size());
    if (o.onStarted) o.onStarted(console);
    if (!Engine::loadSceneNow(o.scene, &err)) {
        if (!Log::echo()) std::cerr << "skyhook: scene not loaded: " << err << std::endl;  // else logged
        return 1;
    }
    if (o.onLoaded && Engine::scene()) o.onLoaded(*Engine::scene());
    DevOverlay dev(console);

    // The command only notes the path; the loop takes the picture once the frame is drawn. Of
    // several requests in one frame, the last wins.
    std::string shotRequest;
    Console::addCommand("screenshot", [&](Console&, std::string_view args) {
        const std::string_view path = ConsoleParser::trim(args);
        if (path.empty()) return Console::Reply::fail("screenshot FILE");
        // Copied, because the view covers text that belongs to the caller.
        shotRequest.assign(path);
        return Console::Reply::done();
    });
    Console::addCommand("sound.voices",
                        [&](Console&, std::string_view) { return Console::Reply::done(sound.describe()); });
    Console::addCommand("ui.buttons", [&](Console&, std::string_view) {
        Scene* s = Engine::scene();
        return s ? Console::Reply::done(buttonList(*s, win.size())) : Console::Reply::fail("no scene");
    });

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    const Scene* shownScene = nullptr;
    // No print has been made yet. An empty screen prints as 0, so this start value makes even that
    // get listed once.
    uint64_t shownButtons = ~0ull;
    bool help = false, adCovers = false, quit = false;
    constexpr int kHeldUps = 16;
    SDL_Event heldUp[kHeldUps];
    int heldUps = 0;
    // Starting from the present serial keeps a notice given before the loop from showing up as
    // new.
    uint64_t noticeSerial = OpenAddress::notice().serial;
    Clock::time_point noticeUntil{};
    StdinLines stdinLines;
    std::string line;
    int code = 0;
    std::cout << "window: open " << int(win.size().x) << "x" << int(win.size().y) << std::endl;

    // A negative frame limit means no limit; 0 runs no frame at all.
    for (int64_t n = 0; !quit && !App::quitRequested() && (o.frames < 0 || n < o.frames); ++n) {
        if (o.stopRequested && o.stopRequested()) break;
        const auto workStart = Clock::now();
        const uint64_t allocsBefore = o.allocations ? o.allocations() : 0;
        const Vec2 screen = win.size();
        Camera::setScreenSize(screen);
        Scene* scene = Engine::scene();
        int ww = 1, wh = 1;
        // Mouse events come in window units, which on a high-density display are larger than
        // pixels. With a window 1280 wide and a drawable of 2560 the factor is 2, so x = 100
        // becomes 200.
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
        const Vec2 toPixels{screen.x / std::max(ww, 1), screen.y / std::max(wh, 1)};

        // Dear ImGui reads keys as held or not once a frame, so a key that goes down and up between two
        // frames would never reach it (Enter in the developer console): its release waits a frame.
        for (int i = 0; i < heldUps; ++i) win.passToImGui(heldUp[i]);
        // Emptied before polling, so a release waits one frame and the array fills from the start
        // again.
        heldUps = 0;
        int downs = 0;
        SDL_Scancode wentDown[16];
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Holding back concerns ImGui only; the game gets the release at once in the switch
            // below.
            bool hold = false;
            // Only presses from this frame's polling are kept, so the release of a key held since
            // an earlier frame goes straight through. Beyond 16 presses in a frame, further ones
            // are not matched either.
            if (e.type == SDL_KEYDOWN && downs < 16) wentDown[downs++] = e.key.keysym.scancode;
            if (e.type == SDL_KEYUP && heldUps < kHeldUps)
                for (int i = 0; i < downs && !hold; ++i) hold = wentDown[i] == e.key.keysym.scancode;
            if (hold)
                heldUp[heldUps++] = e;
            else
                win.passToImGui(e);
            // Decides whether a new press may reach the game. It is worked out after ImGui has
            // seen the event, while adCovers still tells of the advert drawn in the previous
            // frame.
            const bool uiFree = !adCovers && !win.imguiWantsPointer() && scene;
            // Touches arrive as finger events; SDL's mouse copies of them would press twice.
            const bool fromTouch = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                                       ? e.button.which == SDL_TOUCH_MOUSEID
                                       : (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID);
            if (fromTouch) continue;
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    // Once focus is gone, the releases may go to another window, which would leave
                    // keys and buttons held in the game.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        pointers.releaseAll(scene);
                        keys.releaseAll();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = e.type == SDL_KEYDOWN;
                    if (down && e.key.keysym.sym == SDLK_F1) help = !help;
                    if (down && e.key.keysym.sym == SDLK_F3) dev.open = !dev.open;
                    if (down && e.key.keysym.sym == SDLK_F11) win.toggleFullscreen();
                    // Presses are kept from the game while ImGui is typing, but releases pass, so
                    // a key held when the console opened does not stay down.
                    if (scene && (!win.imguiWantsKeyboard() || !down))
                        keys.key(*scene, e.key.keysym.sym, down, e.key.repeat != 0);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && uiFree &&
                        !ads.onBanner(e.button.x * toPixels.x, e.button.y * toPixels.y))
                        pointers.down(*scene, PointerInput::kMouse, Vec2(e.button.x, e.button.y) * toPixels,
                                      screen);
                    break;
                case SDL_MOUSEBUTTONUP:
                    // Unlike a press, a release does not ask for uiFree: a drag that ends over an
                    // overlay or advert must still end.
                    if (e.button.button == SDL_BUTTON_LEFT && scene)
                        pointers.up(*scene, PointerInput::kMouse, Vec2(e.button.x, e.button.y) * toPixels,
                                    screen);
                    break;
                case SDL_MOUSEMOTION:
                    if (!scene) break;
                    // Dragging with the right button looks around. SDL's y grows downwards, so it
                    // is negated: 10 units up arrive as yrel = -10 and count as +10.
                    if ((e.motion.state & SDL_BUTTON_RMASK) && uiFree)
                        Input::movePointer(Vec2(e.motion.xrel, -e.motion.yrel) * UiSystem::kLookSpeed);
                    pointers.move(*scene, PointerInput::kMouse, Vec2(e.motion.x, e.motion.y) * toPixels,
                                  screen);
                    break;
                case SDL_FINGERDOWN:
                    // Finger positions run from 0 to 1 across the window, so they scale by the
                    // screen size and not by toPixels: 0.5 of 1280 is 640.
                    if (uiFree && !ads.onBanner(e.tfinger.x * screen.x, e.tfinger.y * screen.y))
                        pointers.down(*scene, e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y) * screen,
                                      screen);
                    break;
                case SDL_FINGERMOTION:
                    if (scene)
                        pointers.move(*scene, e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y) * screen,
                                      screen);
                    break;
                case SDL_FINGERUP:
                    if (scene)
                        pointers.up(*scene, e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y) * screen,
                                    screen);
                    break;
                default:
                    break;
            }
        }
        // Takes the lines waiting now, before the engine's step, so what they change already
        // counts in this frame. An exit line leaves those after it unread.
        if (o.commands)
            while (!quit && stdinLines.next(line)) {
                if (const std::string_view cmd = ConsoleParser::trim(line); cmd == "exit" || cmd == "quit") {
                    quit = true;
                    break;
                }
                Console::Reply r = console.execute(line);
                if (!r.ok)
                    std::cout << "error: " << r.text << std::endl;
                else if (!r.text.empty())
                    std::cout << r.text << std::endl;
            }
        if (quit) break;

        // Real time, held to a sane step so a stall does not fling the physics. Unpaced frames step by the
        // frame time, so they simulate what a paced run would.
        const auto now = Clock::now();
        // A stall of two seconds counts as 0.1 s; the lower bound keeps the step above zero.
        const double realDt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
        last = now;
        dev.noteFrame(realDt);
        // Fetched anew, since a console line may have replaced the scene read at the top of the
        // loop.
        if (Scene* sc = Engine::scene()) keys.frame(*sc);
        // Returning false ends the play before this frame is simulated or drawn.
        if (o.beforeFrame && !o.beforeFrame()) break;
        Engine::frame(o.unpaced ? o.console.frameTime : realDt);
        sound.frame();
        // The engine's frame may have changed scenes as well; all drawing below uses this pointer.
        scene = Engine::scene();
        if (scene != shownScene) {
            shownScene = scene;
            // Forgets the last print, so a new scene gets its buttons listed whatever their sum
            // is.
            shownButtons = ~0ull;
            std::cout << "scene: " << (scene ? scene->name() : std::string("none")) << std::endl;
        }

        // Opens the ImGui frame that the drawing up to renderImGui() adds to. The canvases are
        // drawn after the 3D pass and so lie over it.
        win.beginFrame();
        if (scene) {
            r3d.draw(*scene, screen);
            ui.draw(*scene, screen);
        }
        // Kept for the next frame's events, which must not press through a covering advert.
        adCovers = ads.draw(screen.x, screen.y, ui.sprites());
        OpenAddress::poll();
        if (const OpenAddress::Notice& n = OpenAddress::notice(); n.serial != noticeSerial) {
            noticeSerial = n.serial;
            // Counted from this frame, so a newer notice starts its own four seconds.
            noticeUntil = now + std::chrono::seconds(4);
            std::cout << "notice: " << n.text << std::endl;
        }
        if (now < noticeUntil) drawNotice(OpenAddress::notice().text, screen.x, screen.y);
        if (help) keys.drawHelp(&help);
        dev.draw(scene, r3d.drawnLastFrame(), r3d.drawCallsLastFrame(), r3d.culledLastFrame());
        // Closes the ImGui frame. It comes before the screenshot, so the overlays are in the
        // picture.
        win.renderImGui();

        if (o.dumpUi && scene) {
            uint64_t print = 0;
            for (const Object* root : scene->roots()) print += buttonPrint(*root);
            // The print knows which buttons are usable, not where they are, so one that merely
            // moves causes no new list.
            if (print != shownButtons) {
                shownButtons = print;
                std::cout << buttonList(*scene, screen) << std::endl;
            }
        }
        const bool timedShot = !o.screenshotPath.empty() &&
                               std::chrono::duration<double>(now - start).count() >= o.screenshotAfter;
        // Takes the place of a path asked for by command in the same frame.
        if (timedShot) shotRequest = o.screenshotPath;
        if (!shotRequest.empty()) {
            int colours = 0;
            if (win.screenshot(shotRequest, err, &colours)) {
                if (o.dumpUi)  // what a test checks the picture for: the sprites and their plain colours
                    for (const UiRenderer::Drawn& d : ui.drawn()) {
                        // Rounds to the nearest byte after clamping: 0.5 gives 127.5 + 0.5 = 128.
                        auto ch = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
                        std::cout << "ui: sprite " << d.sprite << ' ' << d.x << ' ' << d.y << ' ' << d.w
                                  << ' ' << d.h << ' ' << ch(d.colour.x) << ' ' << ch(d.colour.y) << ' '
                                  << ch(d.colour.z) << ' ' << ch(d.colour.w) << '\n';
                    }
                std::cout << "screenshot: " << shotRequest << " (" << colours << " colours)" << std::endl;
            } else {
                std::cout << "error: " << err << std::endl;
                // Only the timed picture decides the exit code; a failed screenshot command just
                // prints its error.
                if (timedShot) code = 1;
            }
            // Cleared on success and failure alike, so a request is tried once.
            shotRequest.clear();
            // Leaves before the swap, so this frame does not enter the stats.
            if (timedShot) break;
        }
        win.present();
        const auto workEnd = Clock::now();
        if (stats) {
            ++stats->frames;
            stats->workSeconds += std::chrono::duration<double>(workEnd - workStart).count();
            // Frames 0 to 59 are passed over. The difference spans the whole frame, including
            // events and console lines.
            if (o.allocations && n >= Stats::kWarmFrames) {
                const uint64_t made = o.allocations() - allocsBefore;
                ++stats->steadyFrames;
                stats->steadyAllocations += made;
                if (made) ++stats->allocatingFrames;
            }
        }
        if (o.unpaced) continue;
        // Paced to the frame time where the display does not wait for its refresh (Xvfb).
        const auto budget = std::chrono::duration<double>(o.console.frameTime);
        // Measured from the time taken before the engine's step. With a frame time of 16.7 ms and
        // 5 ms of work since then, it sleeps about 11.7 ms; if the swap already waited that long,
        // it does not sleep.
        if (workEnd - now < budget) std::this_thread::sleep_until(now + budget);
    }
    // However the loop ended, presses still held are let go while the scene is there, before the
    // console stops.
    pointers.releaseAll(Engine::scene());
    console.stop(true);
    return code;
}

}  // namespace sky
