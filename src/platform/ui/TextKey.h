#pragma once
// What makes two measures of a text differ (its runs' texts, fonts and
// attachments' sizes, the width and lines it is given and how it breaks),
// as one string: the key the app keeps a measure by, and the start of the
// text module's key for a text it keeps drawn. Colours, alignment and
// cutting do not change a measure.

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextEngine.h"

#include <bit>
#include <cstdint>
#include <string>

namespace platform {

inline void appendKeyNumber(std::string& key, double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
}

inline std::string textMeasureKey(const AttributedString& text, const TextLayoutOptions& options)
{
    std::string key;
    appendKeyNumber(key, options.maxWidth);
    // Whole: a limit of 257 lines is not a limit of one.
    appendKeyNumber(key, options.numberOfLines);
    key += static_cast<char>(options.lineBreak);
    for (auto& run : text.runs()) {
        if (run.isAttachment()) {
            Size size = run.attachmentObject ? run.attachmentObject->bounds.size : run.attachmentSize;
            key += 'A';
            appendKeyNumber(key, size.width);
            appendKeyNumber(key, size.height);
            continue;
        }
        key += run.font.bold ? 'B' : 'T';
        appendKeyNumber(key, run.font.size);
        appendKeyNumber(key, static_cast<double>(run.text.size()));
        key += run.text;
    }
    return key;
}

}
