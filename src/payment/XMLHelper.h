#pragma once
// Reads a unified-order reply into a flat dictionary: each direct child
// element of the root <xml> maps to its own text (plain text and CDATA
// sections together). Deeper elements, attributes and the root itself are
// not entries; a later child of the same name replaces an earlier one.
//
// The reply comes from the network, so it is read without recursion and
// only up to kMaxReplyBytes: a longer reply, one that is not well-formed
// XML, or one whose root is not <xml> gives an empty dictionary.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class XMLHelper {
public:
    // A unified-order reply is a few hundred bytes.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    void startParse(std::string_view data);
    const std::map<std::string, std::string>& getDict() const { return dictionary_; }

private:
    std::map<std::string, std::string> dictionary_;
};
