#pragma once
// The one place text is shaped, for measuring and for drawing alike: Pango
// (with HarfBuzz) over a font set of our own that holds only the pinned CJK
// face (Noto Sans CJK, which has Latin letters and digits too) and the
// colour emoji face, both installed by the set-up. The machine's other fonts
// never take part, so a text measures the same on every machine with those
// fonts, and what is drawn is exactly what was measured.
//
// Lines are spaced by the face's own line height (ascent plus descent, about
// 1.45 times the size); text wraps at word boundaries, and within a word that
// does not fit (or by character when asked). Positions are never hinted, so
// a size in points does not depend on the scale the text is drawn at.
//
// Measuring is cached: a screen measures the same few texts every time it
// lays out.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace platform {

class AttributedString;
class Image;

struct TextLayoutOptions {
    // Zero or less: one line per line break, however long.
    double maxWidth = 0;
    // Zero: every line.
    int numberOfLines = 0;
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    // Ellipsizes what does not fit in `numberOfLines` lines (0: no limit),
    // per `lineBreak`.
    bool ellipsize = false;
};

// Text laid out once, for drawing.
class ShapedText {
public:
    struct Attachment {
        int byteIndex;
        Size size;
        std::shared_ptr<Image> image;
    };

    ShapedText(PangoLayout* layout, std::vector<Attachment> attachments, int numberOfLines);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    PangoLayout* layout() const { return layout_; }
    const std::vector<Attachment>& attachments() const { return attachments_; }
    // The lines laid out (after any limit), and what they take.
    int lineCount() const { return lineCount_; }
    Size size() const { return size_; }
    // Where an attachment's picture stands, relative to the text's top left.
    Rect attachmentRect(const Attachment& attachment) const;
    // The line's height at the end of the text, at the x where a caret
    // there stands.
    Rect caretRectAtEnd() const;

private:
    PangoLayout* layout_;
    std::vector<Attachment> attachments_;
    int lineCount_ = 0;
    Size size_;
};

namespace TextEngine {

// Text laid out to be drawn on `target`, at its scale. It is kept for the
// next frames, which draw the same texts again.
std::shared_ptr<const ShapedText> shape(const AttributedString& text, const TextLayoutOptions& options, cairo_t* target);
// What `text` takes laid out with `options` (cached; never ellipsized): the
// widest of its first `numberOfLines` lines and their height.
Size measure(const AttributedString& text, const TextLayoutOptions& options);
// The lines `text` breaks into.
std::vector<std::string> lines(const AttributedString& text, const TextLayoutOptions& options);
// The face's line height per point of size.
double lineHeightPerPoint();
// How many texts have been measured since the program started, whether the
// cache answered or not: what a screen that measures again and again shows
// in.
std::uint64_t measureCount();

}

}
