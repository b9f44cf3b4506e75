#pragma once
// Materials: the shared materials, by name. Renderers in scene files name their materials, and every
// renderer naming "Brick" shares the one "Brick" here, so recolouring it recolours them all.
//
// Colours come from `materials.json` in the scenes folder, read the first time a material is asked for
// after an application start ({"Brick": [0.6, 0.3, 0.2, 1], ...}; three numbers mean opaque), or from
// define(). A name nobody described is a white material of that name. A material with a texture is an
// object: {"Brick": {"color": [0.6, 0.3, 0.2], "texture": "Facade", "top": "Roof", "tile": [3, 3.5]}}
// ("top" and "tile" optional; see Material).
//
// Textures are numbered in the order materials first name them (textureSlot); the window loads
// textures/NAME.png into the slot of that number.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/NameMap.h"
#include "platform/engine/core/Reflect.h"
#include "platform/engine/render3d/Material.h"

namespace sky {

class Materials {
    SKY_STATIC_CLASS(Materials)
  public:
    static constexpr const char* kFile = "materials.json";

    static MaterialRef get(std::string_view name);   // made white the first time it is asked for
    static MaterialRef find(std::string_view name);  // null when unknown
    static MaterialRef define(std::string_view name, Vec4 color);  // made, or recoloured in place
    // Adds (or recolours) the materials of a JSON file; false with the file, place and reason on error,
    // and then nothing of that file is taken.
    static bool load(const std::string& path, std::string& error);

    static int textureSlot(std::string_view texture);       // numbered the first time it is named
    static const std::vector<std::string>& textureNames();  // by slot
    static void reflect(StaticReflector&) {}
    static void reset();  // empty again; the scenes folder's file is read anew on next use

  private:
    struct State {
        NameMap<MaterialRef> byName;
        std::vector<std::string> textures;
        bool fileRead = false;
    };
    static State& s();
    static void readSceneFile();
};

}  // namespace sky
