#pragma once
// StdinLines: console lines from standard input, taken without blocking a frame (play with --commands,
// in the window or headless). The last line counts even without its newline; eof() once all is read.
#include <string>

namespace sky {

class StdinLines {
  public:
    bool next(std::string& line);  // false: no whole line yet
    bool eof() const { return eof_ && pending_.empty(); }

  private:
    std::string pending_;
    bool eof_ = false;
};

}  // namespace sky
