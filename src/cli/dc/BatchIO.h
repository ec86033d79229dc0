// Block-wise line input and buffered output on file descriptors: a million lines must
// pass in well under a second, which line-at-a-time stream I/O does not allow.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dc {

// Calls `onLine` for every line of the descriptor, without its "\n" or "\r\n". A last
// line without a terminator counts; an empty input has no lines. Returns false on a
// read error.
bool ForEachLine(int fd, const std::function<void(std::string_view)>& onLine);

class OutputBuffer {
public:
    explicit OutputBuffer(int fd) : fd_(fd) { buffer_.reserve(FlushSize * 2); }
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= FlushSize)
            Flush();
    }
    void Append(char c) { buffer_ += c; }
    // Writes everything buffered; false when the descriptor refused it.
    bool Flush();
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t FlushSize = 1 << 16;
    int fd_;
    std::string buffer_;
    bool failed_ = false;
};

} // namespace dc
