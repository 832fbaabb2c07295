#pragma once
// What a text needs on screen, measured with the face that draws it (see
// TextEngine.h): its widest line and the height of its lines, each line as
// high as the face's line height (about 1.45 times the size). Text wraps at
// word boundaries (inside a word too long for a line) when a line would pass
// the maximum width, "\n" starts a new line, and the result is clipped to
// the maximum size.
//
// A maximum width or height of zero or less means "unlimited", as when a
// label measures what it needs.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"

#include <string>
#include <vector>

namespace platform {

class AttributedString;

// `numberOfLines` 0 means as many lines as the text needs.
Size measureText(const std::string& utf8, Font font, Size maxSize, int numberOfLines = 0);
// The same for text in runs of several fonts; an attachment advances by its
// own width and makes its line at least as high as itself.
Size measureAttributedText(const AttributedString& text, Size maxSize, int numberOfLines = 0);

// The lines that measureText breaks `utf8` into (what a text view reads as
// its lines, and tests).
std::vector<std::string> wrapText(const std::string& utf8, Font font, double maxWidth, int numberOfLines = 0);

}
