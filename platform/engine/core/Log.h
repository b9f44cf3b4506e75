#pragma once
// Log: the game's diagnostic lines. Every line goes to standard error and to an in-memory sink that the
// console reads (`expect log contains`). The sink survives in-process restarts.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Log {
  public:
    enum class Level { Info, Warning, Error };

    static void info(std::string_view line) { write(Level::Info, line); }
    static void warning(std::string_view line) { write(Level::Warning, line); }
    static void error(std::string_view line) { write(Level::Error, line); }
    static void write(Level level, std::string_view line);

    static const std::vector<std::string>& lines();  // since start or the last clear
    static void clear();
    static bool contains(std::string_view text);
    static void setEcho(bool toStderr);  // benchmarks and quiet tests turn standard error off
    static bool echo();                  // whether lines also go to standard error
};

}  // namespace sky
