#pragma once
// The app's log: free text lines, no levels, no file. The app writes to
// stderr; tests install a capturing sink and read the lines back.
//
// Whatever a line holds, no phone, identity-card or bank-card number reaches
// the sink whole: every run of 11 digits or more (an identity card's final X
// included) keeps its first 3 and last 4 characters, the rest become "*".

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static constexpr std::size_t kMaskedLength = 11;
    static constexpr std::size_t kKeptHead = 3;
    static constexpr std::size_t kKeptTail = 4;

    static void write(const std::string& line);
    // `line` as the sink receives it.
    static std::string mask(const std::string& line);
    // Replaces the sink; an empty sink restores stderr.
    static void setSink(Sink sink);
    // Sends the log to the end of the regular file at `path`, which only its
    // owner may read or write (0600), also when it already existed with wider
    // rights; a missing file is created 0600. False, with the sink and
    // whatever is at `path` unchanged, when it cannot be opened or is no
    // regular file (a device such as /dev/null, a pipe, a folder, a link).
    static bool appendToFile(const std::string& path);
};

// Collects log lines while alive, then restores stderr.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}
