#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& dataDirectorySlot()
{
    static std::optional<fs::path> directory;
    return directory;
}

// The desktop convention for per-user application data.
fs::path defaultDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return fs::path(xdg) / "carapp";
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return base / ".local" / "share" / "carapp";
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}

fs::path Files::dataDirectory()
{
    auto& slot = dataDirectorySlot();
    return slot ? *slot : defaultDataDirectory();
}

void Files::setDataDirectory(const fs::path& directory)
{
    if (directory.empty())
        dataDirectorySlot().reset();
    else
        dataDirectorySlot() = directory;
    auto resolved = dataDirectory();
    std::error_code error;
    fs::create_directories(resolved / "Documents", error);
    UserDefaults::setStorageDirectory(resolved);
}

fs::path Files::documentsDirectory()
{
    auto documents = dataDirectory() / "Documents";
    std::error_code error;
    fs::create_directories(documents, error);
    return documents;
}

namespace {

// What stands at a path that is no regular file, in words for the log.
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads at most `mostBytes` + 1 bytes, so a file that grew past its bound
// since it was measured is still found too large without reading it all.
Files::Reading readOpened(int fd, std::uintmax_t size, std::uintmax_t mostBytes, std::string& why)
{
    Files::Reading reading;
    reading.bytes.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    for (;;) {
        // What is left below the bound, and one byte more to find it passed.
        std::uintmax_t left = mostBytes - reading.bytes.size();
        auto wanted = left < sizeof buffer ? static_cast<std::size_t>(left) + 1 : sizeof buffer;
        auto n = ::read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("unreadable (") + std::strerror(errno) + ")";
            return { Files::Found::Unreadable, {} };
        }
        if (n == 0)
            break;
        reading.bytes.append(buffer, static_cast<std::size_t>(n));
        if (reading.bytes.size() > mostBytes) {
            why = "larger than " + std::to_string(mostBytes) + " bytes";
            return { Files::Found::TooLarge, {} };
        }
    }
    reading.found = Files::Found::File;
    return reading;
}

Files::Reading readWhole(const fs::path& path, std::uintmax_t mostBytes, Files::Links links, std::string& why)
{
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Files::Links::Refused ? O_NOFOLLOW : 0);
    Descriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        if (errno == ELOOP && links == Files::Links::Refused) {
            why = "a link";
            return { Files::Found::NotAFile, {} };
        }
        why = std::string("unreadable (") + std::strerror(errno) + ")";
        return { Files::Found::Unreadable, {} };
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        why = std::string("unreadable (") + std::strerror(errno) + ")";
        return { Files::Found::Unreadable, {} };
    }
    if (!S_ISREG(status.st_mode)) {
        why = kindOf(status.st_mode);
        return { Files::Found::NotAFile, {} };
    }
    if (static_cast<std::uintmax_t>(status.st_size) > mostBytes) {
        why = "larger than " + std::to_string(mostBytes) + " bytes";
        return { Files::Found::TooLarge, {} };
    }
    return readOpened(fd.get(), static_cast<std::uintmax_t>(status.st_size), mostBytes, why);
}

// A damaged file is said once: its reader may look again at every use (a
// picture's cache file), and the log is no place for the same line a
// hundred times. Readers may run on the server's threads.
std::mutex saidMutex;
std::set<std::string>& said()
{
    static std::set<std::string> lines;
    [[maybe_unused]] static const bool registered = ProcessState::add("damaged files said", [] {
        std::lock_guard lock(saidMutex);
        lines.clear();
    });
    return lines;
}

void sayOnce(const std::string& line)
{
    auto& lines = said();
    {
        std::lock_guard lock(saidMutex);
        if (!lines.insert(line).second)
            return;
    }
    Log::write(line);
}

}

Files::Reading Files::read(const fs::path& path, std::uintmax_t mostBytes, Links links)
{
    std::string why;
    auto reading = readWhole(path, mostBytes, links, why);
    if (reading.isDamaged())
        sayOnce(path.string() + ": " + why + ", not read; taken as absent");
    return reading;
}

std::optional<std::string> Files::readFile(const fs::path& path, std::uintmax_t mostBytes, Links links)
{
    auto reading = read(path, mostBytes, links);
    if (reading.found != Found::File)
        return std::nullopt;
    return std::move(reading.bytes);
}

std::optional<fs::path> Files::setAside(const fs::path& path)
{
    constexpr int kMostTries = 100;
    for (int n = 1; n <= kMostTries; ++n) {
        auto aside = path;
        aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return std::nullopt;
        // A file system that cannot refuse to replace: look first.
        struct stat status {};
        if (::lstat(aside.c_str(), &status) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

bool Files::makePrivateFile(const fs::path& path)
{
    // Neither a link nor a pipe is opened through (O_RDWR opens a pipe
    // without waiting), so nothing outside the folder has its mode changed.
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    if (fd.get() < 0) {
        if (errno == ELOOP)
            sayOnce(path.string() + ": a link, not opened");
        return false;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        sayOnce(path.string() + ": " + kindOf(status.st_mode) + ", not opened");
        return false;
    }
    return ::fchmod(fd.get(), 0600) == 0;
}

namespace {

// The bytes go to a unique temporary file next to the target (same file
// system, so the rename is atomic) and, when `durable`, reach the disk before
// the rename: a reader sees either the old file or the whole new one.
bool writeThroughRename(const fs::path& path, const std::string& bytes, bool durable)
{
    auto folder = path.parent_path();
    std::string pattern = ((folder.empty() ? fs::path(".") : folder) / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    // The first failure's errno is the one the caller reads (a full disk
    // says ENOSPC), not what the cleanup leaves.
    int why = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (written && ::rename(pattern.c_str(), path.c_str()) != 0) {
        written = false;
        why = errno;
    }
    if (!written) {
        ::unlink(pattern.c_str());
        errno = why;
        return false;
    }
    return true;
}

}

bool Files::writeFileAtomically(const fs::path& path, const std::string& bytes) { return writeThroughRename(path, bytes, true); }

bool Files::writeCacheFile(const fs::path& path, const std::string& bytes) { return writeThroughRename(path, bytes, false); }

}
