#include "platform/ui/Canvas.h"

#include "platform/foundation/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextEngine.h"

#include "platform/ui/DrawingLibrary.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

namespace platform {

namespace {

void setSource(cairo_t* cr, Color color) { drawing::cairo().set_source_rgba(cr, color.red, color.green, color.blue, color.alpha); }

void roundedRectPath(cairo_t* cr, Rect rect, double radius)
{
    radius = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    if (radius <= 0) {
        drawing::cairo().rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    double left = rect.minX(), top = rect.minY(), right = rect.maxX(), bottom = rect.maxY();
    drawing::cairo().new_sub_path(cr);
    drawing::cairo().arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
    drawing::cairo().arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
    drawing::cairo().arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    drawing::cairo().arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    drawing::cairo().close_path(cr);
}

// Pictures turned into Cairo surfaces, kept for the next frames: a list
// scrolled past the same banner converts it once. A few dozen at most. An
// entry watches its picture weakly: once the picture is gone its address may
// be another picture's, so a gone entry is dropped, never matched. Pictures
// never change their pixels after they are made.
struct PictureCache {
    struct Entry {
        std::weak_ptr<Image> image;
        const Image* address;
        cairo_surface_t* surface;
    };
    std::deque<Entry> entries;
    static constexpr std::size_t kLimit = 48;

    ~PictureCache()
    {
        for (auto& entry : entries)
            drawing::cairo().surface_destroy(entry.surface);
    }

    static cairo_surface_t* convert(const Image& image)
    {
        int width = image.pixelWidth(), height = image.pixelHeight();
        auto* surface = drawing::cairo().image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        drawing::cairo().surface_flush(surface);
        auto* data = drawing::cairo().image_surface_get_data(surface);
        int stride = drawing::cairo().image_surface_get_stride(surface);
        const auto& rgba = image.rgba();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                std::uint32_t a = p[3];
                auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
            }
        }
        drawing::cairo().surface_mark_dirty(surface);
        return surface;
    }

    cairo_surface_t* surfaceFor(const std::shared_ptr<Image>& image)
    {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->image.expired()) {
                drawing::cairo().surface_destroy(it->surface);
                it = entries.erase(it);
                continue;
            }
            if (it->address == image.get())
                return it->surface;
            ++it;
        }
        if (entries.size() >= kLimit) {
            drawing::cairo().surface_destroy(entries.front().surface);
            entries.pop_front();
        }
        entries.push_back({ image, image.get(), convert(*image) });
        return entries.back().surface;
    }
};

}

Canvas::Canvas(Size size, double scale)
    : size_(size)
    , scale_(scale)
{
    int width = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    surface_ = drawing::cairo().image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = drawing::cairo().create(surface_);
    drawing::cairo().scale(cr_, scale, scale);
}

Canvas::~Canvas()
{
    drawing::cairo().destroy(cr_);
    drawing::cairo().surface_destroy(surface_);
}

int Canvas::pixelWidth() const { return drawing::cairo().image_surface_get_width(surface_); }
int Canvas::pixelHeight() const { return drawing::cairo().image_surface_get_height(surface_); }
const unsigned char* Canvas::pixels() const
{
    drawing::cairo().surface_flush(surface_);
    return drawing::cairo().image_surface_get_data(surface_);
}
int Canvas::stride() const { return drawing::cairo().image_surface_get_stride(surface_); }

Color Canvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    auto* row = pixels() + static_cast<std::size_t>(y) * stride();
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
    double a = (value >> 24) & 0xff;
    if (a == 0)
        return Color::clear();
    auto un = [a](std::uint32_t c) { return std::min(1.0, c / a); };
    return { un((value >> 16) & 0xff), un((value >> 8) & 0xff), un(value & 0xff), a / 255 };
}

