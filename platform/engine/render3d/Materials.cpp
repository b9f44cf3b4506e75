#include "platform/engine/render3d/Materials.h"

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
    m->setColor(color);
    return m;
}

bool Materials::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": expected an object of material names";
        return false;
    }
    std::vector<std::pair<std::string, Vec4>> found;
    for (auto& [name, v] : j.items()) {
        bool ok = v.is_array() && (v.size() == 3 || v.size() == 4);
        Vec4 c(1);
        for (size_t i = 0; ok && i < v.size(); ++i) {
            ok = v[i].is_number();
            if (ok) c[static_cast<int>(i)] = v[i].get<float>();
        }
        if (!ok) {
            error = path + ": /" + name + ": expected a colour of 3 or 4 numbers";
            return false;
        }
        found.emplace_back(name, c);
    }
    for (auto& [name, c] : found) define(name, c);
    return true;
}

void Materials::reset() {
    s() = State{};
}

SKY_REGISTER_STATIC(Materials)

}  // namespace sky
