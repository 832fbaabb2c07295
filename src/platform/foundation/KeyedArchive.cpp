/*
 * Writes the header every archive begins with, and finds an archive's root: a null JSON value
 * unless the bytes parse to an object whose format tag and class name both match.
 */
#include "platform/foundation/KeyedArchive.h"

namespace platform {

namespace {
constexpr const char* kFormat = "carapp.keyed-archive";
}

Json KeyedArchive::header()
{
    return Json { { "format", kFormat }, { "version", 1 } };
}

Json KeyedArchive::rootOf(const std::string& data, const std::string& className)
{
    auto archive = parseJson(data);
    if (!archive.is_object())
        return Json();
    auto format = archive.find("format");
    if (format == archive.end() || !format->is_string() || format->get<std::string>() != kFormat)
        return Json();
    auto cls = archive.find("class");
    if (cls == archive.end() || !cls->is_string() || cls->get<std::string>() != className)
        return Json();
    auto root = archive.find("root");
    // A missing root reads as null, just like the archive of nothing.
    return root == archive.end() ? Json() : *root;
}

}
