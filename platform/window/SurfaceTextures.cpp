#include "platform/window/SurfaceTextures.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render3d/Bitmap.h"
#include "platform/engine/render3d/Materials.h"

namespace sky {

namespace {

bool softwareRenderer() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    const std::string name(r);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software") != std::string::npos;
}

}  // namespace

SurfaceTextures::~SurfaceTextures() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void SurfaceTextures::sync() {
    const std::vector<std::string>& wanted = Materials::textureNames();
    // Materials started afresh (another application start): every slot may mean another picture now.
    bool same = wanted.size() >= names_.size();
    for (size_t i = 0; same && i < names_.size(); ++i) same = names_[i] == wanted[i];
    if (!same) names_.clear();
    if (wanted.size() == names_.size()) return;

    if (static_cast<int>(wanted.size()) > capacity_) {
        // An array texture cannot grow in place: a bigger one, and every slot loaded again into it.
        if (texture_) glDeleteTextures(1, &texture_);
        capacity_ = std::max<int>(16, static_cast<int>(wanted.size()) * 2);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
        int levels = 1;
        while ((kSide >> levels) > 0) ++levels;
        for (int l = 0; l < levels; ++l)
            glTexImage3D(GL_TEXTURE_2D_ARRAY, l, GL_RGBA8, std::max(kSide >> l, 1), std::max(kSide >> l, 1),
                         capacity_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // A software renderer pays for every texel it blends: there a pixel reads one texel (the city's frame
        // measured an eighth quicker), while a graphics card filters for nothing.
        const bool software = softwareRenderer();
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
                        software ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, software ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
        names_.clear();
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    for (size_t i = names_.size(); i < wanted.size(); ++i) {
        upload(static_cast<int>(i), wanted[i]);
        names_.push_back(wanted[i]);
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void SurfaceTextures::upload(int layer, const std::string& name) {
    std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide * 4, 255);
    Bitmap bmp;
    std::string err;
    if (bmp.load(Engine::scenesDir() + "/textures/" + name + ".png", err)) {
        // Nearest resampling to the layer's size; the game's own are drawn at that size already.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int sx = x * bmp.width() / kSide, sy = y * bmp.height() / kSide;
                const uint8_t* s = &bmp.pixels()[(static_cast<size_t>(sy) * bmp.width() + sx) * 4];
                std::copy(s, s + 4, &px[(static_cast<size_t>(y) * kSide + x) * 4]);
            }
    } else {
        Log::error("texture \"" + name + "\": " + err);
    }
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kSide, kSide, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    px.data());
}

}  // namespace sky
