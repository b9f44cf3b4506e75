/*
 * Turns the text of a console line into words, values and paths, and turns values back into text.
 * splitWords cuts a line without interpreting it; parseLiteral and parsePath each read one piece
 * through a Reader, a cursor whose methods move a shared position and record a reason in error.
 * Literals are recursive, since a list holds literals, while a path is a start followed by steps
 * and at most one final call. parseLiteral and parsePath fill their result only on success.
 * Nothing is looked up or run here: a call's arguments stay as text.
 */
#include "platform/console/ConsoleParser.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace sky {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// The cast matters: std::isalpha is undefined for a negative char, which a non-ASCII byte can be.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A cursor over one piece of text; every reader leaves `pos` after what it read.
struct Reader {
    explicit Reader(std::string_view text) : s(text) {}
    std::string_view s;
    size_t pos = 0;
    // Stays empty when pathName merely finds no name, which lets parsePath choose its own message;
    // a reason set here goes before that one.
    std::string error;
    int lists =
        0;  // lists open around the cursor: nesting is bounded so a hostile line cannot exhaust the stack

    bool done() const { return pos >= s.size(); }
    char peek() const { return done() ? '\0' : s[pos]; }
    void skipSpace() {
        while (!done() && isSpace(s[pos])) ++pos;
    }
    // Returns false so that a reader can record its reason and give up in one statement.
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // Expects the cursor on the opening quote, which is skipped unchecked, and leaves it just
    // after the closing one. out gets the decoded text, so "a\"b" gives the three characters a"b;
    // after a failure it may hold a part.
    bool quoted(std::string& out) {
        ++pos;  // the opening quote
        out.clear();
        while (!done()) {
            char c = s[pos++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape; leaving the loop reports an
            // unterminated string.
            if (done()) break;
            char e = s[pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return fail(std::string("unknown escape \\") + e + " in a string (use \\\" or \\\\)");
            }
        }
        return fail("unterminated string");
    }

    std::string_view identifier() {
        size_t b = pos;
        if (!done() && isIdentStart(s[pos])) ++pos;
        while (!done() && isIdent(s[pos])) ++pos;
        return s.substr(b, pos - b);
    }

    // A number token runs over everything a number could hold, so "1.2.3" and "12abc" are one bad token.
    bool number(Value& out) {
        size_t b = pos;
        if (peek() == '+' || peek() == '-') ++pos;
        while (!done()) {
            char c = s[pos];
            // A sign inside the token counts only right after an exponent letter: 1e-5 is one
            // token, while 1-5 stops after the 1 and the caller refuses the rest.
            bool signAfterExp = (c == '+' || c == '-') && pos > b && (s[pos - 1] == 'e' || s[pos - 1] == 'E');
            if (!isIdent(c) && c != '.' && !signAfterExp) break;
            ++pos;
        }
        std::string_view tok = s.substr(b, pos - b);
        std::string_view body = tok;
        // std::from_chars takes a leading minus but not a plus, so the plus is dropped; tok keeps
        // it for the messages.
        if (!body.empty() && body.front() == '+') body.remove_prefix(1);
        // The spelling decides the type: 2 becomes an integer, 2.0 and 2e0 become floats.
        bool isFloat = body.find_first_of(".eE") != std::string_view::npos;
        const char* first = body.data();
        const char* last = body.data() + body.size();
        if (isFloat) {
            double d = 0;
            auto r = std::from_chars(first, last, d);
            // Both checks are needed: from_chars succeeds on the leading part it understands, so
            // "1.2.3" stops after 1.2 and only the pointer shows that text is left over.
            if (r.ec != std::errc() || r.ptr != last) return fail("bad number '" + std::string(tok) + "'");
            out = Value(d);
        } else {
            int64_t i = 0;
            auto r = std::from_chars(first, last, i);
            if (r.ec == std::errc::result_out_of_range)
                return fail("integer '" + std::string(tok) + "' out of range");
            if (r.ec != std::errc() || r.ptr != last) return fail("bad number '" + std::string(tok) + "'");
            out = Value(i);
        }
        return true;
    }

    // Looks one character ahead so that a lone sign or dot is not taken for a number: -5, .5 and
    // -.5 pass, - and .. do not. number() still judges the whole token.
    bool startsNumber() const {
        char c = peek();
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
        if (c == '-' || c == '+' || c == '.') {
            char n = pos + 1 < s.size() ? s[pos + 1] : '\0';
            return std::isdigit(static_cast<unsigned char>(n)) || (n == '.' && c != '.');
        }
        return false;
    }

    // Reads plain numbers only, so it does not recurse and needs no depth limit. An empty ( ) and
    // a comma just before the closing bracket both fail at the startsNumber test.
    bool vector(Value& out) {
        ++pos;  // (
        float v[4];
        int n = 0;
        while (true) {
            skipSpace();
            if (!startsNumber()) return fail("a vector holds 2 to 4 numbers: (x, y[, z[, w]])");
            Value num;
            if (!number(num)) return false;
            // Tested before the store, so a fifth number cannot write past v.
            if (n == 4) return fail("a vector holds at most 4 numbers");
            v[n++] = static_cast<float>(num.asFloat());
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ')') {
                ++pos;
                break;
            }
            return fail(done() ? "unclosed vector: missing )" : "expected , or ) in a vector");
        }
        if (n < 2) return fail("a vector holds 2 to 4 numbers: (x, y[, z[, w]])");
        if (n == 2) out = Value(Vec2(v[0], v[1]));
        if (n == 3) out = Value(Vec3(v[0], v[1], v[2]));
        if (n == 4) out = Value(Vec4(v[0], v[1], v[2], v[3]));
        return true;
    }

