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
// Measuring is cached for the run: a screen measures the same few texts
// every time it lays out. The engine's libraries are a module of their own
// (TextServices.h), opened at the first text that must be laid out; a label
// of one line is as high as the face's line height, which the app knows
// without it, so a launch opens none of it.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Text laid out once, for drawing (by the text module, see TextServices.h).
class ShapedText {
public:
    struct Attachment {
        int byteIndex;
        Size size;
        std::shared_ptr<Image> image;
    };

    virtual ~ShapedText() = default;

    virtual const std::vector<Attachment>& attachments() const = 0;
    // The lines laid out (after any limit), and what they take.
    virtual int lineCount() const = 0;
    virtual Size size() const = 0;
    // Whether the text runs on past the lines laid out (a label's limit).
    virtual bool cutShort() const = 0;
    // Where an attachment's picture stands, relative to the text's top left.
    virtual Rect attachmentRect(const Attachment& attachment) const = 0;
    // The line's height at the end of the text, at the x where a caret
    // there stands.
    virtual Rect caretRectAtEnd() const = 0;
    // Draws the text with its top left at `target`'s current point.
    virtual void show(cairo_t* target) const = 0;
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
// The face's line height per point of size, by which every line is laid
// out: Noto Sans CJK's ascent and descent (1.160 and 0.288 of its em), as
// the engine reads them from the face (HarfBuzz's extents at 100 points in
// Pango's units, 148,275 / 102,400). A test checks it against the face.
inline constexpr double kLineHeightPerPoint = 1.447998046875;
// The pinned face's own line height per point, read by the engine (which
// this opens).
double faceLineHeightPerPoint();
// How many texts have been measured since the program started, whether the
// cache answered or not: what a screen that measures again and again shows
// in.
std::uint64_t measureCount();

}

}
