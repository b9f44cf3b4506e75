/*
 * Turns a sprite name into a texture on first request and answers later requests from the same
 * map, failures included. find() reads the border table before the first picture, then loads the
 * PNG, uploads it and fits the border to its size. The destructor deletes the textures, so the
 * context must still be current then.
 */
#include "platform/window/SpriteSheet.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render3d/Bitmap.h"

namespace sky {

SpriteSheet::~SpriteSheet() {
    for (auto& [name, s] : sprites_)
        if (s.texture) glDeleteTextures(1, &s.texture);
}

void SpriteSheet::readBorders() {
    bordersRead_ = true;
    const std::string path = Engine::scenesDir() + "/sprites/sprites.json";
    if (!std::filesystem::exists(path)) return;
    std::ifstream in(path);
    // With exceptions off, bad JSON yields a discarded value, which is no object and so ends in
    // the same error as a wrong top level.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        Log::error(path + ": expected an object of sprite names");
        return;
    }
    for (auto& [name, v] : j.items()) {
        const auto b = v.is_object() ? v.find("border") : v.end();
        if (b == v.end() || !b->is_number_integer() || b->get<int>() < 0 || b->get<int>() > 1024) {
            Log::error(path + ": /" + name + ": expected {\"border\": PIXELS}");
            continue;
        }
        borders_[name] = b->get<int>();
    }
}

const SpriteSheet::Sprite* SpriteSheet::find(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end())
        return it->second.texture ? &it->second : nullptr;
    if (!bordersRead_) readBorders();
    // The entry is made before any check, with texture 0: a name that fails stays in the map, and
    // later calls return null without touching the disk or logging again.
    Sprite& s = sprites_[std::string(name)];
    const bool plain = name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
    const std::string path = Engine::scenesDir() + "/sprites/" + std::string(name) + ".png";
    Bitmap bmp;
    std::string err;
    if (!plain) {
        Log::error("sprite \"" + std::string(name) + "\": a sprite's name cannot hold a folder");
        return nullptr;
    }
    if (!bmp.load(path, err)) {
        Log::error("sprite \"" + std::string(name) + "\": " + err);
        return nullptr;
    }
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bmp.width(), bmp.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bmp.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    s.width = bmp.width();
    s.height = bmp.height();
    // Opposite borders may meet but not cross: a 40 by 20 picture asking for 30 gets 10.
    if (auto b = borders_.find(name); b != borders_.end())
        s.border = std::min(b->second, std::min(s.width, s.height) / 2);
    ++loaded_;
    return &s;
}

}  // namespace sky
