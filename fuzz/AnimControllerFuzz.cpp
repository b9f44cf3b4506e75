// An animation controller file parsed as the game reads it; the same bytes as a keyframed clip too.
#include <string>

#include "fuzz/FuzzHelp.h"
#include "platform/engine/anim/AnimClip.h"
#include "platform/engine/anim/AnimController.h"

using namespace sky;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)AnimController::parse(text, "fuzz.json", error);
    (void)AnimClip::parse(text, "fuzz.json", error);
    fuzz::quietLog();
    return 0;
}
