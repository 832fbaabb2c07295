/*
 * Reads property-list XML into Json. parse loads the text with pugixml, takes the first element
 * under <plist> and hands it to readValue, which walks dicts and arrays recursively with a depth
 * count. readFile adds a size-capped read and turns any failure into nothing.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Files.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Depth counts dicts and arrays only: a scalar adds nothing to walk.
bool readValue(const pugi::xml_node& node, std::size_t depth, Json& out)
{
    const char* kind = node.name();
    if (std::strcmp(kind, "dict") == 0 || std::strcmp(kind, "array") == 0) {
        // The root container is read at depth 0 and counts as level 1, so a chain of kMaxJsonDepth
        // nested containers is read and one more fails the whole parse.
        if (depth + 1 > kMaxJsonDepth)
            return false;
        bool isDict = kind[0] == 'd';
        out = isDict ? Json::object() : Json::array();
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!isDict) {
                Json value;
                if (!readValue(child, depth + 1, value))
                    return false;
                out.push_back(std::move(value));
                continue;
            }
            if (std::strcmp(child.name(), "key") != 0)
                continue;
            // Each <key> pairs with the next element after it; when that is another <key> or
            // nothing, the key is dropped, and a repeated key overwrites the earlier value.
            auto value = child.next_sibling();
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            if (!value || std::strcmp(value.name(), "key") == 0)
                continue;
            Json member;
            if (!readValue(value, depth + 1, member))
                return false;
            out[child.child_value()] = std::move(member);
        }
        return true;
    }
    // strtoll and strtod stop at the first character they cannot read, so "12abc" gives 12 and
    // text without a number gives 0.
    if (std::strcmp(kind, "integer") == 0)
        out = std::strtoll(node.child_value(), nullptr, 10);
    else if (std::strcmp(kind, "real") == 0)
        out = std::strtod(node.child_value(), nullptr);
    else if (std::strcmp(kind, "true") == 0)
        out = true;
    else if (std::strcmp(kind, "false") == 0)
        out = false;
    else
        out = node.child_value();
    return true;
}

}

Json PropertyList::parse(const std::string& text, std::string* problem)
{
    // Every failure goes through here, so the caller gets a discarded Json and, when asked, the
    // reason.
    auto fail = [problem](const std::string& reason) {
        if (problem)
            *problem = reason;
        return Json(Json::value_t::discarded);
    };
    pugi::xml_document document;
    auto parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return fail(parsed.description());
    auto root = document.child("plist").first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root)
        return fail("no value under <plist>");
    Json value;
    if (!readValue(root, 0, value))
        return fail("nested too deep");
    return value;
}

std::optional<Json> PropertyList::readFile(const std::filesystem::path& path)
{
    auto bytes = Files::readFile(path, kMostFileBytes, Files::Links::Followed);
    if (!bytes)
        return std::nullopt;
    auto value = parse(*bytes);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

}
