#pragma once
// What may stand at the name of a file the app keeps instead of its file:
// a pipe (a read would wait for a writer for ever), a link to /dev/zero (a
// read would never end), a link to a file outside the folder, a folder, and
// a file past its reader's bound. A reader takes each as absent, promptly,
// and a write replaces the name without touching what a link points to.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace damaged {

enum class Damage { Pipe, LinkToZero, LinkToFile, Folder, TooLarge };

struct Kind {
    Damage damage;
    const char* name;
};

inline constexpr Kind kKinds[] = {
    { Damage::Pipe, "a pipe" },
    { Damage::LinkToZero, "a link to /dev/zero" },
    { Damage::LinkToFile, "a link to a file elsewhere" },
    { Damage::Folder, "a folder" },
    { Damage::TooLarge, "a file past its bound" },
};

inline const char* nameOf(Damage damage)
{
    for (auto& kind : kKinds) {
        if (kind.damage == damage)
            return kind.name;
    }
    return "";
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Puts `damage` at `path`, whatever was there, its folder made first. A
// link to a file points at `outside`, which is given `contents`; a file
// past its bound starts with `contents` and runs on (sparse) to one byte
// past `mostBytes`, so that only its size keeps it from being read.
inline void plant(const std::filesystem::path& path, Damage damage, std::uintmax_t mostBytes, const std::string& contents,
    const std::filesystem::path& outside)
{
    namespace fs = std::filesystem;
    fs::create_directories(path.parent_path());
    fs::remove_all(path);
    switch (damage) {
    case Damage::Pipe:
        ::mkfifo(path.c_str(), 0600);
        break;
    case Damage::LinkToZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case Damage::LinkToFile:
        writeBytes(outside, contents);
        fs::create_symlink(outside, path);
        break;
    case Damage::Folder:
        fs::create_directories(path / "inside");
        break;
    case Damage::TooLarge:
        writeBytes(path, contents);
        fs::resize_file(path, mostBytes + 1);
        break;
    }
}

inline std::string contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}
