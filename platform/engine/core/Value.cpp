/*
 * Compares Values and turns them into text. A reference is looked up in Registry each time through
 * target(), so equality and printing both depend on what it finds at that moment. str() calls
 * itself for list elements, while kindName words a kind rather than a value.
 */
#include "platform/engine/core/Value.h"

#include <charconv>

#include "platform/engine/core/Component.h"

namespace sky {

Base* Value::target() const {
    return kind() == Kind::Ref ? Registry::get(asRef()) : nullptr;
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) {
        // Two integers compare as integers, without conversion; a mixed pair compares as floats,
        // so Int 2 equals Float 2.0.
        if (kind() == Kind::Int && o.kind() == Kind::Int) return asInt() == o.asInt();
        return asFloat() == o.asFloat();
    }
    // A reference that finds nothing counts as none, so two of them are equal even if they were
    // made for different objects.
    bool noneA = isNone() || (kind() == Kind::Ref && !target());
    bool noneB = o.isNone() || (o.kind() == Kind::Ref && !o.target());
    if (noneA || noneB) return noneA && noneB;
    if (kind() != o.kind()) return false;
    if (kind() == Kind::Ref) return target() == o.target();
    return v_ == o.v_;
}

namespace {
// Gives the shortest digits that read back to the same double, so 2.0 prints as 2. Vector
// components are floats widened first, so 0.1f prints as 0.10000000149011612.
std::string num(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // A quote or backslash gets a backslash before it, and a line break becomes a backslash
        // and an n, so the text stays on one line.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}
}  // namespace

std::string Value::str() const {
    switch (kind()) {
        case Kind::None:
            return "none";
        case Kind::Bool:
            return asBool() ? "true" : "false";
        case Kind::Int:
            return std::to_string(asInt());
        case Kind::Float:
            return num(asFloat());
        case Kind::String:
            return quoted(asString());
        case Kind::Vec2:
            return "(" + num(asVec2().x) + ", " + num(asVec2().y) + ")";
        case Kind::Vec3:
            return "(" + num(asVec3().x) + ", " + num(asVec3().y) + ", " + num(asVec3().z) + ")";
        case Kind::Vec4: {
            Vec4 v = asVec4();
            return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ", " + num(v.w) + ")";
        }
        case Kind::Ref: {
            Base* b = target();
            if (auto* o = dynamic_cast<Object*>(b)) return o->path();
            if (auto* c = dynamic_cast<Component*>(b))
                return c->classInfo().name + " on " + c->object().path();
            // A null target fails both casts and ends here.
            return "none";
        }
        case Kind::List: {
            std::string s = "[";
            for (size_t i = 0; i < asList().size(); ++i) s += (i ? ", " : "") + asList()[i].str();
            return s + "]";
        }
    }
    return "?";
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::None:
            return "none";
        case Kind::Bool:
            return "a bool";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a float";
        case Kind::String:
            return "a string";
        case Kind::Vec2:
            return "a 2-vector";
        case Kind::Vec3:
            return "a 3-vector";
        case Kind::Vec4:
            return "a 4-vector";
        case Kind::Ref:
            return "a reference";
        case Kind::List:
            return "a list";
    }
    // Reached only by a kind with no case above, so a new kind needs its words both here and in
    // str().
    return "?";
}

}  // namespace sky
