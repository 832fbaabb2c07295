#include "payment/XMLHelper.h"

#include <pugixml.hpp>

void XMLHelper::startParse(const std::string& data)
{
    dictionary_.clear();
    contentString_.clear();
    pugi::xml_document document;
    // Whitespace-only text counts as text, as for an event parser; a reply
    // that is not XML ends with whatever was read before the error.
    document.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    for (auto child : document.children())
        walk(child.internal_object());
}

void XMLHelper::walk(const void* handle)
{
    pugi::xml_node node(const_cast<pugi::xml_node_struct*>(static_cast<const pugi::xml_node_struct*>(handle)));
    switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
        contentString_ = node.value();
        return;
    case pugi::node_element:
        for (auto child : node.children())
            walk(child.internal_object());
        if (contentString_ == "\n" || std::string(node.name()) == "root")
            return;
        dictionary_[node.name()] = contentString_;
        return;
    default:
        return;
    }
}
