/*
 * Plays script files through a Console one line at a time and turns the outcome into messages and
 * counts. runAll passes its arguments through expand and hands each resulting file to run, which
 * stops at the first line whose reply is not ok. Replies are written to the stream as they come,
 * while a failure travels back in the Result and is printed by runAll. The runner keeps no state
 * of its own between scripts.
 */
#include "platform/console/ScriptRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/console/ConsoleParser.h"
#include "platform/engine/core/Log.h"

namespace sky {

ScriptRunner::Result ScriptRunner::run(const std::string& file, const Options& options, std::ostream& out) {
    Result res;
    std::error_code ec;
    // On some platforms a folder opens as a stream and fails only when read, so it is told apart
    // first. An empty folder kept by expand ends here too.
    if (std::filesystem::is_directory(file, ec)) {
        res.failure = file + ": a folder, not a script";
        return res;
    }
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
        // Asked before the line executes, so the number reported is that of the first line that
        // did not run.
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
    // getline ends the loop at the end of the file and on a read error alike. Without this test a
    // script read only in part would pass.
    if (in.bad()) {
        res.failure = file + ": reading failed part way";
        return res;
    }
    res.passed = true;
    return res;
}

std::vector<std::string> ScriptRunner::expand(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        std::error_code ec;
        // A path that does not exist is no directory either, so it stays in the list and fails in
        // run with its name.
        if (!fs::is_directory(a, ec)) {
            files.push_back(a);
            continue;
        }
        std::vector<std::string> inside;
        for (const auto& e : fs::directory_iterator(a, ec))
            if (e.path().extension() == ".sky" && !e.is_directory(ec)) inside.push_back(e.path().string());
        // directory_iterator promises no order.
        std::sort(inside.begin(), inside.end());
        if (inside.empty())
            files.push_back(a);  // runs as a failure that says why
        else
            files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

int ScriptRunner::runAll(const std::vector<std::string>& args, const Options& options, std::ostream& out) {
    const std::vector<std::string> files = expand(args);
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
    // With 5 files, 2 passed and 1 failed when the loop breaks, skipped is 2 and the result 3.
    int skipped = static_cast<int>(files.size()) - passed - failed;
    failed += skipped;  // an interrupted run does not pass what it never ran
    out << passed << " passed, " << failed << " failed" << std::endl;
    return failed;
}

}  // namespace sky
