#include "fuzz/FuzzHelp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/Log.h"

namespace sky::fuzz {

namespace fs = std::filesystem;

namespace {
struct Scratch {
    std::string path;
    Scratch() {
        // In memory where the machine has it: a disk file system flushes a file rewritten from empty on its
        // close, and the scene harness rewrites its files for every input.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string tmpl = (base / "skyhook-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
}  // namespace

const std::string& scratch() {
    static Scratch s;
    return s.path;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> split(std::string_view data) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kSep = "\n=====";
    size_t at = 0;
    for (;;) {
        const size_t next = data.find(kSep, at);
        if (next == std::string_view::npos) {
            parts.push_back(data.substr(at));
            return parts;
        }
        parts.push_back(data.substr(at, next - at));
        at = data.find('\n', next + kSep.size());
        if (at == std::string_view::npos) return parts;
        ++at;
    }
}

void quietLog() {
    Log::setEcho(false);
    Log::clear();
}

}  // namespace sky::fuzz
