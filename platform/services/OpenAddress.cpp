#include "platform/services/OpenAddress.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"

extern char** environ;

namespace sky {

namespace {

constexpr size_t kMaxLength = 8192;

bool gHeadless = true;

// Openers not yet reaped. xdg-open may live as long as the browser it became, so we never wait here.
std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

// For the log: an address may hold anything, so bytes outside printable ASCII are written as \xHH.
std::string printable(std::string_view s) {
    constexpr size_t kShown = 160;
    std::string out;
    for (size_t i = 0; i < s.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (s.size() > kShown) out += "...";
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why the address is refused, or empty when it may be opened.
std::string refusal(std::string_view url) {
    if (url.empty()) return "empty address";
    if (url.size() > kMaxLength) return "longer than " + std::to_string(kMaxLength) + " characters";
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        std::string at = " at character " + std::to_string(i + 1);
        if (c >= 0x80) return "non-ASCII byte" + at;
        if (c < 0x20 || c == 0x7f) return "control character" + at;
        if (c == ' ') return "space" + at;
        if (c == '"' || c == '\'' || c == '`') return "quote" + at;
        if (c == '\\') return "backslash" + at;
    }
    size_t schemeEnd;
    if (startsWithNoCase(url, "http://")) {
        schemeEnd = 7;
    } else if (startsWithNoCase(url, "https://")) {
        schemeEnd = 8;
    } else {
        return "not an http or https address";
    }
    if (url.size() == schemeEnd || url[schemeEnd] == '/' || url[schemeEnd] == '?' || url[schemeEnd] == '#')
        return "no host";
    return {};
}

void report(pid_t pid, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Log::warning("open-address: xdg-open (pid " + std::to_string(pid) + ") exited with " +
                     std::to_string(WEXITSTATUS(status)));
    else if (WIFSIGNALED(status))
        Log::warning("open-address: xdg-open (pid " + std::to_string(pid) + ") killed by signal " +
                     std::to_string(WTERMSIG(status)));
}

void reapFinished() {
    auto& pids = children();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        pid_t r = waitpid(pids[i], &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        if (r == pids[i]) report(r, status);
        pids.erase(pids.begin() + static_cast<long>(i));
    }
}

}  // namespace

void OpenAddress::setHeadless(bool headless) {
    gHeadless = headless;
}
bool OpenAddress::headless() {
    return gHeadless;
}

bool OpenAddress::open(std::string_view url) {
    std::string why = refusal(url);
    if (!why.empty()) {
        Log::warning("open-address refused: " + why + ": " + printable(url));
        return false;
    }
    std::string arg(url);
    Log::info("open-address: " + arg);
    if (gHeadless) return true;

    reapFinished();
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};

    // The browser should not inherit the game's standard input, blocked signals or ignored SIGPIPE.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        Log::warning(std::string("open-address failed: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    children().push_back(pid);
    return true;
}

void OpenAddress::waitAll() {
    for (pid_t pid : children()) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r == pid) report(pid, status);
    }
    children().clear();
}

}  // namespace sky
