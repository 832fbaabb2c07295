#include "platform/ui/Canvas.h"

#include "platform/foundation/Image.h"
#include "platform/ui/AttributedString.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

namespace {

// The face every text is set in: a Debian CJK font with Latin letters too.
constexpr const char* kFontFamily = "Noto Sans CJK SC";

void setSource(cairo_t* cr, Color color) { cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha); }

void roundedRectPath(cairo_t* cr, Rect rect, double radius)
{
    radius = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    double left = rect.minX(), top = rect.minY(), right = rect.maxX(), bottom = rect.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

guint16 channel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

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
            cairo_surface_destroy(entry.surface);
    }

    static cairo_surface_t* convert(const Image& image)
    {
        int width = image.pixelWidth(), height = image.pixelHeight();
        auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_surface_flush(surface);
        auto* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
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
        cairo_surface_mark_dirty(surface);
        return surface;
    }

    cairo_surface_t* surfaceFor(const std::shared_ptr<Image>& image)
    {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->image.expired()) {
                cairo_surface_destroy(it->surface);
                it = entries.erase(it);
                continue;
            }
            if (it->address == image.get())
                return it->surface;
            ++it;
        }
        if (entries.size() >= kLimit) {
            cairo_surface_destroy(entries.front().surface);
            entries.pop_front();
        }
        entries.push_back({ image, image.get(), convert(*image) });
        return entries.back().surface;
    }
};

}

struct Canvas::TextEngine {
    PangoLayout* layout = nullptr;
    PangoFontDescription* font = nullptr;
    // The face's line height per point of size, so lines can be spaced at
    // 1.2 times the size, as text is measured.
    double faceLineHeight = 1.45;

    explicit TextEngine(cairo_t* cr)
    {
        layout = pango_cairo_create_layout(cr);
        auto* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        pango_layout_context_changed(layout);
        font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
        pango_font_description_set_absolute_size(font, 100 * PANGO_SCALE);
        auto* metrics = pango_context_get_metrics(pango_layout_get_context(layout), font, nullptr);
        double height = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) / double(PANGO_SCALE);
        pango_font_metrics_unref(metrics);
        if (height > 0)
            faceLineHeight = height / 100;
    }
    ~TextEngine()
    {
        pango_font_description_free(font);
        g_object_unref(layout);
    }

    void setFont(Font f)
    {
        pango_font_description_set_absolute_size(font, std::max(1.0, f.size) * PANGO_SCALE);
        pango_font_description_set_weight(font, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
    }
};

Canvas::Canvas(Size size, double scale)
    : size_(size)
    , scale_(scale)
{
    int width = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
    text_ = std::make_unique<TextEngine>(cr_);
}

Canvas::~Canvas()
{
    text_.reset();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

int Canvas::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Canvas::pixelHeight() const { return cairo_image_surface_get_height(surface_); }
const unsigned char* Canvas::pixels() const
{
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}
int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }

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

bool Canvas::writePNG(const std::string& path) const
{
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Canvas::clear()
{
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_scale(cr_, scale_, scale_);
}

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }
void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }

void Canvas::clip(Rect rect, double radius)
{
    roundedRectPath(cr_, rect, radius);
    cairo_clip(cr_);
}

Rect Canvas::clipBounds() const
{
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return { x1, y1, x2 - x1, y2 - y1 };
}

void Canvas::beginLayer() { cairo_push_group(cr_); }

