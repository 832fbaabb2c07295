#pragma once
// A font is a size and a weight of the one face every text is set in (see
// TextEngine.h).

namespace platform {

struct Font {
    double size = 17;
    bool bold = false;

    static Font system(double size) { return { size, false }; }
    static Font boldSystem(double size) { return { size, true }; }

    // The same weight at `factor` times the size (labels that shrink to fit).
    Font scaled(double factor) const { return { size * factor, bold }; }
    // The height of one line of text in this font: the face's ascent and
    // descent, about 1.45 times the size.
    double lineHeight() const;

    bool operator==(const Font&) const = default;
};

}
