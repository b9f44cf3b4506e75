#include "platform/engine/core/JsonText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sky::jsontext {

std::string typeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

std::string syntaxMessage(std::string_view text, const nlohmann::json::parse_error& e) {
    size_t pos = std::min<size_t>(e.byte ? e.byte - 1 : 0, text.size());
    size_t line = 1 + std::count(text.begin(), text.begin() + pos, '\n');
    size_t lastNl = text.rfind('\n', pos ? pos - 1 : 0);
    size_t col = lastNl == std::string_view::npos ? pos + 1 : pos - lastNl;
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace sky::jsontext
