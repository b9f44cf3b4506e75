#include "platform/window/KeyboardInput.h"

#include <imgui.h>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/Button.h"

namespace sky {

namespace {

using B = KeyboardInput::Binding;

const B kBindings[] = {
    {SDLK_a, "A / Left", B::MoveX, -1, nullptr, "move left"},
    {SDLK_LEFT, nullptr, B::MoveX, -1, nullptr, nullptr},
    {SDLK_d, "D / Right", B::MoveX, 1, nullptr, "move right"},
    {SDLK_RIGHT, nullptr, B::MoveX, 1, nullptr, nullptr},
    {SDLK_s, "S / Down", B::MoveY, -1, nullptr, "move back"},
    {SDLK_DOWN, nullptr, B::MoveY, -1, nullptr, nullptr},
    {SDLK_w, "W / Up", B::MoveY, 1, nullptr, "move forward"},
    {SDLK_UP, nullptr, B::MoveY, 1, nullptr, nullptr},
    {SDLK_SPACE, "Space", B::Button, 0, "A", "jump"},
    {SDLK_e, "E", B::Button, 0, "grab", "grab / rope"},
    {SDLK_LSHIFT, "Shift", B::HoldWidget, 0, "SprintButton", "sprint (hold)"},
    {SDLK_RSHIFT, nullptr, B::HoldWidget, 0, "SprintButton", nullptr},
    {SDLK_r, "R", B::TapWidget, 0, "ResetRopeButton", "reset rope"},
    {SDLK_1, "1", B::TapWidget, 0, "AirThrowButton", "Air Power (air throw)"},
    {SDLK_2, "2", B::TapWidget, 0, "FireFromAboveButton", "Fire Power (fire from above)"},
    {SDLK_3, "3", B::TapWidget, 0, "HaduKinButton", "Snow Power"},
    {SDLK_4, "4", B::TapWidget, 0, "ElectroKinButton", "Electric Power"},
    {SDLK_ESCAPE, "Escape", B::Back, 0, nullptr, "back"},
};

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

// The usable button on the active object of that name, if the scene shows one.
sky::Button* widgetNamed(Scene& scene, const char* name) {
    Object* o = scene.find(name);
    sky::Button* b = o ? o->getComponent<sky::Button>() : nullptr;
    return b && b->usable() ? b : nullptr;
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
                feedMovement();
                break;
            case B::Button:
                Input::setButton(b.target, down);
                break;
            case B::HoldWidget:
                if (sky::Button* w = widgetNamed(scene, b.target))
                    down ? (void)w->press() : (void)w->release();
                break;
            case B::TapWidget:
                if (down)
                    if (sky::Button* w = widgetNamed(scene, b.target)) w->click();
                break;
            case B::Back:
                break;  // Escape is Input's back key already
        }
        break;
    }
    return known;
}

void KeyboardInput::feedMovement() {
    const float x = (held_[1] ? 1.f : 0.f) - (held_[0] ? 1.f : 0.f);
    const float y = (held_[3] ? 1.f : 0.f) - (held_[2] ? 1.f : 0.f);
    // Only while keys are in play, so the on-screen stick keeps the axes otherwise.
    if (x != 0 || y != 0 || moving_) {
        Input::setAxis("Horizontal", x);
        Input::setAxis("Vertical", y);
    }
    moving_ = x != 0 || y != 0;
}

void KeyboardInput::releaseAll() {
    for (bool& h : held_) h = false;
    feedMovement();
    Input::setButton("A", false);
    Input::setButton("grab", false);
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
        const char* own[][2] = {{"Mouse drag", "look (where no control is)"},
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
