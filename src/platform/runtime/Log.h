#pragma once
// The app's log: free text lines, no levels, no file. The app writes to
// stderr; tests install a capturing sink and read the lines back.

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(const std::string& line);
    // Replaces the sink; an empty sink restores stderr.
    static void setSink(Sink sink);
    // Sends the log to the end of the file at `path`, which only its owner
    // may read or write (0600), also when it already existed with wider
    // rights. False, with the sink unchanged, when the file cannot be opened.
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
