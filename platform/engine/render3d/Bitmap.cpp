#include "platform/engine/render3d/Bitmap.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
// PNG only: the game's pictures are PNGs, and the other decoders of the stb_image Debian ships write out
// of bounds on hostile files (a JPEG's Huffman table, found by fuzzing).
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // files are read here, so a path's errors are ours to word
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace sky {

namespace {

// A PNG's chunks checked before stb_image sees them: one that claims more bytes than the file holds is
// refused (stb_image would first grow its buffer to the claim, up to 2 GB), and empty image-data chunks,
// which carry nothing, are taken out (stb_image copies from a null buffer when the first is empty).
// Returns false with the reason; `mended` is filled only when something was taken out.
bool checkPng(const unsigned char* data, size_t size, std::vector<unsigned char>& mended, std::string& why) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;  // not a PNG: stb_image says so
    size_t pos = 8, kept = 8;
    while (pos < size) {
        if (size - pos < 12) {
            why = "a chunk cut short";
            return false;
        }
        const uint32_t len = uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 |
                             uint32_t(data[pos + 2]) << 8 | uint32_t(data[pos + 3]);
        if (len > size - pos - 12) {
            why = "a chunk runs past the end";
            return false;
        }
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        if (len == 0 && std::memcmp(data + pos + 4, "IDAT", 4) == 0) {
            mended.insert(mended.end(), data + kept, data + pos);
            kept = pos + 12;
        }
        pos += 12 + len;
        if (end) break;
    }
    if (!mended.empty() || kept != 8) mended.insert(mended.end(), data + kept, data + size);
    return true;
}

}  // namespace

bool Bitmap::load(const std::string& path, std::string& error) {
    width_ = height_ = 0;
    pixels_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return decode(bytes.data(), bytes.size(), path, error);
}

bool Bitmap::decode(const unsigned char* data, size_t size, const std::string& name, std::string& error) {
    width_ = height_ = 0;
    pixels_.clear();
    if (size == 0 || size > 64u << 20) {
        error = name + ": " + (size == 0 ? "empty" : "larger than 64 MB");
        return false;
    }
    std::vector<unsigned char> mended;
    std::string why;
    if (!checkPng(data, size, mended, why)) {
        error = name + ": broken image (" + why + ")";
        return false;
    }
    if (!mended.empty()) data = mended.data(), size = mended.size();
    int w = 0, h = 0, n = 0;
    // The header first, so a huge image is refused before its pixels are allocated.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) {
        error = name + ": not an image (" + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = name + ": " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1 to " +
                std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        error = name + ": broken image (" + stbi_failure_reason() + ")";
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

Vec4 Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

}  // namespace sky