namespace {

// A screenshot is written after every command of a script that asks for
// them: zlib's fastest level on rows filtered by their left neighbour keeps
// that a fraction of the default level's time, and a screen of flat colours
// compresses well at it still.
constexpr int kPNGCompressionLevel = 1;

// One row of Cairo's premultiplied native-endian ARGB as straight RGBA, or
// as RGB when the picture is opaque.
void unpremultiplyRow(const unsigned char* source, int width, bool opaque, unsigned char* out)
{
    auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
    for (int x = 0; x < width; ++x) {
        std::uint32_t value = pixels[x];
        if (opaque) {
            out[3 * x] = static_cast<unsigned char>(value >> 16);
            out[3 * x + 1] = static_cast<unsigned char>(value >> 8);
            out[3 * x + 2] = static_cast<unsigned char>(value);
            continue;
        }
        std::uint32_t a = value >> 24;
        auto un = [a](std::uint32_t c) { return static_cast<unsigned char>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a)); };
        out[4 * x] = un((value >> 16) & 0xff);
        out[4 * x + 1] = un((value >> 8) & 0xff);
        out[4 * x + 2] = un(value & 0xff);
        out[4 * x + 3] = static_cast<unsigned char>(a);
    }
}

bool isOpaque(const unsigned char* data, int stride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((pixels[x] >> 24) != 0xff)
                return false;
        }
    }
    return true;
}

bool writeRows(std::FILE* file, const unsigned char* data, int stride, int width, int height, std::vector<unsigned char>& row)
{
    // A screen is opaque (the window is black behind every view): three
    // bytes a pixel instead of four is a quarter less to compress.
    bool opaque = isOpaque(data, stride, width, height);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kPNGCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        unpremultiplyRow(data + static_cast<std::size_t>(y) * stride, width, opaque, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}

bool Canvas::writePNG(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::vector<unsigned char> row(static_cast<std::size_t>(pixelWidth()) * 4);
    bool written = writeRows(file, pixels(), stride(), pixelWidth(), pixelHeight(), row);
    return std::fclose(file) == 0 && written;
}

void Canvas::clear()
{
    drawing::cairo().identity_matrix(cr_);
    drawing::cairo().reset_clip(cr_);
    drawing::cairo().save(cr_);
    drawing::cairo().set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    drawing::cairo().paint(cr_);
    drawing::cairo().restore(cr_);
    drawing::cairo().scale(cr_, scale_, scale_);
}

void Canvas::save() { drawing::cairo().save(cr_); }
void Canvas::restore() { drawing::cairo().restore(cr_); }
void Canvas::translate(double dx, double dy) { drawing::cairo().translate(cr_, dx, dy); }

void Canvas::clip(Rect rect, double radius)
{
    roundedRectPath(cr_, rect, radius);
    drawing::cairo().clip(cr_);
}

Rect Canvas::clipBounds() const
{
    double x1, y1, x2, y2;
    drawing::cairo().clip_extents(cr_, &x1, &y1, &x2, &y2);
    return { x1, y1, x2 - x1, y2 - y1 };
}

Color Canvas::colorBeneath(Rect rect) const
{
    // The renderer only moves and scales: the rectangle's corners in pixels.
    cairo_matrix_t matrix;
    drawing::cairo().get_matrix(cr_, &matrix);
    int x0 = std::max(0, static_cast<int>(std::floor(matrix.xx * rect.minX() + matrix.x0)));
    int x1 = std::min(pixelWidth(), static_cast<int>(std::ceil(matrix.xx * rect.maxX() + matrix.x0)));
    int y0 = std::max(0, static_cast<int>(std::floor(matrix.yy * rect.minY() + matrix.y0)));
    int y1 = std::min(pixelHeight(), static_cast<int>(std::ceil(matrix.yy * rect.maxY() + matrix.y0)));
    if (x0 >= x1 || y0 >= y1)
        return Color::black();
    // Premultiplied channels are the colour over black.
    double red = 0, green = 0, blue = 0;
    const unsigned char* data = pixels();
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride());
        for (int x = x0; x < x1; ++x) {
            red += (row[x] >> 16) & 0xff;
            green += (row[x] >> 8) & 0xff;
            blue += row[x] & 0xff;
        }
    }
    double count = 255.0 * (x1 - x0) * (y1 - y0);
    return { red / count, green / count, blue / count, 1 };
}

void Canvas::beginLayer() { drawing::cairo().push_group(cr_); }

void Canvas::endLayer(double alpha)
{
    drawing::cairo().pop_group_to_source(cr_);
    drawing::cairo().paint_with_alpha(cr_, alpha);
}

