/*
 * Keeps one process-wide input state that devices write at any moment and the game reads frame by
 * frame. Setters for buttons, keys and the pointer only record a wish in a Switch; beginFrame()
 * turns the wishes into the held, down and up flags that the getters return, so it has to run once
 * per frame before the game reads them. Axes and the pointer position skip that step and change at
 * once. Names resolve to indexes into vectors that never shrink, which is what an id holds.
 */
#include "platform/engine/core/Input.h"

#include <algorithm>
#include <array>
#include <vector>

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
        // Only a change from up to down counts, so a key-repeat set(true) while already down is no
        // new press.
        if (d && !target) pressed = true;
        target = d;
    }

    // Runs once a frame. For set(true), set(false) between two frames, the first latch gives held
    // and down, and the next finds target false and gives up.
    void latch() {
        bool was = held;
        // Down and up between two frames (a quick key tap) still counts as a press for one frame.
        if (tap || (pressed && !target && !was)) {
            held = true;
            // Dropping target makes the tap end by itself at the next latch, even if the device
            // was holding the switch down.
            target = false;
            tap = false;
        } else {
            held = target;
        }
        pressed = false;
        down = held && !was;
        up = !held && was && !usedUp;
        // Cleared only after up is worked out, so the mark swallows one release. A mark set on a
        // switch that stays up is dropped here too and cannot hide a later release.
        if (!held) usedUp = false;
    }
};

struct State {
    // Names to slots, kept across resets so ids stay valid; the values are what a reset clears.
    NameMap<uint32_t> axisIds, buttonIds;
    std::vector<float> axes;
    std::vector<Switch> buttons;
    uint32_t mouseX = 0, mouseY = 0;
    std::array<Switch, static_cast<size_t>(Key::Count)> keys{};
    Switch pointer;
    Vec2 pointerPos{0, 0};
    Vec2 pendingDelta{0, 0};
    Vec2 delta{0, 0};
};

// A new name gets the index `count`, but its value is not stored here: the caller must append it
// at once, or the next new name would get the same index.
uint32_t slot(NameMap<uint32_t>& ids, size_t count, std::string_view name) {
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    const auto index = static_cast<uint32_t>(count);
    ids.emplace(std::string(name), index);
    return index;
}

uint32_t axisSlot(State& s, std::string_view name) {
    const uint32_t i = slot(s.axisIds, s.axes.size(), name);
    if (i == s.axes.size()) s.axes.push_back(0);
    return i;
}

uint32_t buttonSlot(State& s, std::string_view name) {
    const uint32_t i = slot(s.buttonIds, s.buttons.size(), name);
    if (i == s.buttons.size()) s.buttons.emplace_back();
    return i;
}

// Built on first use, so other static initializers may call Input. The two mouse axes are made
// first and take slots 0 and 1.
State& st() {
    static State s = [] {
        State n;
        // The pointer's raw movement is also read as the "Mouse X" / "Mouse Y" axes.
        n.mouseX = axisSlot(n, "Mouse X");
        n.mouseY = axisSlot(n, "Mouse Y");
        return n;
    }();
    return s;
}

// The pointer goes stale when a new axis is added, since the vector may move; read it at once.
const float* findAxis(std::string_view name) {
    State& s = st();
    auto it = s.axisIds.find(name);
    return it == s.axisIds.end() ? nullptr : &s.axes[it->second];
}

// Must stay in the order of Key, because keyFromName() casts the index straight to a Key. The
// assert below checks the number of names, not their order.
const char* const kKeyNames[] = {
    "None", "Space", "Escape", "Left", "Right", "Up", "Down", "Return", "Shift", "Tab", "A", "B",
    "C",    "D",     "E",      "F",    "G",     "H",  "I",    "J",      "K",     "L",   "M", "N",
    "O",    "P",     "Q",      "R",    "S",     "T",  "U",    "V",      "W",     "X",   "Y", "Z",
    "0",    "1",     "2",      "3",    "4",     "5",  "6",    "7",      "8",     "9"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

// A read of an unknown name gives null and makes no slot, unlike buttonAt().
const Switch* button(std::string_view name) {
    State& s = st();
    auto it = s.buttonIds.find(name);
    return it == s.buttonIds.end() ? nullptr : &s.buttons[it->second];
}

const Switch* button(ButtonId id) {
    State& s = st();
    return id.index < s.buttons.size() ? &s.buttons[id.index] : nullptr;
}

Switch& buttonAt(std::string_view name) {
    State& s = st();
    return s.buttons[buttonSlot(s, name)];
}

// Key::None has a slot too, but the setters refuse it, so it always reads as up.
const Switch& key(Key k) {
    return st().keys[static_cast<size_t>(k)];
}

}  // namespace

