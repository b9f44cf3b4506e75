#pragma once
// Value: what reflection reads and writes, what scene descriptions and the console carry. One small variant
// for every field type the game uses: none, bool, integer, float, string, 2/3/4-vectors, a handle to an
// object or component, and a list.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/core/Handle.h"
#include "platform/engine/core/Types.h"

namespace sky {

class Value {
  public:
    enum class Kind { None, Bool, Int, Float, String, Vec2, Vec3, Vec4, Ref, List };
    using List = std::vector<Value>;

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(int64_t i) : v_(i) {}
    Value(float f) : v_(double{f}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Vec2 v) : v_(v) {}
    Value(Vec3 v) : v_(v) {}
    Value(Vec4 v) : v_(v) {}
    Value(Ref r) : v_(r) {}
    Value(List l) : v_(std::move(l)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    bool asBool() const { return std::get<bool>(v_); }
    int64_t asInt() const {
        return kind() == Kind::Float ? static_cast<int64_t>(std::get<double>(v_)) : std::get<int64_t>(v_);
    }
    double asFloat() const {
        return kind() == Kind::Int ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_);
    }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Vec2 asVec2() const { return std::get<Vec2>(v_); }
    Vec3 asVec3() const { return std::get<Vec3>(v_); }
    Vec4 asVec4() const { return std::get<Vec4>(v_); }
    Ref asRef() const { return kind() == Kind::None ? Ref{} : std::get<Ref>(v_); }
    const List& asList() const { return std::get<List>(v_); }
    List& asList() { return std::get<List>(v_); }

    // A handle value that points at nothing live reads as none.
    Base* target() const;

    bool operator==(const Value& o) const;
    std::string str() const;  // as the console prints it
    static const char* kindName(Kind k);

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Vec3, Vec4, Ref, List> v_;
};

}  // namespace sky
