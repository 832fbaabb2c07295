#pragma once
// Texts measured before, kept in the data folder (Caches/text-measures) from
// one run to the next, so that a launch showing the texts it showed last
// time measures none of them and need not open the text engine at all (its
// libraries cost more to load than the rest of a launch's work).
//
// A measure holds only while the code and the faces that made it are those
// of the run that reads it: the file starts with the files a measure depends
// on (the program, the text module and libraries, the faces and their
// folders), each with its size and time of change, and is read only when
// every one of them is still as it was. Texts are kept by a digest of what
// was measured (the text, its fonts, the width and lines it was given), not
// by the text itself: the file is not a record of what the user was shown.
//
// It is a cache: written without being forced to the disk, started over
// when it does not match, is torn or grows past kLimit entries, and a file
// that cannot be read or written only costs measuring again.

#include "platform/foundation/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TextMemory {
public:
    using Digest = std::array<unsigned char, 16>;
    struct Entry {
        Digest digest;
        Size size;
    };
    // What a measure depends on, as the run that kept it found it.
    struct Header {
        double lineHeightPerPoint = 0;
        // Each file with its size and time of change, as the text form of
        // the file's first lines.
        std::string files;
        bool operator==(const Header&) const = default;
    };

    static constexpr std::size_t kLimit = 8192;

    static Digest digestOf(const std::string& key);
    // The files `paths` name, as they are now (a file that is missing is
    // written so, and matches no file that exists).
    static Header headerFor(double lineHeightPerPoint, const std::vector<std::string>& paths);

    // What a file holds that `read` or `append` saw last.
    struct State {
        Header header;
        std::size_t entries = 0;
        // Where the whole entries end: a torn last entry is not counted.
        std::uintmax_t bytes = 0;
    };
    struct Contents {
        State state;
        std::vector<Entry> entries;
    };

    // The entries of the file at `file` when its header lists files that are
    // all still as it says; nothing when there is no such file, it is not
    // one of ours, or any of them changed.
    static std::optional<Contents> read(const std::filesystem::path& file);

    // Adds `entries` to the file at `file`, last seen as `known` (nothing:
    // no file of ours), starting it over (with `header` and the last kLimit
    // of `entries`) when it does not hold `header`, was changed since, or
    // would pass kLimit entries. Answers what the file then is, for the next
    // call; nothing when it could not be written.
    static std::optional<State> append(const std::filesystem::path& file, const Header& header, const std::vector<Entry>& entries,
        const std::optional<State>& known);
};

}
