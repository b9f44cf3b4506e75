#include "platform/window/KeyboardInput.h"

#include <imgui.h>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/kits/input/Controls.h"

namespace sky {

namespace {

using B = KeyboardInput::Binding;

// One meaning a key: Space is the rope's reset, which the rope reads as the key itself, so jumping has
// its own key, and R stays the gun's.
const B kBindings[] = {
    {SDLK_a, "A / Left", B::MoveX, -1, nullptr, "move left (crawl left on a wall)"},
    {SDLK_LEFT, nullptr, B::MoveX, -1, nullptr, nullptr},
    {SDLK_d, "D / Right", B::MoveX, 1, nullptr, "move right (crawl right)"},
    {SDLK_RIGHT, nullptr, B::MoveX, 1, nullptr, nullptr},
    {SDLK_s, "S / Down", B::MoveY, -1, nullptr, "move back (crawl down)"},
    {SDLK_DOWN, nullptr, B::MoveY, -1, nullptr, nullptr},
    {SDLK_w, "W / Up", B::MoveY, 1, nullptr, "move forward (crawl up)"},
    {SDLK_UP, nullptr, B::MoveY, 1, nullptr, nullptr},
    {SDLK_e, "E", B::Button, 0, "grab", "fire the rope / pull"},
    {SDLK_SPACE, "Space", B::Self, 0, nullptr, "hold: drop off the rope"},
    {SDLK_j, "J", B::Button, 0, "A", "jump"},
    {SDLK_f, "F", B::Button, 0, "kick", "kick"},
    {SDLK_LSHIFT, "Shift", B::HoldWidget, 0, "SprintButton", "sprint (hold)"},
    {SDLK_RSHIFT, nullptr, B::HoldWidget, 0, "SprintButton", nullptr},
    {SDLK_r, "R", B::Self, 0, nullptr, "reload the gun (free mode)"},
    {SDLK_g, "G", B::Button, 0, "grenade", "throw a grenade (free mode)"},
    {SDLK_t, "T", B::Button, 0, "GetIn", "get into a car at its door / get out"},
    {SDLK_b, "B", B::Button, 0, "Brake", "brake (driving)"},
    // The powers by their number in the power shop; only the chosen one's button is on screen.
    {SDLK_1, "1", B::HoldWidget, 0, "AirThrowButton", "Air Power (hold: throw)"},
    {SDLK_2, "2", B::TapWidget, 0, "HaduKinButton", "Snow Power"},
    {SDLK_3, "3", B::TapWidget, 0, "FireFromAboveButton", "Fire Power (fire from above)"},
    {SDLK_4, "4", B::TapWidget, 0, "ElectroKinButton", "Electric Power"},
    // The helicopter: its sticks' axes and buttons, read only while its screen is up.
    {SDLK_z, "Z / X", B::Axis, -1, "TurnForce", "helicopter: turn left / right"},
    {SDLK_x, nullptr, B::Axis, 1, "TurnForce", nullptr},
    {SDLK_y, "Y / H", B::Axis, 1, "Shift", "helicopter: climb / sink"},
    {SDLK_h, nullptr, B::Axis, -1, "Shift", nullptr},
    {SDLK_p, "P / L", B::Axis, 1, "Energy", "helicopter: engine up / down"},
    {SDLK_l, nullptr, B::Axis, -1, "Energy", nullptr},
    {SDLK_n, "N", B::Button, 0, "Fire2", "helicopter: fire (hold)"},
    {SDLK_m, "M", B::Button, 0, "Fire1", "helicopter: next weapon"},
    {SDLK_v, "V", B::Button, 0, "Sprint", "helicopter: boost (hold)"},
    // The helicopter's keys model (its Controls button, or F2) reads these too, and no longer its screen's
    // sticks and buttons but the keys above.
    {SDLK_c, "C", B::Self, 0, nullptr, "helicopter, keys model: brake"},
    {SDLK_TAB, "Tab", B::Self, 0, nullptr, "helicopter, keys model: weapon up"},
    {SDLK_F2, "F2", B::TapWidget, 0, "HeliControlsButton", "helicopter: touch or keys model"},
    {SDLK_u, "U / O", B::Axis, -1, "Camera X", "tank: turn the turret left / right"},
    {SDLK_o, nullptr, B::Axis, 1, "Camera X", nullptr},
    {SDLK_i, "I / K", B::Axis, 1, "Camera Y", "tank: barrel up / down"},
    {SDLK_k, nullptr, B::Axis, -1, "Camera Y", nullptr},
    {SDLK_q, "Q", B::TapWidget, 0, "MissileButton", "tank: fire a missile"},
    {SDLK_ESCAPE, "Escape", B::Back, 0, nullptr, "back"},
};

// The stick the movement keys drive: the crawl stick while the game shows it, else the movement stick.
constexpr const char* kCrawlStick = "CrawlJoyStick";

Key toKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::None;
    }
}

