// An image file read as the game reads its sprites and textures: decoded, or refused with a reason.
#include <string>

#include "fuzz/FuzzHelp.h"
#include "platform/engine/render3d/Bitmap.h"

using namespace sky;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bitmap bmp;
    std::string error;
    if (bmp.decode(data, size, "fuzz.png", error)) {
        // Every pixel a decoded picture claims is there to read.
        volatile float sum = 0;
        for (int y = 0; y < bmp.height(); y += 7)
            for (int x = 0; x < bmp.width(); x += 7) sum = sum + bmp.pixel(x, y).w;
        if (bmp.pixels().size() != size_t(bmp.width()) * bmp.height() * 4) __builtin_trap();
    } else if (error.empty() || !bmp.empty()) {
        __builtin_trap();  // a refusal says why and leaves nothing behind
    }
    return 0;
}
