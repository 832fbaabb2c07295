/*
 * Thin front over TextEngine: each function packs the width limit and line count into
 * TextLayoutOptions and passes the text on. Measures come back clipped to the maximum size, while
 * wrapText returns the engine's lines unclipped.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextEngine.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// A limit of zero or less becomes infinity, so std::min keeps that side; maxSize {200, 0} clips a
// 250 by 40 measure to 200 by 40.
double limitOf(double value) { return value > 0 ? value : std::numeric_limits<double>::infinity(); }

Size clippedTo(Size size, Size maxSize)
{
    return { std::min(size.width, limitOf(maxSize.width)), std::min(size.height, limitOf(maxSize.height)) };
}

}

Size measureText(const std::string& utf8, Font font, Size maxSize, int numberOfLines)
{
    return measureAttributedText(AttributedString(utf8, font), maxSize, numberOfLines);
}

Size measureAttributedText(const AttributedString& text, Size maxSize, int numberOfLines)
{
    TextLayoutOptions options;
    options.maxWidth = maxSize.width;
    options.numberOfLines = numberOfLines;
    return clippedTo(TextEngine::measure(text, options), maxSize);
}

std::vector<std::string> wrapText(const std::string& utf8, Font font, double maxWidth, int numberOfLines)
{
    TextLayoutOptions options;
    options.maxWidth = maxWidth;
    options.numberOfLines = numberOfLines;
    return TextEngine::lines(AttributedString(utf8, font), options);
}

}