void Canvas::endLayer(double alpha)
{
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

void Canvas::fillRect(Rect rect, Color color, double radius)
{
    if (color.isClear() || rect.isEmpty())
        return;
    roundedRectPath(cr_, rect, radius);
    setSource(cr_, color);
    cairo_fill(cr_);
}

void Canvas::strokeRect(Rect rect, Color color, double width, double radius)
{
    if (color.isClear() || width <= 0 || rect.isEmpty())
        return;
    // The border lies inside the bounds, as a layer's border does.
    Rect inset { rect.x() + width / 2, rect.y() + width / 2, rect.width() - width, rect.height() - width };
    roundedRectPath(cr_, inset, std::max(0.0, radius - width / 2));
    setSource(cr_, color);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

namespace {

// The ellipse inside `rect` as the current path; the scaling stays out of
// the line width the path is later stroked with.
void addEllipsePath(cairo_t* cr, Rect rect)
{
    cairo_save(cr);
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

}

void Canvas::fillEllipse(Rect rect, Color color)
{
    if (color.isClear() || rect.isEmpty())
        return;
    addEllipsePath(cr_, rect);
    setSource(cr_, color);
    cairo_fill(cr_);
}

void Canvas::strokeEllipse(Rect rect, Color color, double width)
{
    if (color.isClear() || rect.isEmpty())
        return;
    addEllipsePath(cr_, rect);
    setSource(cr_, color);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Canvas::strokeLine(std::initializer_list<Point> points, Color color, double width)
{
    if (points.size() < 2 || color.isClear())
        return;
    bool first = true;
    for (auto& point : points) {
        if (first)
            cairo_move_to(cr_, point.x, point.y);
        else
            cairo_line_to(cr_, point.x, point.y);
        first = false;
    }
    setSource(cr_, color);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

namespace {

struct Attachment {
    int index;
    Size size;
    std::shared_ptr<Image> image;
};

}

void Canvas::drawText(const std::string& text, Font font, Color color, Rect box, TextStyle style)
{
    if (text.empty() || color.isClear())
        return;
    AttributedString runs(text, font, color);
    drawText(runs, box, style);
}

void Canvas::drawText(const AttributedString& text, Rect box, TextStyle style)
{
    if (text.runs().empty() || box.isEmpty())
        return;
    auto* layout = text_->layout;
    std::string joined;
    auto* attributes = pango_attr_list_new();
    std::vector<Attachment> attachments;
    double largest = 0;
    for (auto& run : text.runs()) {
        auto start = static_cast<guint>(joined.size());
        if (run.isAttachment()) {
            Size size = run.attachmentSize;
            auto image = run.attachment;
            if (run.attachmentObject) {
                size = run.attachmentObject->bounds.size;
                if (!image)
                    image = run.attachmentObject->image;
            }
            joined += "\xEF\xBF\xBC"; // U+FFFC, the object replacement character
            PangoRectangle logical { 0, static_cast<int>(-size.height * PANGO_SCALE), static_cast<int>(size.width * PANGO_SCALE),
                static_cast<int>(size.height * PANGO_SCALE) };
            auto* shape = pango_attr_shape_new(&logical, &logical);
            shape->start_index = start;
            shape->end_index = static_cast<guint>(joined.size());
            pango_attr_list_insert(attributes, shape);
            attachments.push_back({ static_cast<int>(start), size, image });
            largest = std::max(largest, size.height / 1.2);
            continue;
        }
        joined += run.text;
        auto end = static_cast<guint>(joined.size());
        largest = std::max(largest, run.font.size);
        auto add = [&](PangoAttribute* attribute) {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        };
        add(pango_attr_size_new_absolute(static_cast<int>(std::max(1.0, run.font.size) * PANGO_SCALE)));
        add(pango_attr_weight_new(run.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
        add(pango_attr_foreground_new(channel(run.color.red), channel(run.color.green), channel(run.color.blue)));
        add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color.alpha))));
    }
    // Words broken across lines get no hyphen, as the phone's labels.
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (largest <= 0)
        largest = 17;
    text_->setFont(Font::system(largest));
    pango_layout_set_text(layout, joined.c_str(), static_cast<int>(joined.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    // Lines follow one another at 1.2 times the size, as they are measured.
    pango_layout_set_line_spacing(layout, static_cast<float>(1.2 / text_->faceLineHeight));
    double lineStep = largest * 1.2;
    int fitting = std::max(1, static_cast<int>(std::floor(box.height() / lineStep + 0.05)));
    int lines = style.numberOfLines > 0 ? style.numberOfLines : fitting;
    bool truncates = style.lineBreak == LineBreakMode::TruncatingTail || style.lineBreak == LineBreakMode::TruncatingHead
        || style.lineBreak == LineBreakMode::TruncatingMiddle;
    bool oneUnwrappedLine = lines == 1 && !truncates;
    pango_layout_set_width(layout, oneUnwrappedLine ? -1 : static_cast<int>(box.width() * PANGO_SCALE));
    pango_layout_set_wrap(layout, style.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    if (style.lineBreak == LineBreakMode::TruncatingTail)
        ellipsize = PANGO_ELLIPSIZE_END;
    else if (style.lineBreak == LineBreakMode::TruncatingHead)
        ellipsize = PANGO_ELLIPSIZE_START;
    else if (style.lineBreak == LineBreakMode::TruncatingMiddle)
        ellipsize = PANGO_ELLIPSIZE_MIDDLE;
    pango_layout_set_ellipsize(layout, ellipsize);
    pango_layout_set_height(layout, truncates ? -lines : -1);
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (style.alignment == TextAlignment::Center)
        alignment = PANGO_ALIGN_CENTER;
    else if (style.alignment == TextAlignment::Right)
        alignment = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, alignment);

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double textWidth = logical.width / double(PANGO_SCALE);
    double textHeight = logical.height / double(PANGO_SCALE);
    int laidLines = pango_layout_get_line_count(layout);
    double x = box.x();
    if (oneUnwrappedLine) {
        if (style.alignment == TextAlignment::Center)
            x += (box.width() - textWidth) / 2;
        else if (style.alignment == TextAlignment::Right)
            x += box.width() - textWidth;
    }
    // The face's first line is taller than a measured line; its extra room
    // is shared above and below, so the glyphs sit where measuring put them.
    double firstLineExtra = largest * (text_->faceLineHeight - 1.2);
    double y = box.y() - firstLineExtra / 2;
    double measuredHeight = std::min(laidLines, lines) * lineStep;
    if (style.centreVertically && measuredHeight <= box.height() + 0.5)
        y = box.y() + (box.height() - textHeight) / 2;

    cairo_save(cr_);
    cairo_rectangle(cr_, box.x(), box.y(), box.width(), box.height());
    cairo_clip(cr_);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    for (auto& attachment : attachments) {
        PangoRectangle at;
        pango_layout_index_to_pos(layout, attachment.index, &at);
        Rect where { x + at.x / double(PANGO_SCALE), y + (at.y + at.height) / double(PANGO_SCALE) - attachment.size.height,
            attachment.size.width, attachment.size.height };
        if (attachment.image)
            drawImage(attachment.image, where);
    }
    cairo_restore(cr_);
}

void Canvas::drawImage(const std::shared_ptr<Image>& picture, Rect box, ContentMode mode)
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
        drawAssetPlaceholder(image, target);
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
    cairo_save(cr_);
    cairo_rectangle(cr_, box.x(), box.y(), box.width(), box.height());
    cairo_clip(cr_);
    cairo_translate(cr_, box.x(), box.y());
    cairo_scale(cr_, box.width() / image.pixelWidth(), box.height() / image.pixelHeight());
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // The edge pixels reach the edge of the box, not fade into it.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::drawAssetPlaceholder(const Image& image, Rect box)
{
    // Only the asset's name and size are known: a neutral tile of that size
    // that says which picture stands there.
    fillRect(box, Color::rgb(212, 218, 226));
    strokeRect(box, Color::rgb(150, 158, 170), 0.5);
    if (box.width() < 12 || box.height() < 7)
        return;
    TextStyle style;
    Font font = Font::system(std::min(7.0, box.height() * 0.8));
    if (box.width() >= 60 && box.height() >= 24) {
        // A large picture (a background, a banner) keeps its name in its
        // corner, out of the way of what is drawn over it.
        drawText(image.name(), font, Color::rgb(80, 88, 100), { box.x() + 3, box.y() + 2, box.width() - 6, font.lineHeight() }, style);
        return;
    }
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 0;
    style.lineBreak = LineBreakMode::CharWrap;
    drawText(image.name(), font, Color::rgb(80, 88, 100), { box.x() + 1, box.y(), box.width() - 2, box.height() }, style);
}

}
