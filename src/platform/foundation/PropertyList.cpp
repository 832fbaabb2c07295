#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Files.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace platform {

namespace {

std::optional<Json> valueOf(const pugi::xml_node& node, int depth)
{
    if (depth > PropertyList::kMaximumDepth)
        return std::nullopt;
    std::string kind = node.name();
    if (kind == "dict") {
        Json object = Json::object();
        for (auto key = node.child("key"); key; key = key.next_sibling("key")) {
            auto value = key.next_sibling();
            if (!value || std::string(value.name()) == "key")
                continue;
            auto mapped = valueOf(value, depth + 1);
            if (!mapped)
                return std::nullopt;
            object[key.child_value()] = std::move(*mapped);
        }
        return object;
    }
    if (kind == "array") {
        Json array = Json::array();
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            auto mapped = valueOf(child, depth + 1);
            if (!mapped)
                return std::nullopt;
            array.push_back(std::move(*mapped));
        }
        return array;
    }
    if (kind == "integer")
        return Json(std::strtoll(node.child_value(), nullptr, 10));
    if (kind == "real")
        return Json(std::strtod(node.child_value(), nullptr));
    if (kind == "true")
        return Json(true);
    if (kind == "false")
        return Json(false);
    return Json(node.child_value());
}

}

std::optional<Json> PropertyList::parse(const std::string& xml)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size()))
        return std::nullopt;
    auto root = document.child("plist").find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
    if (!root)
        return std::nullopt;
    return valueOf(root, 1);
}

std::optional<Json> PropertyList::readFile(const std::filesystem::path& path)
{
    auto bytes = Files::readFile(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

}
