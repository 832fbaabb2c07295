#pragma once
// Deterministic text measuring. Every Unicode character advances by a fixed
// amount: half the font size for narrow characters (ASCII and other narrow
// scripts), the full size for wide ones (CJK ideographs and punctuation,
// Hangul, kana, fullwidth forms, emoji). Combining marks, variation selectors
// and joiners advance by nothing. A line is size * 1.2 high. Text wraps by
// character when a line would pass the maximum width, "\n" (or "\r\n") starts
// a new line, and the result is clipped to the maximum size.
//
// A maximum width or height of zero or less means "unlimited", as when a
// label measures what it needs. Bytes that are not valid UTF-8 count as one
// narrow character each, so measuring never fails.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"

#include <string>
#include <vector>

namespace platform {

class AttributedString;

// Whether `c` takes a full square (see above).
bool isWideCharacter(char32_t c);
// The advance of one character in `font`.
double characterAdvance(char32_t c, Font font);

// `numberOfLines` 0 means as many lines as the text needs.
Size measureText(const std::string& utf8, Font font, Size maxSize, int numberOfLines = 0);
// The same for text in runs of several fonts; an attachment advances by its
// own width and makes its line at least as high as itself.
Size measureAttributedText(const AttributedString& text, Size maxSize, int numberOfLines = 0);

// The lines that measureText breaks `utf8` into (for drawing and tests).
std::vector<std::string> wrapText(const std::string& utf8, Font font, double maxWidth, int numberOfLines = 0);

}
