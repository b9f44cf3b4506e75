/*
 * Vets a web address, starts xdg-open for it as a child process and remembers that child until its
 * exit status has been collected. open() passes the text through refusal(), then either only words
 * a notice (headless) or spawns and adds to children(). Exit statuses are picked up by poll(), by
 * the next open() or by waitAll(), and report() turns a failed exit into a log warning and a new
 * notice. The child list, the single notice and the headless flag are static state shared by these
 * calls without a lock.
 */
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

// Counted in bytes and inclusive: 8192 pass, 8193 are refused.
constexpr size_t kMaxLength = 8192;

bool gHeadless = true;

// The address is kept beside the pid because a failure may show up many frames after open()
// returned, and the notice must still name what was not opened.
struct Child {
    pid_t pid;
    std::string url;
};

// Openers not yet reaped. xdg-open may live as long as the browser it became, so we never wait here.
std::vector<Child>& children() {
    static std::vector<Child> pids;
    return pids;
}

// There is one slot, so a newer notice replaces the text of an older one even if no screen has
// shown it yet.
OpenAddress::Notice& noticeSlot() {
    static OpenAddress::Notice n;
    return n;
}

void tell(std::string text) {
    OpenAddress::Notice& n = noticeSlot();
    n.text = std::move(text);
    ++n.serial;
}

// For the log: an address may hold anything, so bytes outside printable ASCII are written as \xHH.
std::string printable(std::string_view s) {
    // The limit counts input bytes, not output: 160 control bytes become 640 characters of log
    // text.
    constexpr size_t kShown = 160;
    std::string out;
    for (size_t i = 0; i < s.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // Exactly fits one escape such as \x0a: four characters and the terminator.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (s.size() > kShown) out += "...";
    return out;
}

// Only `s` is folded to lower case, so `prefix` must be given in lower case. The folding is ASCII
// only and does not depend on the locale.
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
    // Index of the first character after "//". Demanding one of these two prefixes also means the
    // argument can never begin with '-', which xdg-open could take for an option.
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

// A clean exit with status 0 returns early, which leaves the "Opening ..." notice in place.
void report(const Child& c, int status) {
    const std::string pid = std::to_string(c.pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Log::warning("open-address: xdg-open (pid " + pid + ") exited with " +
                     std::to_string(WEXITSTATUS(status)));
    else if (WIFSIGNALED(status))
        Log::warning("open-address: xdg-open (pid " + pid + ") killed by signal " +
                     std::to_string(WTERMSIG(status)));
    else
        return;
    tell("No browser opened " + printable(c.url) + " (nothing on this system took the address)");
}

void reapFinished() {
    auto& pids = children();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        pid_t r = waitpid(pids[i].pid, &status, WNOHANG);
        // Zero means the child is still running; an interrupted call is simply tried again on the
        // next pass.
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // Any other error leaves no status to judge, so the entry is dropped without a report.
        // Erasing moves the next entry into slot i, which is why i does not advance here.
        if (r == pids[i].pid) report(pids[i], status);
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

const OpenAddress::Notice& OpenAddress::notice() {
    return noticeSlot();
}

void OpenAddress::poll() {
    if (!children().empty()) reapFinished();
}

bool OpenAddress::open(std::string_view url) {
    std::string why = refusal(url);
    if (!why.empty()) {
        Log::warning("open-address refused: " + why + ": " + printable(url));
        tell("Not opened: " + why);
        return false;
    }
    // An owned copy, because argv needs writable, terminated text and a string_view promises
    // neither. It can be logged as it is, since refusal() let only printable ASCII through.
    std::string arg(url);
    Log::info("open-address: " + arg);
    if (gHeadless) {
        tell("Would open " + arg + " (no window, so no browser)");
        return true;
    }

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
    // posix_spawnp returns the error number itself, so rc, not errno, goes to strerror.
    if (rc != 0) {
        Log::warning(std::string("open-address failed: cannot start xdg-open: ") + std::strerror(rc));
        tell("Could not open " + arg + ": no browser opener (xdg-open) here");
        return false;
    }
    // From here true means only that the opener started; a later failure arrives through report().
    children().push_back({pid, arg});
    tell("Opening " + arg + " in your browser");
    return true;
}

void OpenAddress::waitAll() {
    for (const Child& c : children()) {
        int status = 0;
        pid_t r;
        do r = waitpid(c.pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r == c.pid) report(c, status);
    }
    // Every pid was waited for above, and the system may reuse such numbers, so none may stay for
    // a later poll().
    children().clear();
}

}  // namespace sky
