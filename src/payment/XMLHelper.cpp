#include "payment/XMLHelper.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// The element's own text: its direct text and CDATA children, in order.
std::string ownText(const pugi::xml_node& element)
{
    std::string text;
    for (auto child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

}

void XMLHelper::startParse(std::string_view data)
{
    dictionary_.clear();
    if (data.size() > kMaxReplyBytes)
        return;
    pugi::xml_document document;
    // Whitespace counts as text, so a value of blanks is signed and read
    // back as sent.
    auto result = document.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        return;
    auto root = document.document_element();
    if (std::strcmp(root.name(), "xml") != 0)
        return;
    for (auto child : root.children()) {
        if (child.type() == pugi::node_element)
            dictionary_[child.name()] = ownText(child);
    }
}
