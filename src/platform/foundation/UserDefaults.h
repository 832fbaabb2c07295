#pragma once
// The standard user defaults: a small key-value store kept in one file in the
// app's data folder. Values live in memory; synchronize() writes the whole
// store atomically (temporary file, then rename), so a crash never leaves a
// half-written file. A file that cannot be read or parsed starts empty.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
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

    // Writes the store to its file; false when it could not be written.
    bool synchronize();

    // Forgets everything in memory (not on disk) and reloads from the file.
    void reload();

    // The store as read from `bytes` (the file's text) and as it would be
    // written, without touching the file: reload() and synchronize() are
    // these two around the disk.
    void load(std::string_view bytes);
    std::string serialized() const;

private:
    UserDefaults() = default;
    nlohmann::json values_ = nlohmann::json::object();
};

}
