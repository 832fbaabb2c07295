#pragma once
// A picture views draw onto: Cairo underneath, text shaped by Pango (with
// HarfBuzz) in a CJK face. Coordinates are points; the canvas turns them
// into pixels at its scale, so a 320 x 568 screen at scale 2 is a 640 x 1136
// picture. Each view draws in its own coordinates: the renderer moves the
// origin to the view and clips before asking it to draw.
//
// Text is laid out by the same engine that measures it (TextEngine.h) and
// drawn in the box the view was given, wrapped or ellipsized to its width;
// a label's lines stand in the middle of its box, also when they are taller
// than the box.

#include "platform/foundation/Geometry.h"
#include "platform/ui/Fitting.h"
#include "platform/ui/Font.h"

#include <initializer_list>

#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class AttributedString;
class Image;

struct TextStyle {
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 1;
    LineBreakMode lineBreak = LineBreakMode::TruncatingTail;
    // Text that does not fill its box stands in its middle (a label), or at
    // its top (a text view).
    bool centreVertically = true;
};

class Canvas {
public:
    // A transparent picture of `size` points at `scale` pixels per point.
    Canvas(Size size, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixel at (x, y) in pixels, not premultiplied; clear outside.
    Color pixel(int x, int y) const;
    // Cairo's own pixels (ARGB32, premultiplied, native endian), row by row.
    const unsigned char* pixels() const;
    int stride() const;
    // Writes the picture as PNG; false when it cannot.
    bool writePNG(const std::string& path) const;
    // Everything transparent again, the drawing state reset.
    void clear();

    // Drawing state, saved and restored in pairs.
    void save();
    void restore();
    void translate(double dx, double dy);
    // Intersects the clip with `rect` (rounded by `radius`).
    void clip(Rect rect, double radius = 0);
    // The clip in the current coordinates (what can still be seen).
    Rect clipBounds() const;
    // The mean colour of what is drawn so far under `rect`, over the
    // window's black (opaque): the ground a view drawn there stands on.
    // Inside a layer, what lies beneath the layer.
    Color colorBeneath(Rect rect) const;
    // What is drawn between the two calls shows at `alpha` as one layer.
    void beginLayer();
    void endLayer(double alpha);

    void fillRect(Rect rect, Color color, double radius = 0);
    void strokeRect(Rect rect, Color color, double width, double radius = 0);
    void fillEllipse(Rect rect, Color color);
    void strokeEllipse(Rect rect, Color color, double width);
    // A line through the points (a chevron, a tick, a separator).
    void strokeLine(std::initializer_list<Point> points, Color color, double width);

    // Plain text in one font and colour inside `box`.
    void drawText(const std::string& text, Font font, Color color, Rect box, TextStyle style);
    // Text in runs; attachments take their size on the line and show as
    // pictures.
    void drawText(const AttributedString& text, Rect box, TextStyle style);
    // The caret after the end of `text` as drawText would draw it (at its
    // start when it is empty, in `font`).
    void drawCaret(const AttributedString& text, Font font, Rect box, TextStyle style, Color color);

    // A picture in `box` as an image view with `mode` shows it. The bundle's
    // named assets (only their names and sizes are known) show as a neutral
    // placeholder of their size with the name in small type; a resizable
    // picture stretches between its caps.
    void drawImage(const std::shared_ptr<Image>& image, Rect box, ContentMode mode = ContentMode::ScaleToFill);
    // The same for a picture a title is drawn over (a button's background):
    // a placeholder keeps its name to itself and takes a tone that a title
    // in `titleColor` reads on; a paler one for a disabled button, whose
    // title stays readable on it.
    void drawImageUnderTitle(const std::shared_ptr<Image>& image, Rect box, Color titleColor, bool disabled = false);
    // The same for a picture that labels lie over (a header's backdrop): a
    // placeholder keeps its name in its corner and takes the tone that text
    // in `textColor` reads on.
    void drawImageUnderText(const std::shared_ptr<Image>& image, Rect box, ContentMode mode, Color textColor);
    // Whether text in `color` needs a dark ground to be read (white type).
    static bool isLightText(Color color);

private:
    void drawPicture(const std::shared_ptr<Image>& image, Rect box);
    struct PlacedText;
    PlacedText placeText(const AttributedString& text, Rect box, TextStyle style);
    struct PlaceholderLook {
        bool named = true;
        Color tile;
        Color name;
    };
    static PlaceholderLook lookUnder(Color textColor, bool named, bool disabled = false);
    void drawImageIn(const std::shared_ptr<Image>& image, Rect box, ContentMode mode, const PlaceholderLook& look);
    void drawAssetPlaceholder(const Image& image, Rect box, const PlaceholderLook& look);

    Size size_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}
