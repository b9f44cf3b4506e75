#pragma once
// ConsoleParser: the console language read from text: a line's words, literal values and paths. It knows
// nothing of the running game; ConsolePath says what a path names.
//
//   words       one command a line; quotes, ( ) and [ ] keep their spaces inside one word
//   literals    42  -1  0.5  1e-3  true  false  none  "text with \" and \\"  (x, y[, z[, w]])  [a, b, ...]
//   paths       START STEP*
//     START     Name (a static class, a component class, prefs, time, scene)  |  #id  |  /Name/Child/...
//     STEP      .name  |  [i]  |  .components(ClassName)
//     a name that is not a plain identifier is quoted: /"Block 1"/Door, prefs."best time"
//   a path may end in a call: Counter.add(2), GameConstants.reset()
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Value.h"

namespace sky {

class ConsoleParser {
  public:
    struct Step {
        enum class Kind { Name, Index, Components };
        Kind kind = Kind::Name;
        std::string name;   // Name: field, property or class; Components: the class
        int64_t index = 0;  // Index
    };

    struct Path {
        enum class Start { Name, Id, Object };
        Start start = Start::Name;
        std::vector<std::string> names;  // Name: the identifier; Id: the id; Object: names from the root
        std::vector<Step> steps;
        bool call = false;              // ended in (ARGS)
        std::vector<std::string> args;  // each argument as written
        std::string text;               // the whole path as written
    };

    struct Word {
        std::string_view text;
        size_t begin = 0;  // offset in the line
    };

    enum class Literal { Ok, NotLiteral, Bad };

    // A literal value. NotLiteral when the text does not start like one (it may be a path).
    static Literal parseLiteral(std::string_view text, Value& out, std::string& error);
    static bool parsePath(std::string_view text, Path& out, std::string& error);
    static bool splitWords(std::string_view line, std::vector<Word>& out, std::string& error);
    // A word as a plain name: a quoted word loses its quotes and escapes.
    static bool unquote(std::string_view word, std::string& out, std::string& error);

    // A value as the console prints it; floats print as floats, so what `get` shows reads back the same.
    static std::string format(const Value& v);
    static std::string_view trim(std::string_view s);
};

}  // namespace sky
