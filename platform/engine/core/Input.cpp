#include "platform/engine/core/Input.h"

#include <array>

#include "platform/engine/core/NameMap.h"

namespace sky {

namespace {

struct Switch {
    bool target = false;   // what the device says now
    bool tap = false;      // a tap waiting for the next frame
    bool pressed = false;  // went down since the last latch, even if already up again
    bool usedUp = false;   // its coming release is not reported
    bool held = false, down = false, up = false;

    void set(bool d) {
        if (d && !target) pressed = true;
        target = d;
    }

    void latch() {
        bool was = held;
        // Down and up between two frames (a quick key tap) still counts as a press for one frame.
        if (tap || (pressed && !target && !was)) {
            held = true;
            target = false;
            tap = false;
        } else {
            held = target;
        }
        pressed = false;
        down = held && !was;
        up = !held && was && !usedUp;
        if (!held) usedUp = false;
    }
};

struct State {
    NameMap<float> axes;
    NameMap<Switch> buttons;
    std::array<Switch, static_cast<size_t>(Key::Count)> keys{};
    Switch pointer;
    Vec2 pointerPos{0, 0};
    Vec2 pendingDelta{0, 0};
    Vec2 delta{0, 0};
};

State& st() {
    static State s;
    return s;
}

const char* const kKeyNames[] = {
    "None", "Space", "Escape", "Left", "Right", "Up", "Down", "Return", "Shift", "Tab", "A", "B",
    "C",    "D",     "E",      "F",    "G",     "H",  "I",    "J",      "K",     "L",   "M", "N",
    "O",    "P",     "Q",      "R",    "S",     "T",  "U",    "V",      "W",     "X",   "Y", "Z",
    "0",    "1",     "2",      "3",    "4",     "5",  "6",    "7",      "8",     "9"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

const Switch* button(std::string_view name) {
    auto& b = st().buttons;
    auto it = b.find(name);
    return it == b.end() ? nullptr : &it->second;
}

Switch& buttonSlot(std::string_view name) {
    auto& b = st().buttons;
    auto it = b.find(name);
    if (it == b.end()) it = b.emplace(std::string(name), Switch{}).first;
    return it->second;
}

const Switch& key(Key k) {
    return st().keys[static_cast<size_t>(k)];
}

}  // namespace

float Input::getAxis(std::string_view name) {
    auto& a = st().axes;
    auto it = a.find(name);
    return it == a.end() ? 0.f : it->second;
}

bool Input::getButton(std::string_view name) {
    const Switch* s = button(name);
    return s && s->held;
}
bool Input::getButtonDown(std::string_view name) {
    const Switch* s = button(name);
    return s && s->down;
}
bool Input::getButtonUp(std::string_view name) {
    const Switch* s = button(name);
    return s && s->up;
}
bool Input::getKey(Key k) {
    return key(k).held;
}
bool Input::getKeyDown(Key k) {
    return key(k).down;
}
bool Input::getKeyUp(Key k) {
    return key(k).up;
}
bool Input::getMouseButton(int b) {
    return b == 0 && st().pointer.held;
}
bool Input::getMouseButtonDown(int b) {
    return b == 0 && st().pointer.down;
}
bool Input::getMouseButtonUp(int b) {
    return b == 0 && st().pointer.up;
}
Vec2 Input::pointerPosition() {
    return st().pointerPos;
}
Vec2 Input::pointerDelta() {
    return st().delta;
}

void Input::setAxis(std::string_view name, float value) {
    auto& a = st().axes;
    auto it = a.find(name);
    if (it == a.end())
        a.emplace(std::string(name), value);
    else
        it->second = value;
}
void Input::setButton(std::string_view name, bool down) {
    buttonSlot(name).set(down);
}
void Input::tapButton(std::string_view name) {
    buttonSlot(name).tap = true;
}
void Input::setKey(Key k, bool down) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].set(down);
}
void Input::tapKey(Key k) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].tap = true;
}
void Input::useKeyRelease(Key k) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].usedUp = true;
}
void Input::setPointer(bool down) {
    st().pointer.set(down);
}
void Input::movePointer(Vec2 d) {
    st().pendingDelta += d;
    st().pointerPos += d;
}
void Input::setPointerPosition(Vec2 pos) {
    st().pointerPos = pos;
}

Key Input::keyFromName(std::string_view name) {
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::None;
}
const char* Input::keyName(Key k) {
    return kKeyNames[static_cast<size_t>(k) % static_cast<size_t>(Key::Count)];
}

void Input::beginFrame() {
    State& s = st();
    for (auto& [_, b] : s.buttons) b.latch();
    for (auto& k : s.keys) k.latch();
    s.pointer.latch();
    s.delta = s.pendingDelta;
    s.pendingDelta = {0, 0};
    // The pointer's raw movement is also read as the "Mouse X" / "Mouse Y" axes.
    setAxis("Mouse X", s.delta.x);
    setAxis("Mouse Y", s.delta.y);
}

void Input::reset() {
    st() = State{};
}

}  // namespace sky
