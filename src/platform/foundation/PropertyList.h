#pragma once
// Property lists, the format of the bundle's data files, read as JSON: dict,
// array, string, integer, real and the booleans map to their JSON kinds;
// anything else (data, date) to its text. A dict's key without a value is
// left out. Nesting is bounded as for JSON (kMaxJsonDepth), so a damaged or
// hostile file cannot exhaust the stack.

#include "platform/foundation/Record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class PropertyList {
public:
    // The root value of a property-list text (the element inside <plist>);
    // a discarded value when the text is not XML, has no root value or nests
    // too deep, with the reason in `problem` when given.
    static Json parse(const std::string& text, std::string* problem = nullptr);

    // The bundle's largest (the areas) is 160 KB: a file past this is none
    // of its data files.
    static constexpr std::uintmax_t kMostFileBytes = 16 * 1024 * 1024;

    // The root value of a property-list file, or nothing when the file is
    // missing, unreadable, no regular file or past kMostFileBytes.
    static std::optional<Json> readFile(const std::filesystem::path& path);
};

}
