#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/foundation/UserDefaults.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

std::optional<std::string> Files::readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(contents).str();
}

bool Files::makePrivateFile(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool narrowed = ::fchmod(fd, 0600) == 0;
    return ::close(fd) == 0 && narrowed;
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
