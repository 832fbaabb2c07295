#pragma once
// The disk half of the image loader's cache: fetched pictures kept as files
// of one folder, at most limit() bytes in all, the least recently used
// removed first when a new one would pass that, as a phone's URL cache does.
//
// A picture is kept under a key (the loader's: its URL, or its path on the
// app's own server). Its file is named by a hash of the key and holds the
// key, a line break, then the picture's bytes, so that a name two keys share
// never hands out the other's picture. A file that is not a regular file (a
// link, say), is larger than any picture may be, or names another key is
// absent to a reader; the next write of that key replaces it.
//
// How recently a picture was used is its file's modification time, set
// each time a picture is written or used, every stamp after all earlier
// ones, so that the order holds across runs. The folder is listed only when
// a process first writes to it (a run that finds all it shows writes
// nothing); from then on the cache keeps the list and the total itself.
// Anything in the folder counts against the limit: a temporary file left by
// a crash ages and goes like any picture; a link, a folder or a file too
// large to be a picture is removed when the folder is listed.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

class ImageDiskCache {
public:
    // About what a phone's URL cache keeps on disk.
    static constexpr std::uint64_t kDefaultLimitBytes = 20 * 1024 * 1024;
    // A key (with its line break) longer than this is not kept.
    static constexpr std::size_t kMostKeyBytes = 16 * 1024;

    // Keeps pictures of at most `mostPictureBytes` in the folder `folder`
    // names (asked again at each use: the data folder may change).
    ImageDiskCache(std::function<std::filesystem::path()> folder, std::uint64_t mostPictureBytes);

    // The picture's bytes, or nothing; a hit becomes the most recently used.
    std::optional<std::string> read(const std::string& key);
    // Keeps `bytes` under `key` as the most recently used, then removes the
    // least recently used until the folder is within the limit. A picture
    // larger than the limit is not kept. False when the file could not be
    // written.
    bool write(const std::string& key, const std::string& bytes);
    // The picture of `key` was used again (from memory): it becomes the most
    // recently used.
    void used(const std::string& key);

    std::filesystem::path folder() const { return folder_(); }
    std::filesystem::path pathFor(const std::string& key) const;
    std::uint64_t limit() const { return limit_; }
    // A new limit; takes effect at the next write.
    void setLimit(std::uint64_t bytes) { limit_ = bytes; }
    // Removes the folder and forgets the list; the limit goes back to its default.
    void clear();

private:
    struct Entry {
        std::string name;
        std::uint64_t bytes = 0;
    };

    std::uint64_t mostFileBytes() const { return mostPictureBytes_ + kMostKeyBytes; }
    // A time after every stamp given before, and after every file's time
    // found in the folder.
    timespec nextStamp();
    void stamp(const std::string& name);
    // Lists the folder, when the list is not of the folder in use.
    void index();
    void putFirst(const std::string& name, std::uint64_t bytes);
    void evict(const std::string& kept);

    std::function<std::filesystem::path()> folder_;
    std::uint64_t mostPictureBytes_;
    std::uint64_t limit_ = kDefaultLimitBytes;
    timespec lastStamp_ {};
    // The file stamped last: using it again needs no new stamp.
    std::string lastStamped_;

    // The folder's files, most recently used first, and their total; empty
    // until the folder is listed.
    std::optional<std::filesystem::path> indexed_;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> byName_;
    std::uint64_t total_ = 0;
};

}
