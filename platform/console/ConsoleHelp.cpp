/*
 * Holds one constant table of the console language and turns it into the text that help prints.
 * Lookups go through find, a linear scan by exact name; list and about both build on it and return
 * fresh strings. The table only describes commands: nothing here checks that an entry can be run,
 * and list prints just the names its caller passes, in the caller's order, even ones the table
 * does not know. The table is not changed once it is built at program start, so pointers and
 * references into it stay good until the program exits.
 */
#include "platform/console/ConsoleHelp.h"

#include <algorithm>

namespace sky {

namespace {

// clang-format off
const std::vector<ConsoleHelp::Entry> kEntries = {
    {"load", "load SCENE", "change to the scene and run its first frame",
     "As a scene load does: the new scene is created, started and runs one frame. A scene that cannot be\n"
     "loaded is refused with the file, the place and the reason, and the running scene stays."},
    {"frames", "frames [N]", "run N frames (1 if left out)",
     "Each frame lasts the frame time (frametime); physics steps every 0.02 s of game time."},
    {"wait", "wait SECONDS", "run frames until that much real time has passed",
     "Game time moves by the time scale, so at time scale 0 game time stands still while frames run."},
    {"frametime", "frametime SECONDS", "set the frame time for the following frames",
     "Kept across restart, kill and quit within one session. Default 1/60 s."},
    {"set", "set PATH = VALUE", "write a field or property",
     "Values: 42, -1, 0.5, true, false, \"text\", (1, 2, 3), none. Paths: GameConstants.activeLevel,\n"
     "#id.active, /Root/Child.position, ClassName.field, ClassName[i].field, prefs.KEY, time.scale."},
    {"call", "call PATH(ARGS)", "call a reflected method",
     "At most one argument: call GamePlayManager.LevelComplete(), call EnemyBrawler[0].Damage(34)."},
    {"get", "get PATH", "print a value",
     "Any path that set and expect take, and the properties of objects: active, position, childCount..."},
    {"expect", "expect PATH OP VALUE", "check a value; a script stops at the first that fails",
     "OP: == != < <= > >=, ~= (floats within 1e-4, or ~= V +- TOL), contains and !contains (strings).\n"
     "expect log contains \"TEXT\" checks the game's log; ads and analytics are logs too."},
    {"log.clear", "log.clear", "forget the game's log lines so far", ""},
    {"button", "button NAME down|up", "hold or let go of a virtual on-screen button",
     "\"Went down this frame\" holds in the next frame after down."},
    {"tap", "tap NAME", "a virtual button held for one frame", ""},
    {"axis", "axis NAME VALUE", "set a virtual axis, held until changed", "For example axis Horizontal 1."},
    {"key", "key KEY down|up", "hold or let go of a key",
     "Keys: Space, Escape (the back key), Return, Shift, Tab, Left, Right, Up, Down, A to Z, 0 to 9. A key\n"
     "that goes down and up before the next frame still reads as down for one frame."},
    {"keytap", "keytap KEY", "a key held for one frame", ""},
    {"pointer", "pointer down|up | pointer move DX DY", "the primary pointer and its raw movement",
     "The movement is read as the \"Mouse X\" / \"Mouse Y\" axes in the next frame."},
    {"click", "click PATH", "a tap on a UI button object, straight to the button",
     "Its bound operations run if it is active and interactable, whatever is drawn in front of it (touch\n"
     "meets what a finger would)."},
    {"touch", "touch down X Y [F] | touch move X Y [F] | touch up [F] | touch X Y | touch PATH",
     "a finger on the screen, through the same hit-testing as the window",
     "X and Y are canvas coordinates of the 1920 x 1080 reference screen, origin top left; F is the\n"
     "finger (0 to 9, 0 if left out). Panels and dialogs in front take the finger; joysticks and sliders\n"
     "follow its moves; on empty screen a drag turns the camera. touch X Y is down, one frame, up;\n"
     "touch PATH taps the centre of that UI object's rectangle the same way."},
    {"lookat", "lookat PATH (X, Y, Z)", "turn an object to look at a point", ""},
    {"teleport", "teleport PATH (X, Y, Z)", "move an object", ""},
    {"prefs.clear", "prefs.clear", "empty the preference store (saved)", ""},
    {"prefs.set", "prefs.set KEY VALUE", "store an integer or a string (saved)", ""},
    {"prefs.delete", "prefs.delete KEY", "remove a stored preference (saved)", ""},
    {"clock.set", "clock.set YYYY-MM-DDTHH:MM:SS", "set the device clock's local time", ""},
    {"clock.zone", "clock.zone +HH:MM", "set the device clock's offset from UTC", ""},
    {"clock.advance", "clock.advance HOURS", "move the device clock on", ""},
    {"random.seed", "random.seed N", "seed the engine's random source", ""},
    {"ads.fill", "ads.fill KIND true|false", "whether adverts of that kind are ready and load",
     "KIND: interstitial, rewarded, banner, native (all true at start)."},
    {"ads.finishRewarded", "ads.finishRewarded", "watch the rewarded video being shown to its end", ""},
    {"ads.clear", "ads.clear", "forget the ad service's request log", "expect ads contains \"TEXT\" reads it."},
    {"analytics.clear", "analytics.clear", "forget the analytics events so far",
     "expect analytics contains \"TEXT\" reads them."},
    {"restart", "restart", "quit normally and start again",
     "Destruction steps run and preferences are saved; global state back to its defaults, no scene."},
    {"kill", "kill", "kill the process and start again: nothing more runs or is saved", ""},
    {"quit", "quit", "run the quit handlers, then as restart",
     "When playing (skyhook --commands), quit ends the game instead."},
    {"screenshot", "screenshot FILE", "with a window: write a PNG of the next frame", ""},
    {"ui.buttons", "ui.buttons", "with a window: the buttons a tap can reach, in window pixels",
     "One line each: ui: button PATH X Y WIDTH HEIGHT (top left, window pixels)."},
    {"sound.voices", "sound.voices", "with a window: the voices the sound output is playing",
     "sound: N voices: CLIP ... , or sound: off without an output or sounds."},
    {"echo", "echo TEXT", "print a line", ""},
    {"help", "help [CMD]", "list the commands, or tell more about one", ""},
};
// clang-format on

}  // namespace

// Hands out the table itself, not a copy, in the order written above. It is built during static
// initialisation, so code in another file's static initialiser must not count on it being filled.
const std::vector<ConsoleHelp::Entry>& ConsoleHelp::all() {
    return kEntries;
}

// The match is exact and case-sensitive, and a dotted name is one whole key: "log.clear" is found,
// "log" and "Load" are not. If a name were entered twice, the first entry would win.
const ConsoleHelp::Entry* ConsoleHelp::find(std::string_view name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return &e;
    // Null is the answer for a command that has no description; list and about both test for it
    // before they read a field.
    return nullptr;
}

// Two passes are needed, because the summary column can only be placed once the widest usage is
// known. For "kill" and "help" the usages are 4 and 10 characters long, so width is 10; kill gets
// 10 - 4 + 2 = 8 spaces, help gets 2, and both summaries start after 12 characters.
std::string ConsoleHelp::list(const std::vector<std::string>& names) {
    size_t width = 0;
    for (const std::string& n : names)
        if (const Entry* e = find(n)) width = std::max(width, std::string_view(e->usage).size());
    // The cap keeps one very long usage, such as touch's, from pushing the other summaries far to
    // the right; a usage over 40 characters takes the two-line form below instead.
    width = std::min<size_t>(width, 40);
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += '\n';
        const Entry* e = find(n);
        // A command without an entry shows its bare name here, so it is still listed. Such names
        // did not count towards width above.
        const std::string usage = e ? e->usage : n;
        out += usage;
        // This test also protects the subtraction in the other branch: it is unsigned and would
        // wrap to a huge count if usage were longer than width. A usage of exactly width
        // characters still gets its two spaces.
        if (usage.size() > width)
            out += "\n" + std::string(width + 2, ' ');  // a long usage has its summary below it
        else
            out.append(width - usage.size() + 2, ' ');
        out += e ? e->summary : "(no description)";
    }
    out += "\n(help CMD tells more about one)";
    return out;
}

std::string ConsoleHelp::about(std::string_view name) {
    const Entry* e = find(name);
    // An unknown name is told by the empty result, which a real entry cannot give because its text
    // starts with "usage: ".
    if (!e) return {};
    std::string out = std::string("usage: ") + e->usage + "\n" + e->summary;
    // Reads the first character, so detail has to be a string even when there is nothing to add:
    // entries use "" and not a null pointer. For "tap" the result is therefore just the usage line
    // and the summary.
    if (*e->detail) out += std::string("\n") + e->detail;
    return out;
}

}  // namespace sky
