/*
 * Holds the shared materials and the numbering of their textures in one static State. Lookups go
 * through find, which first reads the scenes folder's file once, so get and define build on its
 * entries. load checks a whole file into a temporary list, then applies it through define and
 * Material::setTexture, which calls back here for slots.
 */
#include "platform/engine/render3d/Materials.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace sky {

Materials::State& Materials::s() {
    static State st;
    return st;
}

void Materials::readSceneFile() {
    if (s().fileRead) return;
    // Set before loading, because load reaches this function again through define, get and find
    // and would otherwise recurse. A file that fails is therefore reported once and not retried
    // until reset().
    s().fileRead = true;
    const std::string path = Engine::scenesDir() + "/" + kFile;
    if (!std::filesystem::exists(path)) return;
    std::string err;
    if (!load(path, err)) Log::error(err);
}

MaterialRef Materials::find(std::string_view name) {
    readSceneFile();
    auto it = s().byName.find(name);
    return it == s().byName.end() ? nullptr : it->second;
}

MaterialRef Materials::get(std::string_view name) {
    if (MaterialRef m = find(name)) return m;
    auto m = std::make_shared<Material>(std::string(name));
    s().byName.emplace(std::string(name), m);
    return m;
}

MaterialRef Materials::define(std::string_view name, Vec4 color) {
    MaterialRef m = get(name);
    // Recolours the shared object itself, so every holder sees it; its texture is kept.
    m->setColor(color);
    return m;
}

bool Materials::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // The false turns exceptions off: bad syntax, or an empty file, yields a discarded value
    // instead of a throw.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": expected an object of material names";
        return false;
    }
    struct Found {
        std::string name;
        Vec4 color{1};
        std::string texture, top;
        Vec2 tile{1};
    };
    std::vector<Found> found;
    // Numbers a JSON array of `lo` to `hi` numbers, each finite and not negative where asked.
    auto numbers = [](const nlohmann::json& v, size_t lo, size_t hi, float* out, bool positive) {
        // `out` needs room for `hi` floats. Slots past the array's length keep their value, so
        // [0.6, 0.3, 0.2] leaves alpha at its default 1.
        if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            const double d = v[i].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 1e6 || (positive && d < 0)) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    };
    for (auto& [name, v] : j.items()) {
        Found f;
        f.name = name;
        const std::string at = path + ": /" + name;
        if (!v.is_object()) {
            if (!numbers(v, 3, 4, &f.color.x, false)) {
                error = at + ": expected a colour of 3 or 4 numbers, or an object";
                return false;
            }
            found.push_back(std::move(f));
            continue;
        }
        for (auto& [key, e] : v.items()) {
            bool ok = true;
            if (key == "color")
                ok = numbers(e, 3, 4, &f.color.x, false);
            else if (key == "texture" || key == "top")
                ok = e.is_string() && !e.get<std::string>().empty() && e.get<std::string>().size() < 128 &&
                     e.get<std::string>().find_first_of("/\\") == std::string::npos;
            else if (key == "tile")
                ok = numbers(e, 2, 2, &f.tile.x, true);
            else {
                error = at + "/" + key + ": not a material's field (color, texture, top, tile)";
                return false;
            }
            if (!ok) {
                error = at + "/" + key + ": " +
                        (key == "color"  ? "expected a colour of 3 or 4 numbers"
                         : key == "tile" ? "expected two numbers of metres, not negative"
                                         : "expected a texture's name (no folders)");
                return false;
            }
            if (key == "texture") f.texture = e.get<std::string>();
            if (key == "top") f.top = e.get<std::string>();
        }
        found.push_back(std::move(f));
    }
    // Reached only when every entry passed. Each entry is applied whole: one without a colour or
    // texture turns an existing material white or bare. If the scenes folder's file was still
    // unread, the first define reads it before setting its own colour, so this file's values win.
    // nlohmann::json iterates keys sorted, so new texture slots follow material names, not the
    // file's order.
    for (Found& f : found) define(f.name, f.color)->setTexture(f.texture, f.top, f.tile);
    return true;
}

int Materials::textureSlot(std::string_view texture) {
    std::vector<std::string>& t = s().textures;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == texture) return static_cast<int>(i);
    // Names are only appended, so a slot number stored in a material keeps its meaning until
    // reset().
    t.emplace_back(texture);
    return static_cast<int>(t.size() - 1);
}

const std::vector<std::string>& Materials::textureNames() {
    return s().textures;
}

void Materials::reset() {
    // Materials held by renderers live on through their references, but find no longer returns
    // them and their slots refer to the old numbering.
    s() = State{};
}

SKY_REGISTER_STATIC(Materials)

}  // namespace sky
