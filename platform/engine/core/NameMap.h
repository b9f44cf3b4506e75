#pragma once
// A string-keyed hash map whose lookups by string_view never allocate.
#include <string>
#include <string_view>
#include <unordered_map>

namespace sky {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

}  // namespace sky
