// libcarapp-text.so: the text engine, Pango (with HarfBuzz) over FreeType and
// fontconfig, and Cairo, which draws the text and the screens; opened the
// first time a text is measured, laid out or drawn (see
// platform/ui/TextServices.h and DrawingLibrary.h).

#include "platform/ui/TextServices.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextKey.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// The face every text is set in, and the one that draws emoji.
constexpr const char* kFontFamily = "Noto Sans CJK SC";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// Texts kept for drawing: a few screens' worth.
constexpr std::size_t kDrawnCacheLimit = 1024;

// The face sets the bullet and the middle dot a full em wide; a password's
// dots and an ellipsis of dots take its proportional widths, half that, as a
// phone's face spaces them. Each stretch of dots from `from` on gets them.
void narrowDots(const std::string& text, std::size_t from, PangoAttrList* attributes)
{
    auto dotAt = [&](std::size_t at) -> std::size_t {
        if (text.compare(at, 3, "\xE2\x80\xA2") == 0)
            return 3;
        return text.compare(at, 2, "\xC2\xB7") == 0 ? 2 : 0;
    };
    for (std::size_t at = from; at < text.size();) {
        std::size_t end = at;
        while (std::size_t length = dotAt(end))
            end += length;
        if (end == at) {
            ++at;
            continue;
        }
        auto* feature = pango_attr_font_features_new("palt");
        feature->start_index = static_cast<guint>(at);
        feature->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, feature);
        at = end;
    }
}

guint16 channel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// Where the set-up's packages put the faces (fonts-noto-cjk,
// fonts-noto-color-emoji).
constexpr const char* kFontFolders[] = { "/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/noto" };

// The machine's font caches, so that the faces' folders are read from their
// cache and not scanned (a CJK face takes a tenth of a second to scan);
// outlines never hinted, so that text measures the same through FreeType
// alone as drawn through Cairo; the emoji face's pictures are scaled to the
// size asked for, as the machine's own configuration does.
constexpr const char* kConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern">
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>)";

// Of the faces in the folders only the two families are taken: a text's
// fonts are sorted against every face held (on the first text, the font
// map's thread merging each face's characters), and the other regions' and
// the serif faces, with the same characters, would only be passed over.
std::string onlyTheFamilies()
{
    std::string accepted;
    for (const char* family : { kFontFamily, kEmojiFamily })
        accepted += std::string("<pattern><patelt name=\"family\"><string>") + family + "</string></patelt></pattern>";
    return "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont><pattern></pattern></rejectfont><acceptfont>" + accepted
        + "</acceptfont></selectfont></fontconfig>";
}

bool holdsFamily(FcConfig* config, const char* family)
{
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (name && std::string_view(reinterpret_cast<const char*>(name)) == family)
                return true;
        }
    }
    return false;
}

// The folders that hold `family` as the machine's own configuration finds
// it, wherever a machine keeps it.
std::set<std::string> foldersHolding(const char* family)
{
    std::set<std::string> folders;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
            folders.insert(std::filesystem::path(reinterpret_cast<const char*>(file)).parent_path().string());
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return folders;
}