void Canvas::fillRect(Rect rect, Color color, double radius)
{
    if (color.isClear() || rect.isEmpty())
        return;
    roundedRectPath(cr_, rect, radius);
    setSource(cr_, color);
    drawing::cairo().fill(cr_);
}

void Canvas::strokeRect(Rect rect, Color color, double width, double radius)
{
    if (color.isClear() || width <= 0 || rect.isEmpty())
        return;
    // The border lies inside the bounds, as a layer's border does.
    Rect inset { rect.x() + width / 2, rect.y() + width / 2, rect.width() - width, rect.height() - width };
    roundedRectPath(cr_, inset, std::max(0.0, radius - width / 2));
    setSource(cr_, color);
    drawing::cairo().set_line_width(cr_, width);
    drawing::cairo().stroke(cr_);
}

namespace {

// The ellipse inside `rect` as the current path; the scaling stays out of
// the line width the path is later stroked with.
void addEllipsePath(cairo_t* cr, Rect rect)
{
    drawing::cairo().save(cr);
    drawing::cairo().translate(cr, rect.midX(), rect.midY());
    drawing::cairo().scale(cr, rect.width() / 2, rect.height() / 2);
    drawing::cairo().arc(cr, 0, 0, 1, 0, 2 * M_PI);
    drawing::cairo().restore(cr);
}

}

void Canvas::fillEllipse(Rect rect, Color color)
{
    if (color.isClear() || rect.isEmpty())
        return;
    addEllipsePath(cr_, rect);
    setSource(cr_, color);
    drawing::cairo().fill(cr_);
}

void Canvas::strokeEllipse(Rect rect, Color color, double width)
{
    if (color.isClear() || rect.isEmpty())
        return;
    addEllipsePath(cr_, rect);
    setSource(cr_, color);
    drawing::cairo().set_line_width(cr_, width);
    drawing::cairo().stroke(cr_);
}

void Canvas::strokeLine(std::initializer_list<Point> points, Color color, double width)
{
    if (points.size() < 2 || color.isClear())
        return;
    bool first = true;
    for (auto& point : points) {
        if (first)
            drawing::cairo().move_to(cr_, point.x, point.y);
        else
            drawing::cairo().line_to(cr_, point.x, point.y);
        first = false;
    }
    setSource(cr_, color);
    drawing::cairo().set_line_width(cr_, width);
    drawing::cairo().set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    drawing::cairo().set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    drawing::cairo().stroke(cr_);
}

void Canvas::drawText(const std::string& text, Font font, Color color, Rect box, TextStyle style)
{
    if (text.empty() || color.isClear())
        return;
    AttributedString runs(text, font, color);
    drawText(runs, box, style);
}

namespace {

// A box sized to its text holds it whole: the widths were measured with the
// very layout that draws them, so only rounding of the box's edges is
// forgiven.
constexpr double kRoundingSlack = 0.5;

}

struct Canvas::PlacedText {
    std::shared_ptr<const ShapedText> shaped;
    Point origin;
    // What of it shows; empty: all of it.
    Rect shown;
};