AxisId Input::axisId(std::string_view name) {
    return {axisSlot(st(), name)};
}

ButtonId Input::buttonId(std::string_view name) {
    return {buttonSlot(st(), name)};
}

float Input::getAxis(std::string_view name) {
    const float* a = findAxis(name);
    return a ? *a : 0.f;
}

float Input::getAxis(AxisId id) {
    const State& s = st();
    return id.index < s.axes.size() ? s.axes[id.index] : 0.f;
}

bool Input::getButton(ButtonId id) {
    const Switch* s = button(id);
    return s && s->held;
}
bool Input::getButtonDown(ButtonId id) {
    const Switch* s = button(id);
    return s && s->down;
}
bool Input::getButtonUp(ButtonId id) {
    const Switch* s = button(id);
    return s && s->up;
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

// Visible to getAxis() at once, with no latch. A value set on "Mouse X" or "Mouse Y" lasts only
// until beginFrame() overwrites it.
void Input::setAxis(std::string_view name, float value) {
    State& s = st();
    s.axes[axisSlot(s, name)] = value;
}
void Input::setAxis(AxisId id, float value) {
    State& s = st();
    if (id.index < s.axes.size()) s.axes[id.index] = value;
}
void Input::setButton(std::string_view name, bool down) {
    buttonAt(name).set(down);
}
void Input::setButton(ButtonId id, bool down) {
    State& s = st();
    if (id.index < s.buttons.size()) s.buttons[id.index].set(down);
}
// Several taps before the same frame merge into one press.
void Input::tapButton(std::string_view name) {
    buttonAt(name).tap = true;
}
void Input::tapButton(ButtonId id) {
    State& s = st();
    if (id.index < s.buttons.size()) s.buttons[id.index].tap = true;
}
void Input::setKey(Key k, bool down) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].set(down);
}
void Input::tapKey(Key k) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].tap = true;
}
// Has to be called before the latch that sees the release; after it, up is already set for that
// frame.
void Input::useKeyRelease(Key k) {
    if (k != Key::None && k != Key::Count) st().keys[static_cast<size_t>(k)].usedUp = true;
}
void Input::setPointer(bool down) {
    st().pointer.set(down);
}
// Movement adds up until the next frame: (3, 0) then (2, 1) reads as a delta of (5, 1).
// setPointerPosition() moves the pointer without adding to the delta.
void Input::movePointer(Vec2 d) {
    st().pendingDelta += d;
    st().pointerPos += d;
}
void Input::setPointerPosition(Vec2 pos) {
    st().pointerPos = pos;
}

// Exact, case-sensitive match.
Key Input::keyFromName(std::string_view name) {
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::None;
}
const char* Input::keyName(Key k) {
    // The modulo turns Key::Count into 0, so it reads "None" instead of running past the table.
    return kKeyNames[static_cast<size_t>(k) % static_cast<size_t>(Key::Count)];
}

void Input::beginFrame() {
    State& s = st();
    for (auto& b : s.buttons) b.latch();
    for (auto& k : s.keys) k.latch();
    s.pointer.latch();
    s.delta = s.pendingDelta;
    s.pendingDelta = {0, 0};
    s.axes[s.mouseX] = s.delta.x;
    s.axes[s.mouseY] = s.delta.y;
}

// Slots are zeroed but not removed, so ids keep pointing at the same names. A switch held at this
// moment reports no up, and reads as down again only after a new set(true) or tap.
void Input::reset() {
    State& s = st();
    std::fill(s.axes.begin(), s.axes.end(), 0.f);
    std::fill(s.buttons.begin(), s.buttons.end(), Switch{});
    s.keys = {};
    s.pointer = {};
    s.pointerPos = s.pendingDelta = s.delta = {0, 0};
}

}  // namespace sky