    // Counts lists open at once: 64 nested brackets are read and the 65th is refused. Lists side
    // by side do not add up.
    static constexpr int kMaxListDepth = 64;

    // Wraps listBody so that the level is given back on each way out of it, failures included.
    bool list(Value& out) {
        if (lists == kMaxListDepth) return fail("lists nested deeper than 64");
        ++lists;
        const bool ok = listBody(out);
        --lists;
        return ok;
    }

    bool listBody(Value& out) {
        ++pos;  // [
        Value::List items;
        skipSpace();
        // The empty list is handled before the loop, which demands a value after the bracket and
        // after each comma; so [] is a list and [1,] is an error.
        if (peek() == ']') {
            ++pos;
            out = Value(std::move(items));
            return true;
        }
        while (true) {
            skipSpace();
            Value v;
            ConsoleParser::Literal r = literal(v);
            // Bad has already left its reason in error; NotLiteral has not, so it gets a message
            // of its own.
            if (r == ConsoleParser::Literal::Bad) return false;
            if (r == ConsoleParser::Literal::NotLiteral) return fail("a list holds literal values");
            items.push_back(std::move(v));
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ']') {
                ++pos;
                break;
            }
            return fail(done() ? "unclosed list: missing ]" : "expected , or ] in a list");
        }
        out = Value(std::move(items));
        return true;
    }

    // Picks the reader by the first character. NotLiteral means the text looks like the start of a
    // path: the cursor is back where it was and no error is set. Bad comes with a reason.
    ConsoleParser::Literal literal(Value& out) {
        using L = ConsoleParser::Literal;
        char c = peek();
        if (c == '"') {
            std::string str;
            if (!quoted(str)) return L::Bad;
            out = Value(std::move(str));
            return L::Ok;
        }
        if (c == '(') return vector(out) ? L::Ok : L::Bad;
        if (c == '[') return list(out) ? L::Ok : L::Bad;
        if (startsNumber()) return number(out) ? L::Ok : L::Bad;
        if (isIdentStart(c)) {
            size_t b = pos;
            std::string_view id = identifier();
            // "none.x" or "truer" are paths (or bad ones), not these words.
            bool wordEnds = done() || (!isIdent(peek()) && peek() != '.' && peek() != '[' && peek() != '(');
            if (wordEnds && (id == "none" || id == "true" || id == "false")) {
                out = id == "none" ? Value() : Value(id == "true");
                return L::Ok;
            }
            pos = b;
            return L::NotLiteral;
        }
        if (c == '#' || c == '/') return L::NotLiteral;
        fail(done() ? "missing value" : std::string("unexpected '") + c + "'");
        return L::Bad;
    }

    // A name inside a path: an identifier-like run, or a quoted string for anything else.
    bool pathName(std::string& out, bool objectName) {
        if (peek() == '"') return quoted(out);
        size_t b = pos;
        // Object names may hold anything but spaces and the path's own punctuation, so /Wall#2
        // needs no quotes but /"Main Camera" does. Ids and member names are stricter.
        if (objectName) {
            while (!done() && !isSpace(s[pos]) &&
                   std::string_view("/.[]()\"").find(s[pos]) == std::string_view::npos)
                ++pos;
        } else {
            while (!done() && (isIdent(s[pos]) || s[pos] == '-')) ++pos;
        }
        out = std::string(s.substr(b, pos - b));
        return !out.empty();  // the caller says what was expected
    }

    // Splits at top-level commas and keeps each argument as trimmed text, quotes included. In
    // Damage((1, 2), "a,b") the depth count shields the first comma and quoted() the last, which
    // leaves two arguments: (1, 2) and "a,b".
    bool callArgs(ConsoleParser::Path& p) {
        ++pos;  // (
        p.call = true;
        size_t argStart = pos;
        int depth = 0;
        auto push = [&](size_t end) {
            std::string_view a = ConsoleParser::trim(s.substr(argStart, end - argStart));
            if (a.empty()) return fail("empty argument in a call");
            p.args.emplace_back(a);
            return true;
        };
        while (!done()) {
            char c = s[pos];
            if (c == '"') {
                std::string ignored;
                if (!quoted(ignored)) return false;
                continue;
            }
            if (c == '(' || c == '[') ++depth;
            if ((c == ')' || c == ']') && depth > 0) {
                --depth;
                ++pos;
                continue;
            }
            if (c == ')') {
                // Tells () from a missing argument: with nothing between the brackets and no
                // earlier argument there is nothing to push, while (1,) reaches push with empty
                // text and fails.
                if (!ConsoleParser::trim(s.substr(argStart, pos - argStart)).empty() || !p.args.empty())
                    if (!push(pos)) return false;
                ++pos;
                return true;
            }
            if (c == ',' && depth == 0) {
                if (!push(pos)) return false;
                argStart = pos + 1;
            }
            ++pos;
        }
        return fail("unclosed call: missing )");
    }
};

