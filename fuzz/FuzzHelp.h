#pragma once
// What the fuzz harnesses share: a scratch folder of the process's own and writing inputs into it.
// Each harness is a libFuzzer entry point; the fuzz build links libFuzzer's driver, the others Replay.cpp,
// which runs kept inputs as regression tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sky::fuzz {

// A fresh folder for this process, removed at exit.
const std::string& scratch();
void writeFile(const std::string& path, std::string_view bytes);
// An input holding several files: parts separated by lines of "=====".
std::vector<std::string_view> split(std::string_view data);
// Mutes the game log's echo and keeps its memory bounded across millions of runs.
void quietLog();

}  // namespace sky::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
