#pragma once
// A font is only a size and a weight: text is measured with a fixed advance
// per character (see TextMeasure.h), so no face or metrics are needed.

namespace platform {

struct Font {
    double size = 17;
    bool bold = false;

    static Font system(double size) { return { size, false }; }
    static Font boldSystem(double size) { return { size, true }; }

    // The same weight at `factor` times the size (labels that shrink to fit).
    Font scaled(double factor) const { return { size * factor, bold }; }
    // The height of one line of text in this font.
    double lineHeight() const { return size * 1.2; }

    bool operator==(const Font&) const = default;
};

}