// The shortest text that reads back the same; plain digits unless that gets long (0.0001, not 1e-04).
std::string floatText(double d, bool single) {
    // Large enough for any double written without an exponent, which stays under 330 characters
    // even for the smallest values.
    char buf[400];
    auto write = [&](std::chars_format f) {
        std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d), f)
                                        : std::to_chars(buf, buf + sizeof buf, d, f);
        return std::string(buf, r.ptr);
    };
    std::string fixed = write(std::chars_format::fixed);
    // 0.0001 takes 6 characters and stays fixed; 1e-20 would take 22, over the limit of 16, and is
    // written with an exponent.
    return fixed.size() <= 16 ? fixed : write(std::chars_format::scientific);
}

}  // namespace

std::string_view ConsoleParser::trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

ConsoleParser::Literal ConsoleParser::parseLiteral(std::string_view text, Value& out, std::string& error) {
    Reader r(trim(text));
    if (r.done()) {
        error = "missing value";
        return Literal::Bad;
    }
    Value v;
    Literal res = r.literal(v);
    if (res == Literal::Bad) {
        error = r.error;
        return res;
    }
    // Leaves out and error untouched, so the caller can tell another kind of text from a mistake.
    if (res == Literal::NotLiteral) return res;
    r.skipSpace();
    // Without this test "1 2" would pass as 1.
    if (!r.done()) {
        error = "unexpected '" + std::string(r.s.substr(r.pos)) + "' after the value";
        return Literal::Bad;
    }
    out = std::move(v);
    return Literal::Ok;
}

// EnemyBrawler[0].Damage(34) gives the name EnemyBrawler, an index step 0, a step named Damage,
// and a call with the one argument 34.
bool ConsoleParser::parsePath(std::string_view text, Path& out, std::string& error) {
    text = trim(text);
    Reader r(text);
    Path p;
    p.text = std::string(text);
    auto bad = [&](const std::string& why) {
        error = "bad path '" + std::string(text) + "': " + why;
        return false;
    };
    if (r.done()) return bad("empty");
    char c = r.peek();
    if (c == '#') {
        ++r.pos;
        p.start = Path::Start::Id;
        std::string id;
        if (!r.pathName(id, false)) return bad(r.error.empty() ? "expected an id after #" : r.error);
        p.names.push_back(std::move(id));
    } else if (c == '/') {
        p.start = Path::Start::Object;
        // Each slash adds a level, so /Root/Child.position gives the names Root and Child. The dot
        // ends the names, and a slash after it is refused below.
        while (r.peek() == '/') {
            ++r.pos;
            std::string name;
            if (!r.pathName(name, true))
                return bad(r.error.empty() ? "expected an object name after /" : r.error);
            p.names.push_back(std::move(name));
        }
    } else if (isIdentStart(c)) {
        p.names.emplace_back(r.identifier());
    } else {
        return bad("a path starts with a name, #id or /Name");
    }

    while (!r.done()) {
        c = r.peek();
        // callArgs sets call, so a path holds a single call and only as its last part.
        if (p.call) return bad("nothing may follow a call's ( )");
        if (c == '.') {
            ++r.pos;
            Step st;
            if (!r.pathName(st.name, false))
                return bad(r.error.empty() ? "expected a name after '.'" : r.error);
            // Has to come before the general '(' branch, which would read .components(X) as a
            // method call. Without the bracket, components is an ordinary name.
            if (st.name == "components" && r.peek() == '(') {
                ++r.pos;
                r.skipSpace();
                std::string_view cls = r.identifier();
                r.skipSpace();
                if (cls.empty() || r.peek() != ')') return bad("expected .components(ClassName)");
                ++r.pos;
                st.kind = Step::Kind::Components;
                st.name = std::string(cls);
            }
            p.steps.push_back(std::move(st));
        } else if (c == '[') {
            ++r.pos;
            r.skipSpace();
            size_t b = r.pos;
            while (!r.done() && std::isdigit(static_cast<unsigned char>(r.peek()))) ++r.pos;
            std::string_view digits = text.substr(b, r.pos - b);
            r.skipSpace();
            // A minus sign is not a digit, so [-1] ends here with no digits read.
            if (digits.empty() || r.peek() != ']') return bad("expected [index] with an index 0 or more");
            ++r.pos;
            Step st;
            st.kind = Step::Kind::Index;
            auto res = std::from_chars(digits.data(), digits.data() + digits.size(), st.index);
            // from_chars reports a number too large for the field's type; the second test refuses
            // anything above 2147483647.
            if (res.ec != std::errc() || st.index > INT32_MAX) return bad("index out of range");
            p.steps.push_back(std::move(st));
        } else if (c == '(') {
            if (!r.callArgs(p)) return bad(r.error);
        } else {
            return bad(std::string("unexpected '") + c + "'");
        }
        if (!r.error.empty()) return bad(r.error);
    }
    if (!r.error.empty()) return bad(r.error);
    out = std::move(p);
    return true;
}

