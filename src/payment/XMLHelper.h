#pragma once
// Reads a unified-order reply into a flat dictionary: element name to the
// text last seen before the element ended. An element with no text of its
// own takes the text held before it; a text of exactly one line feed and
// the element "root" store nothing. Attributes are ignored; a later element
// of the same name replaces an earlier one.

#include <map>
#include <string>

class XMLHelper {
public:
    void startParse(const std::string& data);
    const std::map<std::string, std::string>& getDict() const { return dictionary_; }

private:
    void walk(const void* node);

    std::map<std::string, std::string> dictionary_;
    std::string contentString_;
};
