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

void Log::write(const std::string& line)
{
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
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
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
