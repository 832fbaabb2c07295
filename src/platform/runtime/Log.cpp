#include "platform/runtime/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::mutex logMutex;
Log::Sink& sinkSlot()
{
    static Log::Sink sink;
    return sink;
}
}

std::string Log::mask(const std::string& line)
{
    std::string masked;
    masked.reserve(line.size());
    std::size_t i = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < line.size()) {
        if (!isDigit(line[i])) {
            masked += line[i++];
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && isDigit(line[end]))
            ++end;
        // An identity card number may end in X.
        if (end - i == 17 && end < line.size() && (line[end] == 'X' || line[end] == 'x'))
            ++end;
        std::size_t length = end - i;
        if (length < kMaskedLength) {
            masked.append(line, i, length);
        } else {
            masked.append(line, i, kKeptHead);
            masked.append(length - kKeptHead - kKeptTail, '*');
            masked.append(line, end - kKeptTail, kKeptTail);
        }
        i = end;
    }
    return masked;
}

void Log::write(const std::string& rawLine)
{
    const std::string line = mask(rawLine);
    Sink sink;
    {
        std::lock_guard lock(logMutex);
        sink = sinkSlot();
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(logMutex);
    sinkSlot() = std::move(sink);
}

bool Log::appendToFile(const std::string& path)
{
    // No link is followed, and opening a pipe never waits for a reader: what
    // is opened is checked before anything is written to it or its mode is
    // touched.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // The mode given to open() only counts when the file is new.
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor lives as long as some sink holds it.
    auto file = std::shared_ptr<int>(new int(fd), [](int* owned) {
        ::close(*owned);
        delete owned;
    });
    setSink([file](const std::string& line) {
        std::string text = line + "\n";
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            auto written = ::write(*file, data, left);
            if (written <= 0)
                return;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    });
    return true;
}

LogCapture::LogCapture()
{
    Log::setSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture()
{
    Log::setSink({});
}

bool LogCapture::contains(const std::string& fragment) const
{
    for (auto& line : lines_) {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}
