#pragma once
// OpenAddress: hands a web address to the desktop's browser. Only plain http and https addresses pass, and
// each goes to xdg-open as one argument, never through a shell. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class OpenAddress {
  public:
    static bool open(std::string_view url);  // false when refused or when xdg-open could not start
    static void setHeadless(bool headless);  // headless (the default) only logs; the window turns it off
    static bool headless();
    static void waitAll();  // blocks until every opener started so far has exited

    // What the player should be told about the last address, in words ("Opening https://... in your
    // browser", "No browser opened https://..."); `serial` grows with every new notice, so a screen can
    // show each once.
    struct Notice {
        std::string text;
        uint64_t serial = 0;
    };
    static const Notice& notice();
    static void poll();  // notices openers that have ended (one that failed says so); once a frame is fine
};

}  // namespace sky