// A fontconfig set of the pinned faces' folders alone. Null when the text
// face is not installed: then the machine's fonts stand in, so that text
// still shows.
FcConfig* pinnedFonts()
{
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcFalse);
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(onlyTheFamilies().c_str()), FcFalse);
    for (const char* folder : kFontFolders) {
        if (std::filesystem::is_directory(folder))
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder));
    }
    for (const char* family : { kFontFamily, kEmojiFamily }) {
        if (holdsFamily(config, family))
            continue;
        for (auto& folder : foldersHolding(family))
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    }
    if (!holdsFamily(config, kFontFamily)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// Text is measured through FreeType (Pango's FT2 font map), which needs no
// drawing library, and drawn through Cairo's font map over the same fonts,
// made the first time a text is drawn: both lay a text out alike (unhinted
// outlines, unrounded positions).
struct Engine {
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    // Text to be drawn is shaped for the picture's scale, so that glyphs
    // that are pictures (emoji) are scaled as outlines are; with positions
    // unhinted and unrounded it lays out as measured.
    PangoFontMap* drawingFontMap = nullptr;
    PangoContext* drawingContext = nullptr;
    PangoFontDescription* font = nullptr;
    // Texts shaped for drawing, kept while the drawing context stays at the
    // scale it was set to.
    std::unordered_map<std::string, std::shared_ptr<const ShapedText>> drawn;
    std::array<double, 4> drawnScale {};

    Engine()
    {
        // The pinned set becomes the process's own fontconfig set before
        // the font map is made: the font map otherwise loads the machine's
        // whole configuration and font caches on a thread of its own, and
        // waits for it before its first text, only to have them replaced.
        config = pinnedFonts();
        if (config)
            FcConfigSetCurrent(config);
        fontMap = pango_ft2_font_map_new();
        if (config)
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        context = pango_font_map_create_context(fontMap);
        // Unrounded positions: a text is as wide in points at any scale.
        pango_context_set_round_glyph_positions(context, FALSE);
        font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
    }

    PangoContext* drawing()
    {
        if (drawingContext)
            return drawingContext;
        drawingFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (!drawingFontMap)
            drawingFontMap = pango_cairo_font_map_new();
        if (config && PANGO_IS_FC_FONT_MAP(drawingFontMap))
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(drawingFontMap), config);
        auto* made = pango_font_map_create_context(drawingFontMap);
        // Unhinted outlines at unrounded positions: a text is as wide in
        // points at any scale, and as wide as it was measured.
        auto* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(made, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(made, FALSE);
        return drawingContext = made;
    }

    // The face's own line (ascent and descent) per point of size.
    // The face's own line (ascent and descent) per point of size: what a
    // line of it lays out as, read from the face without shaping a text
    // (which would make HarfBuzz plan its shaping first, the better part
    // of a launch's text work).
    double faceLineHeight()
    {
        constexpr double kSize = 100;
        pango_font_description_set_absolute_size(font, kSize * PANGO_SCALE);
        double height = 0;
        if (PangoFont* loaded = pango_font_map_load_font(fontMap, context, font)) {
            hb_font_extents_t extents {};
            hb_font_get_h_extents(pango_font_get_hb_font(loaded), &extents);
            height = (extents.ascender - extents.descender) / double(PANGO_SCALE) / kSize;
            g_object_unref(loaded);
        }
        return height > 0 ? height : 1.2;
    }
    // Never destroyed: the fonts serve until the process ends, and taking
    // the font maps apart at exit (the faces unmapped, the caches freed) is
    // work for nothing; texts kept by screens may then outlive it in any
    // order.
    static Engine& shared()
    {
        static Engine& engine = *new Engine;
        return engine;
    }

    PangoLayout* layOut(const AttributedString& text, const TextLayoutOptions& options, std::vector<ShapedText::Attachment>* attachments,
        cairo_t* target = nullptr)
    {
        std::string joined;
        auto* attributes = pango_attr_list_new();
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
                if (attachments)
                    attachments->push_back({ static_cast<int>(start), size, image });
                continue;
            }
            // Bytes that are not UTF-8 show as replacement characters.
            if (g_utf8_validate(run.text.data(), static_cast<gssize>(run.text.size()), nullptr)) {
                joined += run.text;
            } else {
                gchar* valid = g_utf8_make_valid(run.text.data(), static_cast<gssize>(run.text.size()));
                joined += valid;
                g_free(valid);
            }
            auto end = static_cast<guint>(joined.size());
            largest = std::max(largest, run.font.size);
            auto add = [&](PangoAttribute* attribute) {
                attribute->start_index = start;
                attribute->end_index = end;
                pango_attr_list_insert(attributes, attribute);
            };
            add(pango_attr_size_new_absolute(static_cast<int>(std::max(1.0, run.font.size) * PANGO_SCALE)));
            // A line is as high as its font's line (the app's, by which it
            // lays labels out without the engine): a character that the
            // emoji face draws, or none, does not change it.
            add(pango_attr_line_height_new_absolute(
                static_cast<int>(std::max(1.0, run.font.size) * TextEngine::kLineHeightPerPoint * PANGO_SCALE)));
            add(pango_attr_weight_new(run.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
            add(pango_attr_foreground_new(channel(run.color.red), channel(run.color.green), channel(run.color.blue)));
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color.alpha))));
            narrowDots(joined, start, attributes);
        }
        // Words broken across lines get no hyphen, as the phone's labels.
        pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
        if (largest <= 0)
            largest = Font().size;

        auto* layout = pango_layout_new(target ? drawing() : context);
        pango_font_description_set_absolute_size(font, std::max(1.0, largest) * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, joined.c_str(), static_cast<int>(joined.size()));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);

        pango_layout_set_width(layout, options.maxWidth > 0 ? static_cast<int>(options.maxWidth * PANGO_SCALE) : -1);
        pango_layout_set_wrap(layout, options.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        if (options.ellipsize && options.lineBreak == LineBreakMode::TruncatingTail)
            ellipsize = PANGO_ELLIPSIZE_END;
        else if (options.ellipsize && options.lineBreak == LineBreakMode::TruncatingHead)
            ellipsize = PANGO_ELLIPSIZE_START;
        else if (options.ellipsize && options.lineBreak == LineBreakMode::TruncatingMiddle)
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        pango_layout_set_ellipsize(layout, ellipsize);
        if (ellipsize != PANGO_ELLIPSIZE_NONE)
            pango_layout_set_height(layout, options.numberOfLines > 0 ? -options.numberOfLines : -1);
        PangoAlignment alignment = PANGO_ALIGN_LEFT;
        if (options.alignment == TextAlignment::Center)
            alignment = PANGO_ALIGN_CENTER;
        else if (options.alignment == TextAlignment::Right)
            alignment = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout, alignment);
        return layout;
    }
};

// The first `limit` lines' extents (all lines for 0).
struct LineExtents {
    int lines = 0;
    double width = 0;
    double height = 0;
};