// Spaces split words only outside quotes and brackets, so expect #id.position == (1, 2, 3) gives
// four words and prefs."high score" stays one. A blank line succeeds with no words; after a
// failure out keeps the words found before it.
bool ConsoleParser::splitWords(std::string_view line, std::vector<Word>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (true) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i >= line.size()) return true;
        size_t b = i;
        int depth = 0;
        while (i < line.size() && (depth > 0 || !isSpace(line[i]))) {
            char c = line[i];
            if (c == '"') {
                ++i;
                while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
                // An escape steps over two characters, so i can land one past the end as well as
                // on it.
                if (i >= line.size()) {
                    error = "unterminated string";
                    return false;
                }
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                if (--depth < 0) {
                    error = std::string("unbalanced ") + c;
                    return false;
                }
            }
            ++i;
        }
        // An open bracket stops spaces from ending the word, so the loop above ran to the end of
        // the line.
        if (depth > 0) {
            error = "unclosed ( or [";
            return false;
        }
        out.push_back({line.substr(b, i - b), b});
    }
}

bool ConsoleParser::unquote(std::string_view word, std::string& out, std::string& error) {
    if (word.empty() || word.front() != '"') {
        out = std::string(word);
        return true;
    }
    Reader r(word);
    if (!r.quoted(out)) {
        error = r.error;
        return false;
    }
    // Refuses "a"b, where text follows the closing quote.
    if (!r.done()) {
        error = "unexpected text after a quoted name";
        return false;
    }
    return true;
}

std::string ConsoleParser::format(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Float: {
            // 0.1f widened to a double is 0.10000000149011612, but it survives the trip back to
            // float, so it prints as 0.1.
            double d = v.asFloat();
            // Most floats come from float fields: print the shortest text of the float, not of the double.
            std::string s = floatText(d, static_cast<double>(static_cast<float>(d)) == d);
            // A whole float gets .0 so that number() reads it back as a float: 3 becomes 3.0. The
            // letters n and a catch inf and nan, which must stay as they are.
            if (s.find_first_of(".eEna") == std::string::npos) s += ".0";
            return s;
        }
        case Value::Kind::Vec2: {
            Vec2 x = v.asVec2();
            // Unlike a lone float, a component gets no .0: the text is (1, 2.5).
            return "(" + floatText(x.x, true) + ", " + floatText(x.y, true) + ")";
        }
        case Value::Kind::Vec3: {
            Vec3 x = v.asVec3();
            return "(" + floatText(x.x, true) + ", " + floatText(x.y, true) + ", " + floatText(x.z, true) +
                   ")";
        }
        case Value::Kind::Vec4: {
            Vec4 x = v.asVec4();
            return "(" + floatText(x.x, true) + ", " + floatText(x.y, true) + ", " + floatText(x.z, true) +
                   ", " + floatText(x.w, true) + ")";
        }
        case Value::Kind::List: {
            std::string s = "[";
            // Elements go through format again, so nested lists work and floats inside a list keep
            // their .0.
            for (size_t i = 0; i < v.asList().size(); ++i) s += (i ? ", " : "") + format(v.asList()[i]);
            return s + "]";
        }
        default:
            return v.str();
    }
}

}  // namespace sky
