#include "platform/engine/core/JsonText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace sky::jsontext {

namespace {

using json = nlohmann::json;

std::string place(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + pos, '\n'));
    const size_t lastNl = pos ? text.rfind('\n', pos - 1) : std::string_view::npos;
    const size_t col = lastNl == std::string_view::npos ? pos + 1 : pos - lastNl;
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The first byte where the nesting passes kMaxDepth, or npos. Brackets inside strings do not count. Only
// looked for once the parser has stopped at that depth, which it cannot say where.
size_t tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Builds the document through the library's own builder while keeping the JSON path of the value being read,
// so an error the library reports without one (a number out of range) still says where it is.
class PathSax : public nlohmann::json_sax<json> {
  public:
    explicit PathSax(json& out) : dom_(out, false) {}

    bool null() override { return value() && dom_.null(); }
    bool boolean(bool v) override { return value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) override { return value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override {
        return value() && dom_.number_float(v, s);
    }
    bool string(string_t& v) override { return value() && dom_.string(v); }
    bool binary(binary_t& v) override { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) override {
        value();
        if (!deeper()) return false;
        frames_.push_back({false, 0, {}});
        return dom_.start_object(n);
    }
    bool key(string_t& k) override {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() override {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) override {
        value();
        if (!deeper()) return false;
        frames_.push_back({true, 0, {}});
        return dom_.start_array(n);
    }
    bool end_array() override {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) override {
        failed_ = true;
        position_ = position;
        token_ = token.size();
        id_ = ex.id;
        what_ = ex.what();
        return false;
    }

    // Where the value being read when the error came lies: "/objects/0/position/0".
    std::string path() const {
        std::string p;
        for (const auto& f : frames_) p += "/" + (f.array ? std::to_string(f.next ? f.next - 1 : 0) : f.key);
        return p;
    }

    bool failed_ = false;
    bool tooDeep_ = false;
    size_t position_ = 0;  // just past the token at fault
    size_t token_ = 0;
    int id_ = 0;
    std::string what_;

  private:
    struct Frame {
        bool array;
        size_t next;  // elements of an array begun so far
        std::string key;
    };
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
        return true;
    }
    bool deeper() {
        if (frames_.size() < static_cast<size_t>(kMaxDepth)) return true;
        tooDeep_ = true;
        return false;
    }
    // The path is of the value being read, so an array's index counts the element that failed too.
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> frames_;
};

}  // namespace

std::string typeName(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

std::string syntaxMessage(std::string_view text, const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    return place(text, e.byte ? e.byte - 1 : 0) + ": " + what;
}

bool parse(std::string_view text, json& out, std::string& error) {
    out = json();
    PathSax sax(out);
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true);
    if (ok && !sax.failed_) return true;
    out = json();
    if (sax.tooDeep_) {
        error = place(text, tooDeep(text)) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    std::string what = sax.failed_ ? sax.what_ : "unreadable JSON";
    std::string at = place(text, sax.position_ ? sax.position_ - 1 : 0);
    if (sax.id_ >= 100 && sax.id_ < 200) {
        // A syntax error: the parser's wording names the token, its position is where it stopped.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = at + ": " + what;
    } else {
        // Anything else is about a whole token (a number out of range): point at its start.
        at = place(text, sax.position_ > sax.token_ ? sax.position_ - sax.token_ : 0);
        if (what.rfind("[json.exception.", 0) == 0)
            if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        const std::string path = sax.path();
        error = at + ": " + (path.empty() ? "/" : path) + ": " + what;
    }
    return false;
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
