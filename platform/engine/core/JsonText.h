#pragma once
// JsonText: how the data files' loaders (scenes, animation controllers) read JSON and word what they found, so
// every refused file reads the same: "expected a number, found a string", "line 3, column 7: syntax error ...".
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sky::jsontext {

// Deeper than any data file we write; a hostile file cannot make a loader that walks it recurse without end.
constexpr int kMaxDepth = 256;

std::string typeName(const nlohmann::json& j);  // "null", "a bool", "an integer", "a number", ...
// A parse error as the line and column of `text` where it happened, then the parser's reason.
std::string syntaxMessage(std::string_view text, const nlohmann::json::parse_error& e);
// Parses `text` into `out`. On a bad text returns false with "line L, column C: [/json/path: ]reason" in
// `error`: syntax errors, numbers out of range and nesting deeper than kMaxDepth. Never throws for bad text.
bool parse(std::string_view text, nlohmann::json& out, std::string& error);
// A data file's whole text; false with `error` as "PATH: cannot be read".
bool readFile(const std::string& path, std::string& text, std::string& error);

}  // namespace sky::jsontext
