#pragma once
// The app's folders. The documents folder holds the area cache and the other
// files the app keeps; the data folder holds it and the user defaults. Both
// are injectable: tests and `carapp --data` point them elsewhere.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Files {
public:
    // The app's data folder (default: $XDG_DATA_HOME/carapp, or
    // ~/.local/share/carapp without it).
    static std::filesystem::path dataDirectory();
    // Sets the data folder, creates it and its documents folder, and points the
    // user defaults at it. An empty path goes back to the default folder.
    static void setDataDirectory(const std::filesystem::path& directory);
    // <data>/Documents, created on first use.
    static std::filesystem::path documentsDirectory();

    static std::optional<std::string> readFile(const std::filesystem::path& path);
    // Writes through a temporary file and a rename; the file is its owner's
    // alone (0600), as every file the app keeps. On failure nothing is left
    // beside the file, and errno says why (ENOSPC for a full disk).
    static bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);
    // The same for a cache's file, which the app can fetch again: whole or
    // absent to a reader, but not forced to the disk before it returns (a
    // crash may lose it, and a reader then finds it missing or unreadable).
    static bool writeCacheFile(const std::filesystem::path& path, const std::string& bytes);
    // Makes sure the file exists and only its owner may read or write it:
    // created 0600 when missing, narrowed to 0600 when it is wider. For files
    // another library then opens by name (the area cache's database).
    static bool makePrivateFile(const std::filesystem::path& path);
};

}