Canvas::PlacedText Canvas::placeText(const AttributedString& text, Rect box, TextStyle style)
{
    double largest = 0;
    for (auto& run : text.runs())
        largest = std::max(largest, run.isAttachment() ? 0.0 : run.font.size);
    double lineStep = Font::system(largest > 0 ? largest : Font().size).lineHeight();
    bool truncates = style.lineBreak == LineBreakMode::TruncatingTail || style.lineBreak == LineBreakMode::TruncatingHead
        || style.lineBreak == LineBreakMode::TruncatingMiddle;
    // A label shows the lines its box holds (the last one ellipsized when it
    // truncates), up to its number of lines; at least one, however low the
    // box. A text view shows every line, as far as it reaches.
    int lines = style.numberOfLines;
    if (style.centreVertically) {
        int fitting = std::max(1, static_cast<int>(std::floor(box.height() / lineStep + 0.05)));
        lines = lines > 0 ? std::min(lines, fitting) : fitting;
    }
    bool oneUnwrappedLine = lines == 1 && !truncates;

    TextLayoutOptions options;
    options.maxWidth = oneUnwrappedLine ? 0 : box.width() + kRoundingSlack;
    options.numberOfLines = lines;
    options.lineBreak = style.lineBreak;
    options.alignment = style.alignment;
    options.ellipsize = truncates;
    PlacedText placed;
    placed.shaped = TextEngine::shape(text, options, cr_);
    Size size = placed.shaped->size();

    double x = box.x();
    if (oneUnwrappedLine) {
        if (style.alignment == TextAlignment::Center)
            x += (box.width() - size.width) / 2;
        else if (style.alignment == TextAlignment::Right)
            x += box.width() - size.width;
    } else if (style.alignment == TextAlignment::Center) {
        x -= kRoundingSlack / 2;
    } else if (style.alignment == TextAlignment::Right) {
        x -= kRoundingSlack;
    }
    // A label centres its lines in its box, also when they are taller than
    // it, and does not clip them; a text view starts at its top and shows
    // only what lies inside it.
    double y = style.centreVertically ? box.y() + (box.height() - size.height) / 2 : box.y();
    placed.origin = { x, y };
    // A line that neither wraps nor truncates is cut at the box's sides;
    // lines past a label's limit do not show.
    if (!style.centreVertically)
        placed.shown = box;
    else if (oneUnwrappedLine)
        placed.shown = { box.x(), std::min(y, box.y()), box.width(), std::max(size.height, box.height()) };
    else if (placed.shaped->cutShort())
        placed.shown = { box.x() - kRoundingSlack, y, box.width() + 2 * kRoundingSlack, size.height };
    return placed;
}

void Canvas::drawText(const AttributedString& text, Rect box, TextStyle style)
{
    if (text.runs().empty() || box.width() <= 0)
        return;
    auto placed = placeText(text, box, style);
    drawing::cairo().save(cr_);
    if (!placed.shown.isEmpty()) {
        drawing::cairo().rectangle(cr_, placed.shown.x(), placed.shown.y(), placed.shown.width(), placed.shown.height());
        drawing::cairo().clip(cr_);
    }
    drawing::cairo().move_to(cr_, placed.origin.x, placed.origin.y);
    placed.shaped->show(cr_);
    for (auto& attachment : placed.shaped->attachments()) {
        Rect where = placed.shaped->attachmentRect(attachment);
        if (attachment.image)
            drawImage(attachment.image, { where.x() + placed.origin.x, where.y() + placed.origin.y, where.width(), where.height() });
    }
    drawing::cairo().restore(cr_);
}

void Canvas::drawCaret(const AttributedString& text, Font font, Rect box, TextStyle style, Color color)
{
    if (box.width() <= 0)
        return;
    // An empty text puts the caret where its first character would stand.
    static const std::string kZeroWidthSpace = "\xE2\x80\x8B";
    auto placed = text.isEmpty() ? placeText(AttributedString(kZeroWidthSpace, font), box, style) : placeText(text, box, style);
    Rect line = placed.shaped->caretRectAtEnd();
    double x = std::clamp(placed.origin.x + line.x(), box.x(), box.maxX() - 1);
    double inset = line.height() * 0.1;
    fillRect({ x, placed.origin.y + line.y() + inset, 2, line.height() - 2 * inset }, color);
}

namespace {

constexpr Color kPlaceholderTile = Color::rgb(212, 218, 226);
constexpr Color kPlaceholderName = Color::rgb(80, 88, 100);
// Under light type: dark enough for white text, still a tile.
constexpr Color kPlaceholderTileUnderLightText = Color::rgb(104, 118, 140);
constexpr Color kPlaceholderNameUnderLightText = Color::rgb(214, 220, 230);
// A disabled button's tiles: paler than an enabled one's, as the phone draws
// a disabled button's pictures lighter, yet still a ground for its title.
constexpr Color kPlaceholderTileDisabled = Color::rgb(232, 235, 240);
constexpr Color kPlaceholderTileUnderLightTextDisabled = Color::rgb(128, 140, 158);

}

bool Canvas::isLightText(Color color)
{
    double luminance = 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
    return color.alpha > 0.3 && luminance > 0.6;
}

