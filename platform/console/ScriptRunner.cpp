#include "platform/console/ScriptRunner.h"

#include <fstream>
#include <ostream>

#include "platform/console/ConsoleParser.h"
#include "platform/engine/core/Log.h"

namespace sky {

ScriptRunner::Result ScriptRunner::run(const std::string& file, const Options& options, std::ostream& out) {
    Result res;
    std::ifstream in(file);
    if (!in) {
        res.failure = file + ": cannot be read";
        return res;
    }
    // Logs last across restarts inside a script, not from one script to the next.
    Console::freshRun();
    Console console(options.config);
    console.start();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (options.interrupted && options.interrupted()) {
            res.failure = file + ":" + std::to_string(n) + ": interrupted";
            return res;
        }
        Console::Reply r = console.execute(line);
        if (!r.ok) {
            res.failure = file + ":" + std::to_string(n) + ": " + std::string(ConsoleParser::trim(line)) +
                          ": " + r.text;
            return res;
        }
        if (!r.text.empty()) out << r.text << '\n' << std::flush;
    }
    res.passed = true;
    return res;
}

int ScriptRunner::runAll(const std::vector<std::string>& files, const Options& options, std::ostream& out) {
    int passed = 0, failed = 0;
    for (const std::string& f : files) {
        if (options.interrupted && options.interrupted()) break;
        Result r = run(f, options, out);
        if (r.passed) {
            ++passed;
        } else {
            ++failed;
            out << r.failure << '\n';
        }
    }
    int skipped = static_cast<int>(files.size()) - passed - failed;
    failed += skipped;  // an interrupted run does not pass what it never ran
    out << passed << " passed, " << failed << " failed" << std::endl;
    return failed;
}

}  // namespace sky
