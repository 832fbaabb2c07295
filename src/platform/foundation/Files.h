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

    // Files are read only as regular files of a size their reader expects:
    // a pipe would block the read for ever, a device such as /dev/zero never
    // ends, and a link could take the app anywhere. Each reader gives the
    // most bytes its kind of file can plausibly hold (generously above what
    // the app writes). Files the app keeps in its data folder are never
    // read through a link at their own name; files a person names (a photo,
    // a key given on the command line) and the bundle's may be links. The
    // open never waits, even on a pipe.
    enum class Links { Refused, Followed };
    // What a read found at a path.
    enum class Found {
        File, // a regular file, read whole
        Nothing, // no file by that name
        NotAFile, // a link (when refused), a pipe, a device, a socket or a folder: never read
        TooLarge, // a regular file past its reader's bound: not read
        Unreadable, // a regular file that could not be read (permission, an I/O error)
    };
    struct Reading {
        Found found = Found::Nothing;
        std::string bytes;
        // A file that is there but was not read: its reader treats it as
        // absent, and decides whether to move it aside (setAside) or let its
        // next write replace it.
        bool isDamaged() const { return found != Found::File && found != Found::Nothing; }
    };
    // Reads `path` whole. What is damaged is said once in the log (per path
    // and finding, until the process state is reset).
    static Reading read(const std::filesystem::path& path, std::uintmax_t mostBytes, Links links = Links::Refused);
    // The same, for a reader to whom anything but a whole file is absent.
    static std::optional<std::string> readFile(const std::filesystem::path& path, std::uintmax_t mostBytes, Links links = Links::Refused);
    // Moves a file that cannot be read out of the app's way, as it is:
    // renamed to "<name>.unreadable" beside it (or "<name>.unreadable-2" and
    // on, never replacing an earlier one), for a person to look at. A link
    // is moved itself; what it points to is not touched. The new path, or
    // nothing when the rename failed.
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& path);
    // Writes through a temporary file and a rename; the file is its owner's
    // alone (0600), as every file the app keeps. On failure nothing is left
    // beside the file, and errno says why (ENOSPC for a full disk). What
    // stood at the name is replaced, never written through: a link there is
    // replaced by the file and what it pointed to is left as it was; a
    // folder there makes the write fail.
    static bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);
    // The same for a cache's file, which the app can fetch again: whole or
    // absent to a reader, but not forced to the disk before it returns (a
    // crash may lose it, and a reader then finds it missing or unreadable).
    static bool writeCacheFile(const std::filesystem::path& path, const std::string& bytes);
    // Makes sure the file exists and only its owner may read or write it:
    // created 0600 when missing, narrowed to 0600 when it is wider. For files
    // another library then opens by name (the area cache's database). False,
    // with nothing touched, when what is at the name is no regular file (a
    // link, a pipe, a folder): the library must not open it.
    static bool makePrivateFile(const std::filesystem::path& path);
};

}
