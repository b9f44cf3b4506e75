// A scene file and the templates it uses, loaded as the game loads them. The input is the scene, then
// templates named A, B, C, ... in order, each part after a line of "=====" (so A's root may copy B, and B's A).
#include <filesystem>
#include <string>

#include "fuzz/FuzzHelp.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneLoader.h"

using namespace sky;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        fuzz::quietLog();
        const std::string d = fuzz::scratch() + "/scenes";
        fs::create_directories(d + "/templates");
        return d;
    }();
    // Started and stopped for every input, so nothing of the engine's is left for the exit to tear down.
    Engine::start({dir, ""});
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir + "/templates", ec)) fs::remove(e.path(), ec);
    const auto parts = fuzz::split(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::writeFile(dir + "/T.json", parts[0]);
    for (size_t i = 1; i < parts.size() && i <= 26; ++i)
        fuzz::writeFile(dir + "/templates/" + std::string(1, char('A' + i - 1)) + ".json", parts[i]);
    std::string error;
    auto scene = SceneLoader::load(dir, "T", error);
    // A scene that loads is also made live and run a frame, as the game does after loading.
    if (scene && Engine::setScene(std::move(scene))) Engine::frame(1.0 / 60);
    Engine::stop(false);
    fuzz::quietLog();
    return 0;
}