Canvas::PlaceholderLook Canvas::lookUnder(Color textColor, bool named, bool disabled)
{
    if (isLightText(textColor))
        return { named, disabled ? kPlaceholderTileUnderLightTextDisabled : kPlaceholderTileUnderLightText, kPlaceholderNameUnderLightText };
    return { named, disabled ? kPlaceholderTileDisabled : kPlaceholderTile, kPlaceholderName };
}

void Canvas::drawImage(const std::shared_ptr<Image>& picture, Rect box, ContentMode mode)
{
    drawImageIn(picture, box, mode, { true, kPlaceholderTile, kPlaceholderName });
}

void Canvas::drawImageUnderTitle(const std::shared_ptr<Image>& picture, Rect box, Color titleColor, bool disabled)
{
    drawImageIn(picture, box, ContentMode::ScaleToFill, lookUnder(titleColor, false, disabled));
}

void Canvas::drawImageUnderText(const std::shared_ptr<Image>& picture, Rect box, ContentMode mode, Color textColor)
{
    drawImageIn(picture, box, mode, lookUnder(textColor, true));
}

void Canvas::drawImageIn(const std::shared_ptr<Image>& picture, Rect box, ContentMode mode, const PlaceholderLook& look)
{
    if (!picture)
        return;
    const Image& image = *picture;
    Size size = image.size();
    if (box.isEmpty() || size.width <= 0 || size.height <= 0)
        return;
    Rect target = box;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        double sx = box.width() / size.width, sy = box.height() / size.height;
        double factor = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = size.width * factor, h = size.height * factor;
        target = { box.midX() - w / 2, box.midY() - h / 2, w, h };
        break;
    }
    default: {
        double x = box.midX() - size.width / 2, y = box.midY() - size.height / 2;
        if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft)
            x = box.x();
        if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
            x = box.maxX() - size.width;
        if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight)
            y = box.y();
        if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
            y = box.maxY() - size.height;
        target = { x, y, size.width, size.height };
        break;
    }
    }
    if (image.isAsset())
        drawAssetPlaceholder(image, target, look);
    else
        drawPicture(picture, target);
}

void Canvas::drawPicture(const std::shared_ptr<Image>& picture, Rect box)
{
    const Image& image = *picture;
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || image.rgba().size() < std::size_t(image.pixelWidth()) * image.pixelHeight() * 4)
        return;
    static PictureCache cache;
    auto* surface = cache.surfaceFor(picture);
    drawing::cairo().save(cr_);
    drawing::cairo().rectangle(cr_, box.x(), box.y(), box.width(), box.height());
    drawing::cairo().clip(cr_);
    drawing::cairo().translate(cr_, box.x(), box.y());
    drawing::cairo().scale(cr_, box.width() / image.pixelWidth(), box.height() / image.pixelHeight());
    drawing::cairo().set_source_surface(cr_, surface, 0, 0);
    drawing::cairo().pattern_set_filter(drawing::cairo().get_source(cr_), CAIRO_FILTER_GOOD);
    // The edge pixels reach the edge of the box, not fade into it.
    drawing::cairo().pattern_set_extend(drawing::cairo().get_source(cr_), CAIRO_EXTEND_PAD);
    drawing::cairo().paint(cr_);
    drawing::cairo().restore(cr_);
}

void Canvas::drawAssetPlaceholder(const Image& image, Rect box, const PlaceholderLook& look)
{
    // Only the asset's name and size are known: a neutral tile of that size
    // that says which picture stands there (unless a title stands on it).
    fillRect(box, look.tile);
    strokeRect(box, Color::rgb(150, 158, 170), 0.5);
    if (!look.named || box.width() < 12 || box.height() < 7)
        return;
    TextStyle style;
    Font font = Font::system(std::min(7.0, box.height() * 0.8));
    if (box.width() >= 60 && box.height() >= 24) {
        // A large picture (a background, a banner) keeps its name in its
        // corner, out of the way of what is drawn over it.
        drawText(image.name(), font, look.name, { box.x() + 3, box.y() + 2, box.width() - 6, font.lineHeight() }, style);
        return;
    }
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 0;
    style.lineBreak = LineBreakMode::CharWrap;
    drawText(image.name(), font, look.name, { box.x() + 1, box.y(), box.width() - 2, box.height() }, style);
}

}
