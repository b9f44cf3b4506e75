#pragma once
// Input: virtual axes and buttons by name (fed by on-screen joysticks, virtual buttons, the keyboard and the
// console), keys, the primary pointer with its raw movement, and the back key (Escape). "Down" and "up"
// hold for exactly the frame after the change. Lookups by name never allocate; code that reads an axis or a
// button every frame resolves its name once to an id (axisId / buttonId) and reads by id. Ids stay valid
// for the life of the process, across resets.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/core/Types.h"

namespace sky {

enum class Key {
    None,
    Space,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Return,
    Shift,
    Tab,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Count
};

struct AxisId {
    uint32_t index = 0;
};
struct ButtonId {
    uint32_t index = 0;
};

class Input {
  public:
    static AxisId axisId(std::string_view name);  // made on first use
    static ButtonId buttonId(std::string_view name);

    // Game side.
    static float getAxis(AxisId id);
    static bool getButton(ButtonId id);
    static bool getButtonDown(ButtonId id);
    static bool getButtonUp(ButtonId id);
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name) { return getAxis(name); }
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    static bool getMouseButton(int button);  // 0 is the primary pointer
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 pointerPosition();
    static Vec2 pointerDelta();  // raw movement this frame ("Mouse X" / "Mouse Y")
    static bool backKeyDown() { return getKeyDown(Key::Escape); }

    // Device side (window, on-screen controls, console). Takes effect at the next frame's start.
    static void setAxis(std::string_view name, float value);
    static void setAxis(AxisId id, float value);
    static void setButton(std::string_view name, bool down);
    static void setButton(ButtonId id, bool down);
    static void setKey(Key k, bool down);
    static void setPointer(bool down);
    static void movePointer(Vec2 delta);
    static void setPointerPosition(Vec2 pos);
    // Taps: down for one frame, then up.
    static void tapButton(std::string_view name);
    static void tapButton(ButtonId id);
    static void tapKey(Key k);
    // The key's press was used up (the UI took Escape as back): its release reads as no "went up".
    static void useKeyRelease(Key k);

    static Key keyFromName(std::string_view name);  // "Space", "R", "Escape", ...; Key::None if unknown
    static const char* keyName(Key k);

    static void beginFrame();  // latch what changed since the last frame
    static void reset();
};

}  // namespace sky
