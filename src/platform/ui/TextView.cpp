/*
 * A TextView keeps its content as one AttributedString; every change that can alter its laid-out
 * height goes through textDidChange, which bumps a revision that contentSize compares before
 * measuring again. Setters called by code replace the text or the selection silently. A user's
 * edit first passes beginEditingForUser (editable, touchable, visible, then first responder) and
 * then applyUserEdit, which asks the delegate, replaces the range, moves the cursor, notifies and
 * scrolls. Responder callbacks tell the delegate and the Keyboard, and draw and describe lay the
 * text out at textWidth inside the container insets.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {

// Copies every run, applying `change` to text runs only, so attachments keep their size and place.
AttributedString restyled(const AttributedString& text, const std::function<void(TextRun&)>& change)
{
    AttributedString result;
    for (auto run : text.runs()) {
        if (!run.isAttachment())
            change(run);
        result.append(std::move(run));
    }
    return result;
}

}

TextView::TextView() = default;

TextView::TextView(Rect frame)
    : ScrollView(frame)
{
}

std::string TextView::text() const
{
    std::string result;
    for (auto& run : text_.runs())
        result += run.isAttachment() ? kAttachmentCharacter : run.text;
    return result;
}

void TextView::setText(const std::string& text)
{
    setAttributedText(AttributedString(text, font_, textColor_));
}

void TextView::setAttributedText(AttributedString text)
{
    // The revision bump makes the next contentSize measure again; the cursor is then set from the
    // new text's length.
    text_ = std::move(text);
    textDidChange();
    selectedRange_ = { length(), 0 };
}

std::size_t TextView::length() const
{
    return text_.length();
}

void TextView::setFont(Font font)
{
    font_ = font;
    // A new font changes the layout, so the revision is bumped; setTextColor below does not bump
    // it, since colour leaves the measure as it was.
    text_ = restyled(text_, [&](TextRun& run) { run.font = font; });
    textDidChange();
}

void TextView::setTextColor(Color color)
{
    textColor_ = color;
    text_ = restyled(text_, [&](TextRun& run) { run.color = color; });
}

void TextView::setEditable(bool editable)
{
    if (editable_ == editable)
        return;
    // The view resigns first, so it does not keep the keyboard once it is no longer editable.
    if (!editable && isFirstResponder())
        resignFirstResponder();
    editable_ = editable;
}

void TextView::setTextContainerInset(EdgeInsets insets)
{
    textContainerInset_ = insets;
    textDidChange();
}

double TextView::textWidth() const
{
    // With a width of 320 and zero left and right insets, the text gets 320 - 2 * 5 = 310; a
    // narrower view gets 0 rather than a negative width.
    return std::max(0.0, width() - textContainerInset_.left - textContainerInset_.right - 2 * kLineFragmentPadding);
}

double TextView::textHeight(std::size_t characters) const
{
    // A count at or past the end measures the whole text. Otherwise a copy is cut after
    // `characters` and measured, giving where that character's line ends; a height limit of 0
    // means unlimited.
    if (characters >= length())
        return measureAttributedText(text_, { textWidth(), 0 }).height;
    AttributedString head = text_;
    head.replaceCharacters(characters, length() - characters, AttributedString());
    return measureAttributedText(head, { textWidth(), 0 }).height;
}

// Laid out again only when the text, its look or the width changed: the
// reader and a drag ask for it often.
Size TextView::contentSize() const
{
    // Both cached keys start at values no real revision or width has (all ones and -1), so the
    // first call always measures.
    if (measuredRevision_ != textRevision_ || measuredWidth_ != width()) {
        auto inset = textContainerInset_;
        measuredSize_ = { width(), textHeight(length()) + inset.top + inset.bottom };
        measuredRevision_ = textRevision_;
        measuredWidth_ = width();
    }
    return measuredSize_;
}

void TextView::scrollRangeToVisible(TextRange range)
{
    auto end = range.clampedTo(length());
    // With a top inset of 8, text up to the end 45 high and a line height of 15, bottom is 53 and
    // the rectangle spans y 38 to 61, the bottom inset included.
    double bottom = textContainerInset_.top + textHeight(end.location + end.length);
    double line = font_.lineHeight();
    scrollRectToVisible({ 0, std::max(0.0, bottom - line), width(), line + textContainerInset_.bottom }, false);
}

void TextView::setSelectedRange(TextRange range)
{
    selectedRange_ = range.clampedTo(length());
}

bool TextView::becomeFirstResponder()
{
    // The delegate is asked inside beginEditing, only after the responder and
    // canBecomeFirstResponder checks have passed.
    return beginEditing(*this, [this] {
        auto delegate = this->delegate();
        return !delegate || delegate->shouldBeginEditing(*this);
    });
}

std::string TextView::whyNotTypable() const
{
    return isEditable() ? std::string() : std::string("is not editable");
}

void TextView::didBecomeFirstResponder()
{
    // The lock keeps the view alive through the delegate call, even if the delegate drops the last
    // other reference to it.
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate())
        delegate->didBeginEditing(*this);
    // The delegate may have ended editing in didBeginEditing; the keyboard is shown only if the
    // view is still first responder.
    if (isFirstResponder())
        Keyboard::inputDidBegin(protector, keyboardHeight(), inputView_, inputAccessoryView_);
}

void TextView::didResignFirstResponder()
{
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate())
        delegate->didEndEditing(*this);
    Keyboard::inputDidEnd(this);
}

bool TextView::beginEditingForUser()
{
    // A hidden or untouchable view refuses user edits even when it is editable; a view already
    // editing skips becomeFirstResponder.
    if (!editable_ || !isUserInteractionEnabled() || isHidden())
        return false;
    return isFirstResponder() || becomeFirstResponder();
}

bool TextView::userTypes(const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    auto protector = weak_from_this().lock();
    bool allAccepted = true;
    auto count = utf8Length(text);
    // Each character is a separate edit at the current selection. A refused one leaves the text
    // and cursor as they were, while the accepted ones stay: for "ab" with b refused, "a" is
    // inserted and false is returned.
    for (std::size_t i = 0; i < count; ++i) {
        if (!applyUserEdit(selectedRange_, utf8Substring(text, i, 1)))
            allAccepted = false;
    }
    return allAccepted;
}

bool TextView::userReplace(TextRange range, const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    return applyUserEdit(range.clampedTo(length()), text);
}

bool TextView::userDeletesBackward()
{
    if (!beginEditingForUser())
        return false;
    auto range = selectedRange_;
    // With the cursor at 5 the range becomes {4, 1}; at 0 nothing is deleted and the delegate is
    // not asked.
    if (range.length == 0) {
        if (range.location == 0)
            return false;
        range = { range.location - 1, 1 };
    }
    return applyUserEdit(range, "");
}

bool TextView::userSelects(TextRange range)
{
    // Selecting does not begin editing, so a selectable read-only view accepts it.
    if ((!selectable_ && !editable_) || !isUserInteractionEnabled() || isHidden())
        return false;
    auto protector = weak_from_this().lock();
    selectedRange_ = range.clampedTo(length());
    if (auto delegate = this->delegate())
        delegate->didChangeSelection(*this);
    return true;
}

bool TextView::applyUserEdit(TextRange range, const std::string& replacement)
{
    auto protector = weak_from_this().lock();
    // A refusal returns before anything changes: text, selection and revision stay as they were.
    if (auto delegate = this->delegate(); delegate && !delegate->shouldChangeText(*this, range, replacement))
        return false;
    text_.replaceCharacters(range.location, range.length, AttributedString(replacement, font_, textColor_));
    textDidChange();
    // The cursor is counted in characters of the replacement, not bytes: replacing {2, 3} with "é"
    // leaves it at 3.
    selectedRange_ = { range.location + utf8Length(replacement), 0 };
    notifyChange();
    // The cursor stays in sight as the text grows under it.
    scrollRangeToVisible(selectedRange_);
    return true;
}

void TextView::insertText(const std::string& text)
{
    auto protector = weak_from_this().lock();
    auto range = selectedRange_;
    // Unlike applyUserEdit it asks no delegate and needs no editing or first responder, yet it
    // notifies and scrolls the same way.
    text_.replaceCharacters(range.location, range.length, AttributedString(text, font_, textColor_));
    textDidChange();
    selectedRange_ = { range.location + utf8Length(text), 0 };
    notifyChange();
    scrollRangeToVisible(selectedRange_);
}

void TextView::notifyChange()
{
    if (auto delegate = this->delegate())
        delegate->didChange(*this);
    // The delegate hears of the change before the notification is posted.
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextView::reloadInputViews()
{
    if (!isFirstResponder())
        return;
    auto protector = weak_from_this().lock();
    // Calls inputDidBegin again with the current views and height, so the keyboard takes the new
    // ones.
    Keyboard::inputDidBegin(protector, keyboardHeight(), inputView_, inputAccessoryView_);
}

double TextView::keyboardHeight() const
{
    // The view's own input view replaces the standard keyboard height, and the accessory bar adds
    // its height on top of either.
    double keys = inputView_ ? inputView_->height() : Keyboard::kHeight;
    return keys + (inputAccessoryView_ ? inputAccessoryView_->height() : 0);
}

void TextView::draw(Canvas& canvas) const
{
    // Drawn in the frame's coordinates: the content offset moves the text up.
    Rect box { textContainerInset_.left + kLineFragmentPadding - bounds().x(), textContainerInset_.top - bounds().y(), textWidth(), 0 };
    // The whole text, and at least down to the view's bottom edge: the view
    // clips what lies beyond its edges, so a line cut by the bottom edge
    // shows its top, as on the phone.
    double laidOut = contentSize().height - textContainerInset_.top - textContainerInset_.bottom;
    // With a view 200 high, a top and bottom inset of 8 and no scrolling, the box reaches 184 even
    // for 40 of text; scrolled by 100, box.y is -92 and the box is 284 high.
    box.size.height = std::max({ 0.0, laidOut, height() - box.y() - textContainerInset_.bottom });
    if (box.isEmpty())
        return;
    // Left aligned and word wrapped, with no line limit.
    TextStyle style { TextAlignment::Left, 0, LineBreakMode::WordWrap, false };
    canvas.drawText(text_, box, style);
    // The text view being edited shows where typing goes: after its text.
    if (isEditing())
        canvas.drawCaret(text_, font(), box, style, tintColor());
}

}

namespace platform {

bool TextView::describe(ViewDescription& out, bool& readChildren) const
{
    // Subviews such as a placeholder are not read; only the text itself is.
    readChildren = false;
    out.text = text();
    out.texts = { out.text };
    if (isEditable()) {
        out.kind = ElementKind::TextArea;
        // An editable view is reported in braces even when empty, while an empty read-only view is
        // left out below.
        out.line = "{" + out.text + "}";
        return true;
    }
    if (out.text.empty())
        return false;
    out.kind = ElementKind::Text;
    out.line = out.text;
    // Its lines where they lie in its content, as it draws them: a reader
    // reads of a long text the lines that show and counts the rest.
    double textWidth = this->textWidth();
    // With no width to lay out in, the text is reported without its lines.
    if (textWidth <= 0)
        return true;
    double lineHeight = font_.lineHeight();
    double y = textContainerInset_.top;
    // Lines are broken with the view's font only, each one font_ line height below the one before
    // it, starting at the top inset.
    for (auto& line : wrapText(out.text, font_, textWidth)) {
        out.parts.push_back({ line, { textContainerInset_.left + kLineFragmentPadding, y, textWidth, lineHeight } });
        y += lineHeight;
    }
    return true;
}

std::optional<std::string> TextView::performTap(Point where)
{
    // A read-only view taps as a plain view. An editable one answers an empty string when it
    // starts editing, or the reason when it would not start.
    if (!isEditable())
        return View::performTap(where);
    if (!becomeFirstResponder())
        return std::string("would not start editing");
    return std::string();
}

}
