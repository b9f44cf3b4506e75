/*
 * Appends each line to one process-wide list and, while echo is on, prints it to standard error
 * with a prefix for its level.
 */
#include "platform/engine/core/Log.h"

#include <cstdio>

namespace sky {

namespace {
struct Sink {
    std::vector<std::string> lines;
    bool echo = true;
};
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void Log::write(Level level, std::string_view line) {
    Sink& s = sink();
    // Stored without the level prefix, so contains() sees only the caller's text.
    s.lines.emplace_back(line);
    if (s.echo) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        // A string_view need not end in a null, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
}

const std::vector<std::string>& Log::lines() {
    return sink().lines;
}
void Log::clear() {
    sink().lines.clear();
}
void Log::setEcho(bool toStderr) {
    sink().echo = toStderr;
}
bool Log::echo() {
    return sink().echo;
}

bool Log::contains(std::string_view text) {
    for (const auto& l : sink().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace sky
