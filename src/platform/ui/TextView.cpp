#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {

std::size_t runLength(const TextRun& run)
{
    return run.isAttachment() ? 1 : utf8Length(run.text);
}

TextRange clamped(TextRange range, std::size_t length)
{
    auto location = std::min(range.location, length);
    return { location, std::min(range.length, length - location) };
}

// Appends `run`, joining it to the last run when both are text in the same
// font and colour, so that typing builds one run and not one per character.
void appendJoined(std::vector<TextRun>& runs, TextRun run)
{
    if (run.text.empty() && !run.isAttachment())
        return;
    if (!runs.empty()) {
        auto& last = runs.back();
        if (!last.isAttachment() && !run.isAttachment() && last.font == run.font && last.color == run.color) {
            last.text += run.text;
            return;
        }
    }
    runs.push_back(std::move(run));
}

// `text` with the characters of `range` replaced by `insert` (which may be
// empty). Runs that the range cuts are split; attachments are whole.
AttributedString replaced(const AttributedString& text, TextRange range, const TextRun& insert)
{
    std::vector<TextRun> runs;
    std::size_t offset = 0;
    bool inserted = false;
    auto insertOnce = [&] {
        if (!inserted)
            appendJoined(runs, insert);
        inserted = true;
    };
    for (auto& run : text.runs()) {
        auto start = offset;
        auto end = offset + runLength(run);
        offset = end;
        if (end <= range.location) {
            appendJoined(runs, run);
            continue;
        }
        if (start >= range.end()) {
            insertOnce();
            appendJoined(runs, run);
            continue;
        }
        // The run overlaps the range or holds its start: keep its parts
        // outside the range.
        if (!run.isAttachment() && start < range.location) {
            TextRun head = run;
            head.text = utf8Substring(run.text, 0, range.location - start);
            appendJoined(runs, head);
        }
        insertOnce();
        if (!run.isAttachment() && end > range.end()) {
            TextRun tail = run;
            tail.text = utf8Substring(run.text, range.end() - start);
            appendJoined(runs, tail);
        }
    }
    insertOnce();
    AttributedString result;
    for (auto& run : runs)
        result.append(std::move(run));
    return result;
}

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
    : View(frame)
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
    text_ = std::move(text);
    selectedRange_ = { length(), 0 };
}

std::size_t TextView::length() const
{
    std::size_t count = 0;
    for (auto& run : text_.runs())
        count += runLength(run);
    return count;
}

void TextView::setFont(Font font)
{
    font_ = font;
    text_ = restyled(text_, [&](TextRun& run) { run.font = font; });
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
    if (!editable && isFirstResponder())
        resignFirstResponder();
    editable_ = editable;
}

Size TextView::contentSize() const
{
    auto inset = textContainerInset_;
    double textWidth = std::max(0.0, width() - inset.left - inset.right);
    auto measured = measureAttributedText(text_, { textWidth, 0 });
    return { textWidth + inset.left + inset.right, measured.height + inset.top + inset.bottom };
}

void TextView::setSelectedRange(TextRange range)
{
    selectedRange_ = clamped(range, length());
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate(); delegate && !delegate->shouldBeginEditing(*this))
        return false;
    Keyboard::Handoff handoff;
    return View::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder()
{
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate())
        delegate->didBeginEditing(*this);
    if (isFirstResponder())
        Keyboard::inputDidBegin(protector, keyboardHeight());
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
    for (std::size_t i = 0; i < count; ++i) {
        if (!applyUserEdit(selectedRange_, utf8Substring(text, i, 1)))
            allAccepted = false;
    }
    return allAccepted;
}

bool TextView::userPastes(const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    return applyUserEdit(selectedRange_, text);
}

bool TextView::userReplace(TextRange range, const std::string& text)
{
    if (!beginEditingForUser())
        return false;
    return applyUserEdit(clamped(range, length()), text);
}

bool TextView::userDeletesBackward()
{
    if (!beginEditingForUser())
        return false;
    auto range = selectedRange_;
    if (range.length == 0) {
        if (range.location == 0)
            return false;
        range = { range.location - 1, 1 };
    }
    return applyUserEdit(range, "");
}

bool TextView::userSelects(TextRange range)
{
    if ((!selectable_ && !editable_) || !isUserInteractionEnabled() || isHidden())
        return false;
    auto protector = weak_from_this().lock();
    selectedRange_ = clamped(range, length());
    if (auto delegate = this->delegate())
        delegate->didChangeSelection(*this);
    return true;
}

bool TextView::applyUserEdit(TextRange range, const std::string& replacement)
{
    auto protector = weak_from_this().lock();
    if (auto delegate = this->delegate(); delegate && !delegate->shouldChangeText(*this, range, replacement))
        return false;
    text_ = replaced(text_, range, TextRun { replacement, font_, textColor_, nullptr, {} });
    selectedRange_ = { range.location + utf8Length(replacement), 0 };
    if (auto delegate = this->delegate())
        delegate->didChange(*this);
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
    return true;
}

double TextView::keyboardHeight() const
{
    double keys = inputView_ ? inputView_->height() : Keyboard::kHeight;
    return keys + (inputAccessoryView_ ? inputAccessoryView_->height() : 0);
}

}
