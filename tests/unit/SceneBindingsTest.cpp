// Every widget binding written in the game's scenes names a method its target has, so a button never
// points at an operation that was removed or is still to come.
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneLoader.h"
#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// "#id.method" or "#id.method(args)"; paths and relative targets are checked by the widgets' own tests.
bool hasMethod(const Scene& s, const std::string& id, const std::string& method) {
    // An id can belong to a component or to an object, so the lookup gives their common base and
    // the casts tell them apart. When nothing has the id the pointer is null, both casts give null
    // and the answer is false.
    Base* b = s.findId(id);
    if (auto* c = dynamic_cast<Component*>(b)) return c->classInfo().method(method) != nullptr;
    auto* o = dynamic_cast<Object*>(b);
    if (!o) return false;
    // Accepted by name alone for an object. An id that belongs to a component gets past the return
    // above only through its own class info.
    if (method == "SetActive") return true;
    for (const auto& c : o->components())
        if (c->classInfo().method(method)) return true;
    return false;
}

}  // namespace

using SceneBindingsTest = EngineTest;

TEST_F(SceneBindingsTest, EveryBindingInTheGameScenesReachesAMethod) {
    const std::string dir = std::string(SKYHOOK_FIXTURES) + "/../../scenes";
    for (const char* name : {"MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection", "GamePlay"}) {
        std::string err;
        auto scene = SceneLoader::load(dir, name, err);
        ASSERT_TRUE(scene) << err;
        int checked = 0;
        scene->forEachObject(
            [&](Object& o) {
                for (const auto& c : o.components())
                    for (const FieldInfo* f : c->classInfo().allFields()) {
                        // Bindings are recognised by shape: a list field whose name starts with
                        // "on". A list under another name is passed over.
                        if (f->name.rfind("on", 0) != 0 || f->type->kind != TypeDesc::Kind::List) continue;
                        const Value v = f->get(c.get());
                        for (const Value& e : v.asList()) {
                            if (e.kind() != Value::Kind::String) continue;
                            const std::string& text = e.asString();
                            const size_t dot = text.find('.');
                            if (text.empty() || text[0] != '#' || dot == std::string::npos) continue;
                            const std::string id = text.substr(1, dot - 1);
                            // Without a '(' the count comes out huge and substr stops at the end
                            // of the text. In "#menu.Open(1)" the dot is at 5 and the parenthesis
                            // at 10, so 4 characters are taken: "Open".
                            const std::string method = text.substr(dot + 1, text.find('(') - dot - 1);
                            ++checked;
                            EXPECT_TRUE(hasMethod(*scene, id, method))
                                << name << ": " << o.path() << " " << f->name << " \"" << text << "\"";
                        }
                    }
            },
            true);
        // Keeps a scene from passing with nothing checked, as it would if the filters above
        // stopped matching its bindings.
        EXPECT_GT(checked, 0) << name;
    }
}
