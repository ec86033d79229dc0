/*
 * Reads a descriptor in one-megabyte blocks and splits it into lines. A line cut at a block
 * boundary is kept in a pending string until its newline arrives. Output collects in a string and
 * is written out in a loop that retries interrupted and partial writes.
 */
#include "cli/dc/BatchIO.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace dc {

namespace {

constexpr std::size_t ReadBlockSize = 1 << 20;

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

bool ForEachLine(int fd, const std::function<void(std::string_view)>& onLine) {
    std::vector<char> block(ReadBlockSize);
    std::string pending; // a line cut by the end of a block
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        std::string_view data(block.data(), static_cast<std::size_t>(got));
        for (std::size_t newline = data.find('\n'); newline != std::string_view::npos;
             newline = data.find('\n')) {
            // A line wholly inside the block reaches onLine as a view into the block, without
            // copying; a continued line is completed in pending first.
            if (pending.empty()) {
                onLine(WithoutCarriageReturn(data.substr(0, newline)));
            } else {
                pending.append(data.substr(0, newline));
                onLine(WithoutCarriageReturn(pending));
                pending.clear();
            }
            data.remove_prefix(newline + 1);
        }
        pending.append(data);
    }
    if (!pending.empty())
        onLine(WithoutCarriageReturn(pending));
    return true;
}

bool OutputBuffer::Flush() {
    std::string_view rest(buffer_);
    while (!rest.empty() && !failed_) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failed_ = true;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // The buffer is emptied even after a failed write, and once failed_ is set, later Flush calls
    // write nothing.
    buffer_.clear();
    return !failed_;
}

} // namespace dc
