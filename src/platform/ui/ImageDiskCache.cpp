/*
 * Keeps pictures as files named by a 64-bit hash of their key, each holding the key, a newline and
 * the bytes. Recency is tracked through file modification times. read and used only stamp a file.
 * write lists the folder once, writes and stamps the file, moves its entry to the front of the
 * in-memory list, and evicts from the back until the total fits. The list, its name map and the
 * total describe only the folder in indexed_, and stamp reorders the list only while that folder
 * is still the one in use.
 */
#include "platform/ui/ImageDiskCache.h"

#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A stable name for a key's file (FNV-1a, 64 bits).
std::string cacheFileNameFor(const std::string& key)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[24];
    // Sixteen zero-padded hex digits, so every file name has the same length.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool isLater(const timespec& a, const timespec& b)
{
    // Equal times compare false; nextStamp relies on this to bump ties.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}

ImageDiskCache::ImageDiskCache(std::function<fs::path()> folder, std::uint64_t mostPictureBytes)
    : folder_(std::move(folder))
    , mostPictureBytes_(mostPictureBytes)
{
}

fs::path ImageDiskCache::pathFor(const std::string& key) const
{
    return folder() / cacheFileNameFor(key);
}

std::optional<std::string> ImageDiskCache::read(const std::string& key)
{
    auto name = cacheFileNameFor(key);
    // Not through a link, not a pipe put in its place, nothing past a file
    // of ours: such a file is as good as none, and the next write replaces it.
    auto contents = Files::readFile(folder() / name, mostFileBytes());
    // A missing file, one with no newline, or one whose first line is another key all count as a
    // miss. Two keys sharing a hash therefore never get each other's bytes.
    auto lineEnd = contents ? contents->find('\n') : std::string::npos;
    if (lineEnd == std::string::npos || contents->compare(0, lineEnd, key) != 0)
        return std::nullopt;
    // Only a hit is stamped; a miss leaves file times alone.
    stamp(name);
    return contents->substr(lineEnd + 1);
}

bool ImageDiskCache::write(const std::string& key, const std::string& bytes)
{
    // Refuses an empty key, one whose line would reach kMostKeyBytes, or one holding a newline,
    // which would end the key line early.
    if (key.empty() || key.size() >= kMostKeyBytes || key.find('\n') != std::string::npos)
        return false;
    // The file size counts the key, the newline and the bytes: a 30-byte key and a 1000-byte
    // picture make 1031.
    std::uint64_t size = key.size() + 1 + bytes.size();
    if (bytes.size() > mostPictureBytes_ || size > limit_)
        return false;
    auto directory = folder();
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        return false;
    // putFirst and evict need the list, so it is built here; this happens at most once per folder.
    index();
    auto name = cacheFileNameFor(key);
    if (!Files::writeCacheFile(directory / name, key + "\n" + bytes))
        return false;
    stamp(name);
    // Any older entry of the same name is replaced, so rewriting a key changes the total only by
    // the size difference.
    putFirst(name, size);
    // The file just written is passed as the one to keep, so it is never evicted itself.
    evict(name);
    return true;
}

void ImageDiskCache::used(const std::string& key)
{
    auto name = cacheFileNameFor(key);
    // Skips stamping the file stamped last, sparing a utimensat call when one picture is used over
    // and over.
    if ((folder() / name).string() != lastStamped_)
        stamp(name);
}

void ImageDiskCache::clear()
{
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    indexed_.reset();
    entries_.clear();
    byName_.clear();
    total_ = 0;
    // Clearing also returns the limit to its default.
    limit_ = kDefaultLimitBytes;
    lastStamped_.clear();
}

timespec ImageDiskCache::nextStamp()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // When the clock has not passed the last stamp, or went back, the stamp becomes one nanosecond
    // later: 5 s 999999999 ns gives 6 s 0 ns.
    if (!isLater(now, lastStamp_)) {
        now = lastStamp_;
        if (++now.tv_nsec >= 1'000'000'000) {
            now.tv_nsec = 0;
            ++now.tv_sec;
        }
    }
    lastStamp_ = now;
    return now;
}

void ImageDiskCache::stamp(const std::string& name)
{
    auto path = folder() / name;
    // UTIME_OMIT leaves the access time alone; only the modification time records use.
    timespec times[2] = { { 0, UTIME_OMIT }, nextStamp() };
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    lastStamped_ = path.string();
    // The list is reordered only while it describes this file's folder.
    if (!indexed_ || *indexed_ != path.parent_path())
        return;
    auto found = byName_.find(name);
    if (found != byName_.end())
        entries_.splice(entries_.begin(), entries_, found->second);
}

void ImageDiskCache::index()
{
    auto directory = folder();
    if (indexed_ && *indexed_ == directory)
        return;
    indexed_ = directory;
    entries_.clear();
    byName_.clear();
    total_ = 0;
    struct Found {
        std::string name;
        std::uint64_t bytes;
        timespec time;
    };
    std::vector<Found> found;
    std::error_code error;
    // A listing error ends the loop, leaving only the files read so far.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        // lstat sees a link as a link, not as its target.
        if (::lstat(it->path().c_str(), &info) != 0)
            continue;
        auto bytes = static_cast<std::uint64_t>(info.st_size);
        if (!S_ISREG(info.st_mode) || bytes > mostFileBytes()) {
            // A link goes itself; what it points at stays.
            std::error_code ignored;
            if (S_ISDIR(info.st_mode))
                fs::remove_all(it->path(), ignored);
            else
                fs::remove(it->path(), ignored);
            continue;
        }
        found.push_back({ it->path().filename().string(), bytes, info.st_mtim });
        // The newest file time becomes lastStamp_, so later stamps sort after every file already
        // there.
        if (isLater(info.st_mtim, lastStamp_))
            lastStamp_ = info.st_mtim;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Newest first; equal times are ordered by name so the order does not depend on listing
        // order.
        return isLater(a.time, b.time) || (!isLater(b.time, a.time) && a.name < b.name);
    });
    for (auto& file : found) {
        entries_.push_back({ file.name, file.bytes });
        byName_[file.name] = std::prev(entries_.end());
        total_ += file.bytes;
    }
}

void ImageDiskCache::putFirst(const std::string& name, std::uint64_t bytes)
{
    auto found = byName_.find(name);
    if (found != byName_.end()) {
        total_ -= found->second->bytes;
        entries_.erase(found->second);
    }
    entries_.push_front({ name, bytes });
    byName_[name] = entries_.begin();
    total_ += bytes;
}

void ImageDiskCache::evict(const std::string& kept)
{
    // Stops when the back entry is the kept file. With a 100-byte limit, a new 60-byte file ahead
    // of an old 50-byte one totals 110, so the old one goes and 60 remains.
    while (total_ > limit_ && !entries_.empty() && entries_.back().name != kept) {
        std::error_code ignored;
        // Removal errors are ignored; the entry leaves the list either way.
        fs::remove(*indexed_ / entries_.back().name, ignored);
        total_ -= entries_.back().bytes;
        byName_.erase(entries_.back().name);
        entries_.pop_back();
    }
}

}
