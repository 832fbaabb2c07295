/*
 * Shows one text, kept as plain text plus optional attributed runs. setText drops the runs, and
 * setAttributedText stores the runs and copies their plain text. Measuring and drawing use the
 * runs when present and the plain font and colour otherwise. displayedFont shrinks a one-line
 * plain text to the label's width.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

Label::Label(std::string text, Font font)
    : text_(std::move(text))
    , font_(font)
{
    setUserInteractionEnabled(false);
}

// The runs are dropped even when the plain text is unchanged. Layout is requested only for an
// actual change.
void Label::setText(std::string text)
{
    attributed_.reset();
    if (text == text_)
        return;
    text_ = std::move(text);
    setNeedsLayout();
}

AttributedString Label::attributedText() const
{
    if (attributed_)
        return *attributed_;
    return AttributedString(text_, font_, textColor_);
}

void Label::setAttributedText(AttributedString text)
{
    text_ = text.plainText();
    attributed_ = std::move(text);
    setNeedsLayout();
}

// Shrinks only a single-line plain text that overflows a positive width. For example, text needing
// 200 points in a 150-wide label gives a factor of 0.75. With a minimumScaleFactor of 0.8 it stays
// 0.8, and the default of 0 sets no floor.
Font Label::displayedFont() const
{
    if (!adjustsFontSize_ || numberOfLines_ != 1 || width() <= 0 || text_.empty())
        return font_;
    double needed = measureText(text_, font_, {}, 1).width;
    if (needed <= width())
        return font_;
    double factor = std::max(width() / needed, minimumScaleFactor_);
    return font_.scaled(factor);
}

Size Label::sizeThatFits(Size size) const
{
    // One line is as wide as it needs; several lines wrap within the given
    // width (or the preferred width).
    double maxWidth = numberOfLines_ == 1 ? 0 : (size.width > 0 ? size.width : preferredMaxLayoutWidth_);
    Size limit { maxWidth, 0 };
    if (attributed_)
        return measureAttributedText(*attributed_, limit, numberOfLines_);
    return measureText(text_, font_, limit, numberOfLines_);
}

Size Label::intrinsicContentSize() const
{
    // A preferred width takes priority over the label's current width.
    double maxWidth = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : width();
    return sizeThatFits({ maxWidth, 0 });
}

void Label::sizeToFit() { setSize(intrinsicContentSize()); }

void Label::draw(Canvas& canvas) const
{
    TextStyle style { alignment_, numberOfLines_, lineBreakMode_ };
    Rect box { 0, 0, width(), height() };
    // Runs are drawn as they are: the highlight colour and the shrunk font apply only to plain
    // text.
    if (attributed_) {
        canvas.drawText(*attributed_, box, style);
        return;
    }
    canvas.drawText(text_, displayedFont(), highlighted_ ? Color::black() : textColor_, box, style);
}

}

namespace platform {

// A label with empty text is left out of the description.
bool Label::describe(ViewDescription& out, bool&) const
{
    if (text().empty())
        return false;
    out.kind = ElementKind::Text;
    out.text = text();
    out.texts = { out.text };
    out.line = out.text;
    return true;
}

}
