#include "platform/runtime/Log.h"

#include <cstdio>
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
