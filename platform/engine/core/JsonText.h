#pragma once
// JsonText: how the data files' loaders (scenes, animation controllers) word what they found, so every
// refused file reads the same: "expected a number, found a string", "line 3, column 7: syntax error ...".
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sky::jsontext {

std::string typeName(const nlohmann::json& j);  // "null", "a bool", "an integer", "a number", ...
// A parse error as the line and column of `text` where it happened, then the parser's reason.
std::string syntaxMessage(std::string_view text, const nlohmann::json::parse_error& e);
// A data file's whole text; false with `error` as "PATH: cannot be read".
bool readFile(const std::string& path, std::string& text, std::string& error);

}  // namespace sky::jsontext