LineExtents extentsOf(PangoLayout* layout, int limit)
{
    LineExtents result;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        result.width = std::max(result.width, logical.width / double(PANGO_SCALE));
        result.height = (logical.y + logical.height) / double(PANGO_SCALE);
        ++result.lines;
    } while ((limit <= 0 || result.lines < limit) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return result;
}

// What makes a drawn text differ: its measuring key, its colours and
// pictures, and how it is aligned and cut.
std::string drawingKey(const AttributedString& text, const TextLayoutOptions& options)
{
    std::string key = textMeasureKey(text, options);
    key += static_cast<char>(options.alignment);
    key += options.ellipsize ? 'E' : 'W';
    for (auto& run : text.runs()) {
        for (double channel : { run.color.red, run.color.green, run.color.blue, run.color.alpha })
            appendKeyNumber(key, channel);
        const void* picture = run.attachment ? run.attachment.get() : run.attachmentObject ? run.attachmentObject->image.get() : nullptr;
        key.append(reinterpret_cast<const char*>(&picture), sizeof picture);
    }
    return key;
}

// Text laid out once by Pango, for drawing.
class PangoShapedText final : public ShapedText {
public:
    PangoShapedText(PangoLayout* layout, std::vector<Attachment> attachments, int numberOfLines)
        : layout_(layout)
        , attachments_(std::move(attachments))
    {
        auto extents = extentsOf(layout_, numberOfLines);
        lineCount_ = extents.lines;
        size_ = { extents.width, extents.height };
    }
    ~PangoShapedText() override { g_object_unref(layout_); }

    const std::vector<Attachment>& attachments() const override { return attachments_; }
    int lineCount() const override { return lineCount_; }
    Size size() const override { return size_; }
    bool cutShort() const override { return lineCount_ < pango_layout_get_line_count(layout_); }

    Rect attachmentRect(const Attachment& attachment) const override
    {
        PangoRectangle at;
        pango_layout_index_to_pos(layout_, attachment.byteIndex, &at);
        return { at.x / double(PANGO_SCALE), (at.y + at.height) / double(PANGO_SCALE) - attachment.size.height, attachment.size.width,
            attachment.size.height };
    }

    Rect caretRectAtEnd() const override
    {
        PangoRectangle strong;
        int end = static_cast<int>(std::string_view(pango_layout_get_text(layout_)).size());
        pango_layout_get_cursor_pos(layout_, end, &strong, nullptr);
        return { strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0, strong.height / double(PANGO_SCALE) };
    }

    void show(cairo_t* target) const override { pango_cairo_show_layout(target, layout_); }

private:
    PangoLayout* layout_;
    std::vector<Attachment> attachments_;
    int lineCount_ = 0;
    Size size_;
};

std::shared_ptr<const ShapedText> shape(const AttributedString& text, const TextLayoutOptions& options, cairo_t* target)
{
    auto& engine = Engine::shared();
    // The drawing context follows the target's scale (not where it is moved
    // to); another scale starts the kept texts over.
    cairo_matrix_t matrix;
    cairo_get_matrix(target, &matrix);
    std::array<double, 4> scale { matrix.xx, matrix.yx, matrix.xy, matrix.yy };
    if (scale != engine.drawnScale) {
        pango_cairo_update_context(target, engine.drawing());
        engine.drawn.clear();
        engine.drawnScale = scale;
    }
    std::string key = drawingKey(text, options);
    if (auto found = engine.drawn.find(key); found != engine.drawn.end())
        return found->second;
    std::vector<ShapedText::Attachment> attachments;
    auto* layout = engine.layOut(text, options, &attachments, target);
    auto shaped = std::make_shared<const PangoShapedText>(layout, std::move(attachments), options.numberOfLines);
    if (engine.drawn.size() >= kDrawnCacheLimit)
        engine.drawn.clear();
    engine.drawn.emplace(std::move(key), shaped);
    return shaped;
}

// Not cached here: the program keeps what it measured (TextEngine.cpp).
Size measure(const AttributedString& text, const TextLayoutOptions& options)
{
    TextLayoutOptions plain = options;
    plain.ellipsize = false;
    auto* layout = Engine::shared().layOut(text, plain, nullptr);
    auto extents = extentsOf(layout, options.numberOfLines);
    g_object_unref(layout);
    return { extents.width, extents.height };
}

std::vector<std::string> lines(const AttributedString& text, const TextLayoutOptions& options)
{
    std::vector<std::string> result;
    TextLayoutOptions plain = options;
    plain.ellipsize = false;
    auto* layout = Engine::shared().layOut(text, plain, nullptr);
    const char* joined = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        std::string part(joined + line->start_index, static_cast<std::size_t>(line->length));
        result.push_back(std::move(part));
    } while ((options.numberOfLines <= 0 || static_cast<int>(result.size()) < options.numberOfLines) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return result;
}

double faceLineHeightPerPoint() { return Engine::shared().faceLineHeight(); }

const TextServices kServices { measure, lines, shape, faceLineHeightPerPoint };

}

}

extern "C" const platform::TextServices* carapp_text_services() { return &platform::kServices; }
