#pragma once
// ConsolePath: what a console path names in the running game, and reading, writing and calling through it.
//
//   starts    GameConstants (a static class)   Counter (the one in the scene)   Counter[i]   Counter.count
//             #id   /Name/Child   prefs.KEY   time.game|unscaled|scale|frame   scene.name
//   objects   active activeInHierarchy exists name tag layer position rotation localPosition localRotation
//             scale parent childCount child[i] anim params.NAME gameObject, .ClassName, .components(Class),
//             and the fields of their components (the first component that has the field)
//   components   their reflected fields (enabled on every one), gameObject, .ClassName (a sibling),
//             params.NAME; anything else goes on to the object
//   values    a reference field continues at what it names; lists [i] and .length; strings .length;
//             vectors .x .y .z .w
// Writes go through the field's own setter, so a value a setter refuses from a scene file is refused here.
#include <string>
#include <string_view>

#include "platform/console/ConsoleParser.h"
#include "platform/engine/core/Value.h"

namespace sky {

class Object;
struct TypeDesc;

class ConsolePath {
  public:
    static bool get(const ConsoleParser::Path& path, Value& out, std::string& error);
    static bool set(const ConsoleParser::Path& path, const Value& v, std::string& error);
    // The path ends in METHOD(ARGS); a returned value lands in `result` (none for void).
    static bool call(const ConsoleParser::Path& path, Value& result, std::string& error);

    // A value as a command takes it: a literal, else the value a path names.
    static bool evaluate(std::string_view text, Value& out, std::string& error);
    // The object a path names; a component stands for its object. Null with `error` otherwise.
    static Object* object(std::string_view text, std::string& error);
    // Whether `v` fits a method argument or field of type `t` (what FieldInfo::set would accept).
    static bool fits(const TypeDesc& t, const Value& v, std::string& error);
};

}  // namespace sky
