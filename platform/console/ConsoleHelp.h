#pragma once
// ConsoleHelp: what `help` says. Each command has a one-line usage, a short summary and a longer detail
// for `help CMD`; the commands of services and the window are described here too, so one table holds
// the whole language (docs/console.md is the same for users, and a test keeps the two in step).
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class ConsoleHelp {
  public:
    struct Entry {
        const char* name;
        const char* usage;    // "load SCENE"
        const char* summary;  // one line
        const char* detail;   // more lines, for `help CMD`
    };
    static const Entry* find(std::string_view name);
    static const std::vector<Entry>& all();
    // `help`: every command in `names`, one line each: usage and summary.
    static std::string list(const std::vector<std::string>& names);
    // `help CMD`: usage, summary and detail; empty when there is no such entry.
    static std::string about(std::string_view name);
};

}  // namespace sky
