#include "platform/ui/TextMeasure.h"

#include "platform/ui/AttributedString.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i` and moves past it. A byte that does not start
// a well-formed sequence is one replacement character.
char32_t nextCodePoint(const std::string& s, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return length == 1 ? lead : kReplacement;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

bool isZeroWidth(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) // combining diacritics
        || (c >= 0x200B && c <= 0x200F) // zero-width space, joiners, marks
        || (c >= 0xFE00 && c <= 0xFE0F) // variation selectors
        || (c >= 0x1F3FB && c <= 0x1F3FF); // skin-tone modifiers
}

// One thing to place on a line: a character or an attachment.
struct Item {
    bool lineBreak = false;
    double advance = 0;
    double height = 0;
    std::string text;
};

void appendItems(std::vector<Item>& items, const std::string& utf8, Font font)
{
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        char32_t c = nextCodePoint(utf8, i);
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n')
            ++i;
        Item item;
        item.lineBreak = c == '\n' || c == '\r';
        item.advance = item.lineBreak ? 0 : characterAdvance(c, font);
        item.height = font.lineHeight();
        item.text = item.lineBreak ? std::string() : utf8.substr(start, i - start);
        items.push_back(std::move(item));
    }
}

struct Line {
    double width = 0;
    double height = 0;
    std::string text;
};

double limitOf(double value) { return value > 0 ? value : std::numeric_limits<double>::infinity(); }

std::vector<Line> layOut(const std::vector<Item>& items, double maxWidth, int numberOfLines)
{
    double limit = limitOf(maxWidth);
    std::vector<Line> lines;
    if (items.empty())
        return lines;
    lines.emplace_back();
    auto startLine = [&] { lines.emplace_back(); };
    for (const Item& item : items) {
        Line* line = &lines.back();
        if (item.lineBreak) {
            line->height = std::max(line->height, item.height);
            startLine();
            lines.back().height = item.height;
            continue;
        }
        // Wrap by character; a character wider than the limit still takes a
        // line of its own rather than looping forever.
        if (line->width > 0 && line->width + item.advance > limit) {
            startLine();
            line = &lines.back();
        }
        line->width += item.advance;
        line->height = std::max(line->height, item.height);
        line->text += item.text;
    }
    if (numberOfLines > 0 && lines.size() > static_cast<std::size_t>(numberOfLines))
        lines.resize(numberOfLines);
    return lines;
}

Size measureItems(const std::vector<Item>& items, Size maxSize, int numberOfLines)
{
    Size result;
    for (const Line& line : layOut(items, maxSize.width, numberOfLines)) {
        result.width = std::max(result.width, line.width);
        result.height += line.height;
    }
    result.width = std::min(result.width, limitOf(maxSize.width));
    result.height = std::min(result.height, limitOf(maxSize.height));
    return result;
}

}

bool isWideCharacter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) // Hangul Jamo
        || (c >= 0x2E80 && c <= 0x303E) // CJK radicals, symbols and punctuation
        || (c >= 0x3041 && c <= 0x33FF) // kana, bopomofo, CJK compatibility
        || (c >= 0x3400 && c <= 0x4DBF) // CJK extension A
        || (c >= 0x4E00 && c <= 0x9FFF) // CJK unified ideographs
        || (c >= 0xA000 && c <= 0xA4CF) // Yi
        || (c >= 0xAC00 && c <= 0xD7A3) // Hangul syllables
        || (c >= 0xF900 && c <= 0xFAFF) // CJK compatibility ideographs
        || (c >= 0xFE30 && c <= 0xFE4F) // CJK compatibility forms
        || (c >= 0xFF00 && c <= 0xFF60) // fullwidth forms
        || (c >= 0xFFE0 && c <= 0xFFE6) // fullwidth signs
        || (c >= 0x1F000 && c <= 0x1FAFF) // emoji and pictographs
        || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and beyond
}

double characterAdvance(char32_t c, Font font)
{
    if (isZeroWidth(c))
        return 0;
    return isWideCharacter(c) ? font.size : font.size * 0.5;
}

Size measureText(const std::string& utf8, Font font, Size maxSize, int numberOfLines)
{
    std::vector<Item> items;
    appendItems(items, utf8, font);
    return measureItems(items, maxSize, numberOfLines);
}

Size measureAttributedText(const AttributedString& text, Size maxSize, int numberOfLines)
{
    std::vector<Item> items;
    for (const TextRun& run : text.runs()) {
        if (!run.isAttachment()) {
            appendItems(items, run.text, run.font);
            continue;
        }
        Item item;
        item.advance = run.attachmentSize.width;
        item.height = std::max(run.attachmentSize.height, run.font.lineHeight());
        item.text = run.text;
        items.push_back(std::move(item));
    }
    return measureItems(items, maxSize, numberOfLines);
}

std::vector<std::string> wrapText(const std::string& utf8, Font font, double maxWidth, int numberOfLines)
{
    std::vector<Item> items;
    appendItems(items, utf8, font);
    std::vector<std::string> result;
    for (Line& line : layOut(items, maxWidth, numberOfLines))
        result.push_back(std::move(line.text));
    return result;
}

}
