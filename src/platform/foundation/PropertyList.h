#pragma once
// XML property lists (the bundle's data files) read into JSON values: dict,
// array, string, integer, real and the booleans map to their JSON kinds;
// data and date keep their text. The files are bundle data, yet a broken
// one must not crash the reader: nesting deeper than a small bound, or a
// document that is no property list, reads as nothing.

#include "platform/foundation/Record.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class PropertyList {
public:
    static constexpr int kMaximumDepth = 32;

    // The root value, or nothing when the file is missing or unreadable.
    static std::optional<Json> readFile(const std::filesystem::path& path);
    static std::optional<Json> parse(const std::string& xml);
};

}
