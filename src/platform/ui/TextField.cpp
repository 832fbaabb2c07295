/*
 * Implements a one-line field in which every user action passes through takesUserInput and
 * beginEditingForUser before it applies. applyUserEdit then checks the maximum length and the
 * delegate, and only after both changes text_ and sends EditingChanged and the text-did-change
 * notification; setText does none of this. Focus changes arrive in didBecomeFirstResponder and
 * didResignFirstResponder, which refresh the left view, send events, call the delegate and hand
 * the keyboard over. draw lays out the border, the clear button, the text or placeholder and the
 * caret from this same state.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// The characters of `text` one by one, each as its own UTF-8 string.
std::vector<std::string> characters(const std::string& text)
{
    // Splits by Unicode character, so "añ" gives "a" and "ñ", and userTypes can send each as a
    // separate edit.
    std::vector<std::string> result;
    auto count = utf8Length(text);
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(utf8Substring(text, i, 1));
    return result;
}

std::string replaced(const std::string& text, TextRange range, const std::string& replacement)
{
    // Keeps the characters before range.location, puts in the replacement, then the text from
    // range.end(); "héllo" with range {1,1} and "e" gives "hello".
    return utf8Substring(text, 0, range.location) + replacement + utf8Substring(text, range.end());
}

}

TextField::TextField() = default;

TextField::TextField(Rect frame)
    : Control(frame)
{
}

void TextField::setText(std::string text)
{
    text_ = std::move(text);
    updateAccessoryViews();
}

std::size_t TextField::length() const
{
    return utf8Length(text_);
}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    attributedPlaceholder_.reset();
}

AttributedString TextField::attributedPlaceholder() const
{
    if (attributedPlaceholder_)
        return *attributedPlaceholder_;
    // The platform draws a plain placeholder in the field's font, light grey.
    return AttributedString(placeholder_, font_, Color::rgb(199, 199, 205));
}

void TextField::setAttributedPlaceholder(AttributedString placeholder)
{
    // Keeps the plain placeholder in step, so visibleText and describe report the runs' text.
    placeholder_ = placeholder.plainText();
    attributedPlaceholder_ = std::move(placeholder);
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (leftView_ == view)
        return;
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_)
        addSubview(leftView_);
    updateAccessoryViews();
    layoutAccessoryViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    leftViewMode_ = mode;
    updateAccessoryViews();
}

bool TextField::canBecomeFirstResponder() const
{
    // Only enabled is checked here; the user path in takesUserInput also needs interaction on and
    // the field shown.
    return isEnabled();
}

bool TextField::becomeFirstResponder()
{
    // The lambda is the permission check: with no delegate editing may begin, otherwise
    // shouldBeginEditing decides.
    return beginEditing(*this, [this] {
        auto delegate = this->delegate();
        return !delegate || delegate->shouldBeginEditing(*this);
    });
}

std::string TextField::whyNotTypable() const
{
    return isEnabled() ? std::string() : std::string("is disabled");
}

void TextField::setEnabled(bool enabled)
{
    // Resigns while still enabled, so EditingDidEnd and didEndEditing run before the field reports
    // disabled.
    if (!enabled && isFirstResponder())
        resignFirstResponder();
    Control::setEnabled(enabled);
}

void TextField::didBecomeFirstResponder()
{
    // Holds a strong reference so that an action or delegate dropping the last owner does not
    // destroy the field mid-call.
    auto protector = weak_from_this().lock();
    updateAccessoryViews();
    sendActions(ControlEvent::EditingDidBegin);
    if (auto delegate = this->delegate())
        delegate->didBeginEditing(*this);
    // An action or the delegate may already have resigned the field; only a field still editing
    // takes the keyboard.
    if (isFirstResponder())
        Keyboard::inputDidBegin(protector, keyboardHeight(), inputView_, inputAccessoryView_);
}

void TextField::didResignFirstResponder()
{
    auto protector = weak_from_this().lock();
    updateAccessoryViews();
    sendActions(ControlEvent::EditingDidEnd);
    if (auto delegate = this->delegate())
        delegate->didEndEditing(*this);
    Keyboard::inputDidEnd(this);
}

bool TextField::takesUserInput() const
{
    return isEnabled() && isUserInteractionEnabled() && !isHidden();
}

bool TextField::beginEditingForUser()
{
    if (!takesUserInput())
        return false;
    // Typing into a field that is not editing first focuses it; this gives false when
    // shouldBeginEditing refuses.
    return isFirstResponder() || becomeFirstResponder();
}

bool TextField::userTypes(const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    auto protector = weak_from_this().lock();
    bool allAccepted = true;
    // Each character is its own edit, and later ones still run after a refusal: typing "abc" with
    // "b" refused leaves "ac" and returns false.
    for (auto& character : characters(text)) {
        if (!applyUserEdit({ length(), 0 }, character))
            allAccepted = false;
    }
    return allAccepted;
}

bool TextField::userPastes(const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    return applyUserEdit({ length(), 0 }, text);
}

bool TextField::userReplace(TextRange range, const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    return applyUserEdit(range.clampedTo(length()), text);
}

bool TextField::userDeletesBackward()
{
    // The empty check keeps length() - 1 from wrapping below zero.
    if (!beginEditingForUser() || text_.empty())
        return false;
    // Removes the last character: for "abc" the range is {2,1}.
    return applyUserEdit({ length() - 1, 1 }, "");
}

bool TextField::userTapsClear()
{
    // The delegate is asked before the field is focused, so a refused clear leaves the editing
    // state untouched.
    if (!takesUserInput() || !isClearButtonShown())
        return false;
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate(); delegate && !delegate->shouldClear(*this))
        return false;
    if (!beginEditingForUser())
        return false;
    // Clearing bypasses applyUserEdit, so neither maximumLength nor shouldChangeCharacters is
    // consulted.
    text_.clear();
    updateAccessoryViews();
    sendActions(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

bool TextField::userReturns()
{
    if (!takesUserInput() || !isFirstResponder())
        return false;
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate(); delegate && !delegate->shouldReturn(*this))
        return false;
    sendActions(ControlEvent::EditingDidEndOnExit);
    // Resigns only when something handles EditingDidEndOnExit and that handler has not already
    // ended editing.
    if (hasTargets(ControlEvent::EditingDidEndOnExit) && isFirstResponder())
        resignFirstResponder();
    return true;
}

bool TextField::applyUserEdit(TextRange range, const std::string& replacement)
{
    auto protector = weak_from_this().lock();
    // The new length is the current length minus the replaced characters plus the inserted ones:
    // at 5 of a maximum of 5, typing gives 5-0+1=6 and is refused, while replacing {4,1} with one
    // character gives 5.
    if (maximumLength_ && length() - range.length + utf8Length(replacement) > *maximumLength_)
        return false;
    if (auto delegate = this->delegate(); delegate && !delegate->shouldChangeCharacters(*this, range, replacement))
        return false;
    // The text changes only after both checks pass; the event and notification follow accepted
    // edits only.
    text_ = replaced(text_, range, replacement);
    updateAccessoryViews();
    sendActions(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

bool TextField::isShownInMode(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return isFirstResponder();
    case TextFieldViewMode::UnlessEditing:
        return !isFirstResponder();
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

void TextField::updateAccessoryViews()
{
    if (leftView_)
        leftView_->setHidden(!isShownInMode(leftViewMode_));
}

double TextField::keyboardHeight() const
{
    // A custom input view replaces the keys' height, and the accessory bar adds its own height on
    // top.
    double keys = inputView_ ? inputView_->height() : Keyboard::kHeight;
    return keys + (inputAccessoryView_ ? inputAccessoryView_->height() : 0);
}

void TextField::setFrame(Rect frame)
{
    Control::setFrame(frame);
    layoutAccessoryViews();
}

void TextField::layoutSubviews()
{
    layoutAccessoryViews();
}

void TextField::layoutAccessoryViews()
{
    auto area = bounds();
    // Pinned to the left edge and centred vertically: a 44-high field with a 20-high view puts it
    // at y 12.
    if (leftView_)
        leftView_->setOrigin({ 0, (area.height() - leftView_->height()) / 2 });
}

std::string TextField::visibleText() const
{
    if (text_.empty())
        return placeholder_;
    if (!secure_)
        return text_;
    std::string dots;
    // One dot per Unicode character, not per byte, so "héllo" shows five dots.
    for (std::size_t i = 0; i < length(); ++i)
        dots += "\xE2\x80\xA2";
    return dots;
}

void TextField::draw(Canvas& canvas) const
{
    Rect area { 0, 0, width(), height() };
    switch (borderStyle_) {
    case TextBorderStyle::RoundedRect:
        canvas.fillRect(area, Color::white(), 5);
        canvas.strokeRect(area, Color::rgb(204, 204, 204), 0.5, 5);
        break;
    case TextBorderStyle::Line:
        canvas.strokeRect(area, Color::black(), 1);
        break;
    case TextBorderStyle::Bezel:
        canvas.strokeRect(area, Color::rgb(153, 153, 153), 1);
        break;
    case TextBorderStyle::None:
        break;
    }
    // The text stands right of the left view, with the phone's inset for a
    // rounded field; no cursor is drawn.
    double left = borderStyle_ == TextBorderStyle::RoundedRect ? 7 : 0;
    double right = width() - left;
    if (leftView_ && !leftView_->isHidden() && isShownInMode(leftViewMode_))
        left = std::max(left, leftView_->frame().maxX());
    constexpr double kClearButtonSize = 19;
    if (isClearButtonShown()) {
        // For a rounded field 200 wide, left is 7 and right 193; a shown clear button takes 25,
        // leaving right at 168 and the 19-point button at x 171.
        right -= kClearButtonSize + 6;
        Rect clearButton { right + 3, (height() - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize };
        canvas.fillEllipse(clearButton, Color::rgb(199, 199, 205));
        double inset = 6;
        canvas.strokeLine({ { clearButton.x() + inset, clearButton.y() + inset }, { clearButton.maxX() - inset, clearButton.maxY() - inset } }, Color::white(), 1.5);
        canvas.strokeLine({ { clearButton.maxX() - inset, clearButton.y() + inset }, { clearButton.x() + inset, clearButton.maxY() - inset } }, Color::white(), 1.5);
    }
    // Clamped so that a field narrower than its insets and clear button gets an empty box, not a
    // negative one.
    Rect box { left, 0, std::max(0.0, right - left), height() };
    TextStyle style { alignment_, 1, LineBreakMode::TruncatingTail };
    if (text_.empty()) {
        if (attributedPlaceholder_)
            canvas.drawText(*attributedPlaceholder_, box, style);
        else
            canvas.drawText(placeholder_, font_, Color::rgb(199, 199, 205), box, style);
    } else {
        // Secure entry shows a dot for every character.
        canvas.drawText(visibleText(), font_, textColor_, box, style);
    }
    // The field being edited shows where typing goes: after its text.
    if (isEditing())
        canvas.drawCaret(AttributedString(text_.empty() ? std::string() : visibleText(), font_), font_, box, style, tintColor());
}

}

namespace platform {

// The placeholder is added as a second text only when real text hides it; an empty field's
// out.text already is the placeholder. A disabled field holding "abc" reads "{abc (disabled)}".
bool TextField::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Field;
    out.text = visibleText();
    out.placeholder = placeholder();
    out.texts = { out.text };
    if (!text().empty() && !placeholder().empty())
        out.texts.push_back(placeholder());
    out.line = "{" + out.text + (isEnabled() ? "" : " (disabled)") + "}";
    return true;
}

// A tap on a field gives it the keyboard.
std::optional<std::string> TextField::performTap(Point)
{
    // An empty string means the tap began editing; any other string is the reason it could not.
    if (!isEnabled())
        return std::string("is disabled");
    if (!takesTouches(*this))
        return std::string("does not take touches");
    if (!becomeFirstResponder())
        return std::string("would not start editing");
    return std::string();
}

}
