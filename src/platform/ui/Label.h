#pragma once
// A label shows one text, plain (one font and colour) or in attributed runs.
// Setting the plain text drops the runs; setting runs sets the plain text to
// their joined text. Like the platform's, a label takes no touches unless
// user interaction is turned on (a label with a tap gesture).

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace platform {

class Label : public View {
public:
    Label();
    explicit Label(Rect frame);
    explicit Label(std::string text, Font font = {});

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    // Runs, when the text was set as attributed text; else the plain text in
    // the label's font and colour.
    AttributedString attributedText() const;
    void setAttributedText(AttributedString text);
    bool hasAttributedText() const { return attributed_.has_value(); }

    Font font() const { return font_; }
    void setFont(Font font) { font_ = font; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    // A highlighted label (in a cell under a finger) shows its text in black.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    // Wrapped lines are measured within this width (0: the label's width).
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // The font the text is shown in: the label's font, shrunk (not below
    // minimumScaleFactor) when it adjusts to fit a one-line text in its width.
    Font displayedFont() const;
    // The whole text on as many lines as numberOfLines allows, unconstrained
    // in width for one line, within the label's width for several.
    Size intrinsicContentSize() const;
    Size sizeThatFits(Size size) const override;
    // Resizes the label to its text, keeping its origin.
    void sizeToFit() override;

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "Label"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;

    std::string visibleText() const override { return text_; }

private:
    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_;
    Color textColor_ = Color::black();
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    double preferredMaxLayoutWidth_ = 0;
};

}