// The usable button on the active object of that name, if the scene shows one; to act (not to let go)
// also one a tap could reach: a dialog in front takes the shortcuts as it takes the pointer.
sky::Button* widgetNamed(Scene& scene, const char* name, bool toAct) {
    Object* o = scene.find(name);
    sky::Button* b = o ? o->getComponent<sky::Button>() : nullptr;
    if (!b || !b->usable()) return nullptr;
    return !toAct || scene.system<UiSystem>().reachable(*b) ? b : nullptr;
}

}  // namespace

const KeyboardInput::Binding* KeyboardInput::bindings(int& count) {
    count = static_cast<int>(sizeof kBindings / sizeof kBindings[0]);
    return kBindings;
}

bool KeyboardInput::key(Scene& scene, SDL_Keycode key, bool down, bool repeat) {
    const Key k = toKey(key);
    if (k != Key::None && !repeat) Input::setKey(k, down);
    bool known = k != Key::None;
    for (const B& b : kBindings) {
        if (b.key != key) continue;
        known = true;
        if (repeat) break;
        switch (b.kind) {
            case B::MoveX:
            case B::MoveY:
                held_[(b.kind == B::MoveX ? 0 : 2) + (b.sign > 0 ? 1 : 0)] = down;
                feedMovement(&scene);
                break;
            case B::Axis:
                for (AxisKeys& a : axes_)
                    if (!a.axis || a.axis == b.target) {
                        a.axis = b.target;
                        (b.sign > 0 ? a.plus : a.minus) = down;
                        break;
                    }
                feedAxis(b.target);
                break;
            case B::Button:
                Input::setButton(b.target, down);
                break;
            case B::HoldWidget:
                if (sky::Button* w = widgetNamed(scene, b.target, down))
                    down ? (void)w->press() : (void)w->release();
                break;
            case B::TapWidget:
                if (down)
                    if (sky::Button* w = widgetNamed(scene, b.target, true)) w->click();
                break;
            case B::Self:
            case B::Back:
                break;  // the key itself is all (Escape is Input's back key)
        }
        break;
    }
    return known;
}

void KeyboardInput::frame(Scene& scene) {
    if (moving_) feedMovement(&scene);  // the crawl stick may have come or gone under held keys
}

void KeyboardInput::feedMovement(Scene* scene) {
    const float x = (held_[1] ? 1.f : 0.f) - (held_[0] ? 1.f : 0.f);
    const float y = (held_[3] ? 1.f : 0.f) - (held_[2] ? 1.f : 0.f);
    std::string ax = "Horizontal", ay = "Vertical";
    if (Object* o = scene ? scene->find(kCrawlStick) : nullptr; o && o->activeInHierarchy())
        if (const Joystick* j = o->getComponent<Joystick>()) {
            ax = j->horizontalAxis;
            ay = j->verticalAxis;
        }
    if (moving_ && (ax != axisX_ || ay != axisY_)) {  // the other stick's axes let go
        if (!axisX_.empty()) Input::setAxis(axisX_, 0);
        if (!axisY_.empty()) Input::setAxis(axisY_, 0);
    }
    // Only while keys are in play, so the on-screen stick keeps the axes otherwise.
    if (x != 0 || y != 0 || moving_) {
        if (!ax.empty()) Input::setAxis(ax, x);
        if (!ay.empty()) Input::setAxis(ay, y);
    }
    moving_ = x != 0 || y != 0;
    axisX_ = std::move(ax);
    axisY_ = std::move(ay);
}

void KeyboardInput::feedAxis(const char* axis) {
    for (const AxisKeys& a : axes_)
        if (a.axis == axis) Input::setAxis(axis, (a.plus ? 1.f : 0.f) - (a.minus ? 1.f : 0.f));
}

void KeyboardInput::releaseAll() {
    for (bool& h : held_) h = false;
    feedMovement(nullptr);
    for (AxisKeys& a : axes_)
        if (a.axis) {
            a.minus = a.plus = false;
            feedAxis(a.axis);
        }
    for (const B& b : kBindings)
        if (b.kind == B::Button) Input::setButton(b.target, false);
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) Input::setKey(static_cast<Key>(i), false);
}

void KeyboardInput::drawHelp(bool* open) const {
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Keys", open, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::End();
        return;
    }
    if (ImGui::BeginTable("keys", 2)) {
        for (const B& b : kBindings) {
            if (!b.keyLabel) continue;
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(b.keyLabel);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(b.help);
        }
        const char* own[][2] = {{"Mouse drag", "look and aim (where no control is; right button anywhere)"},
                                {"Click", "fire the gun where no control is (free mode)"},
                                {"Click / touch", "on-screen controls, several at once"},
                                {"F1", "this help"},
                                {"F3", "developer overlay"},
                                {"F11", "fullscreen"}};
        for (auto& row : own) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row[0]);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row[1]);
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

}  // namespace sky
