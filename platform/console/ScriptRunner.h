#pragma once
// ScriptRunner: `skyhook script FILE...`. Each script runs from a fresh application start with a fresh game
// log, line by line, and stops at its first failing expect or error with
//     FILE:LINE: COMMAND: what was expected, what was found
// The run ends with "N passed, M failed" (scripts, not expectations). A folder given in place of a file
// stands for the .sky scripts directly inside it, in name order; a folder without any fails.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/console/Console.h"

namespace sky {

class ScriptRunner {
  public:
    struct Options {
        Console::Config config;             // an empty dataDir gives each script a new empty folder
        std::function<bool()> interrupted;  // checked between lines; a stopped script fails
    };
    struct Result {
        bool passed = false;
        std::string failure;  // FILE:LINE: ... when it failed
    };

    // What the script prints (get, echo, call results) goes to `out`.
    static Result run(const std::string& file, const Options& options, std::ostream& out);
    // Runs them all, printing failures and the closing line to `out`. Returns the number that failed.
    static int runAll(const std::vector<std::string>& files, const Options& options, std::ostream& out);
    // Files as given, folders replaced by their scripts.
    static std::vector<std::string> expand(const std::vector<std::string>& args);
};

}  // namespace sky
