#pragma once
// The standard user defaults: a small key-value store kept in one file in the
// app's data folder. Values live in memory; the whole store is written
// atomically (temporary file, then rename), so a crash never leaves a
// half-written file. A file that cannot be parsed starts empty. One too
// large or unreadable (it may still hold the account) is moved aside as
// "userdefaults.json.unreadable" and the store starts empty; anything else
// at the name (a link, a pipe) is not read, and the first write replaces it.
//
// Writes are coalesced: the first change of a main-loop turn queues one write
// behind the turn's tasks, so a command that changes several keys (a sign-in
// that stores the account and ends a list's refresh) writes the file once.
// That write reaches the disk (fsync) only when a change of its burst asked
// for it with requireDurableWrite(); the rest (when a list was last
// refreshed) may be lost with the machine's power, never half written.
// Quitting writes what is still queued (writePendingChanges()).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    // The store holds the account and a few dates: a file past this is none
    // of ours. Far above anything written, even an account that a server
    // filled to its reply limit (16 MB, a third more in base64).
    static constexpr std::uintmax_t kMostFileBytes = 32 * 1024 * 1024;

    static UserDefaults& standard();

    // Points the store at a folder (its file is "userdefaults.json" there) and
    // loads it. Tests give each case a fresh folder.
    static void setStorageDirectory(const std::filesystem::path& directory);
    static std::filesystem::path storageFile();

    std::optional<std::string> dataForKey(const std::string& key) const;
    void setData(const std::string& key, const std::string& bytes);
    std::optional<std::string> stringForKey(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);
    bool boolForKey(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    long long integerForKey(const std::string& key) const;
    void setInteger(const std::string& key, long long value);
    bool hasKey(const std::string& key) const;
    void removeObject(const std::string& key);

    // The write that ends this turn's changes goes to the disk before it
    // is counted done: for a change whose loss would undo something the
    // user did. Call it after the change; setting a key to the value it
    // holds is no change.
    void requireDurableWrite();
    // Writes the queued changes now, if any; false when they could not be
    // written (they stay queued for the next write).
    bool writePendingChanges();
    // Writes the store to its file now, to the disk; false when it could not
    // be written.
    bool synchronize();
    // How many times the store has been written since the process started.
    std::uint64_t writeCount() const { return writes_; }

    // Forgets everything in memory (not on disk), queued changes too, and
    // reloads from the file.
    void reload();

    // The store as read from `bytes` (the file's text) and as it would be
    // written, without touching the file: reload() and synchronize() are
    // these two around the disk.
    void load(std::string_view bytes);
    std::string serialized() const;

private:
    UserDefaults() = default;
    void store(const std::string& key, nlohmann::json value);
    void changed();
    bool write(bool durable);

    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
    bool durable_ = false;
    bool writeQueued_ = false;
    // Bumped when the store is pointed elsewhere or reloaded, so a write
    // queued before then finds nothing of its own to write.
    std::uint64_t generation_ = 0;
    std::uint64_t writes_ = 0;
};

}
