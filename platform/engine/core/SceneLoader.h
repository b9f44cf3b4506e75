#pragma once
// SceneLoader: builds a scene from its JSON description (scenes/NAME.json), with templates from
// scenes/templates/NAME.json. The new scene is not live yet: the engine activates it when it takes over.
//
//   { "name": "GamePlay",
//     "objects": [
//       { "name": "Hero", "id": "hero", "tag": "Player", "layer": 0, "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "class": "Timer", "id": "timer", "enabled": true,
//                           "fields": { "jobTime": "#jobText", "bullet": "@Bullet", "speed": 2.5 } } ],
//         "children": [ ... ] },
//       { "template": "Building", "name": "Block 1", "position": [40, 0, 0] },
//       { "template": "Robot", "id": "guard",
//         "overrides": [ { "class": "PathMover", "fields": { "path": "#route" } },
//                        { "object": "Head/Light", "active": false },
//                        { "object": "Body", "class": "Collider", "index": 1, "enabled": false } ],
//         "components": [ ... ], "children": [ ... ] } ] }
//
// A template copy keeps what the template holds and may change it: each override names an object of the
// copy by its path below the copy's root (the root when left out), sets that object's own keys, and picks
// one of its components by class (a derived class counts; "index" picks among several) to set "enabled"
// and "fields" on. What the copy lists under "components" and "children" is added after the template's.
// References: "#id" names an object or component of the same file, "/Root/Child" an object by path,
// "@Name" the root of a template file, null none. A template file holds one object, the template's root.
// A bad file is refused whole with one message: the file, the JSON path and the reason.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/core/Scene.h"

namespace sky {

class SceneLoader {
  public:
    static std::unique_ptr<Scene> load(const std::string& scenesDir, const std::string& sceneName,
                                       std::string& error);
    static std::unique_ptr<Scene> loadFile(const std::string& file, const std::string& scenesDir,
                                           std::string& error);
    // Keeps what the last `files` files read parsed to (none by default), so one loaded again and again
    // (a fixture reset for every input of a fuzzer) is read but not parsed again while its text is the same.
    static void keepParsed(size_t files);
};

}  // namespace sky
