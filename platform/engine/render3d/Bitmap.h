#pragma once
// Bitmap: a PNG file read into memory as 8-bit RGBA rows, top row first (decoded by stb_image; other
// formats are refused). Textures on meshes and the canvases' sprites come from these; the window uploads
// them. A file that cannot be read, is not an image, or is larger than kMaxSide on a side is refused with the
// file and the reason, and the bitmap is left empty.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/Types.h"

namespace sky {

class Bitmap {
  public:
    static constexpr int kMaxSide = 4096;

    bool load(const std::string& path, std::string& error);
    // The same from bytes already in memory; `name` is what an error calls them.
    bool decode(const unsigned char* data, size_t size, const std::string& name, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width * height * 4
    Vec4 pixel(int x, int y) const;  // 0..1 per channel; transparent black outside

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace sky
