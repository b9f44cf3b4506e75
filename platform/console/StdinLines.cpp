/*
 * Moves whatever standard input has ready into a buffer and hands it out one line per call. Bytes
 * without a newline wait in the buffer for a later call, or for the end of input.
 */
#include "platform/console/StdinLines.h"

#include <poll.h>
#include <unistd.h>

namespace sky {

bool StdinLines::next(std::string& line) {
    if (!eof_) {
        // The zero timeout in poll returns at once when nothing is ready. A hang-up still goes on
        // to read, which delivers the remaining bytes before it returns 0.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            if (p.revents & POLLNVAL) {  // no standard input at all
                eof_ = true;
                break;
            }
            char buf[4096];
            const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
            if (got <= 0) {
                eof_ = true;
                break;
            }
            pending_.append(buf, static_cast<size_t>(got));
        }
    }
    const size_t nl = pending_.find('\n');
    if (nl == std::string::npos) {
        if (eof_ && !pending_.empty()) {
            line.swap(pending_);
            pending_.clear();
            return true;
        }
        return false;
    }
    line.assign(pending_, 0, nl);
    pending_.erase(0, nl + 1);
    return true;
}

}  // namespace sky
