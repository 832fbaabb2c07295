/*
 * Replaces a text view's selection with attributed text and moves the cursor past it.
 */
#include "compose/TextViewExtension.h"

#include <cstdint>

using namespace platform;

void insertAttributedText(TextView& view, const AttributedString& text, const AttributedTextSettingBlock& settingBlock)
{
    AttributedString edited = view.attributedText();
    auto range = view.selectedRange();
    edited.replaceCharacters(range.location, range.length, text);
    if (settingBlock)
        settingBlock(edited);
    view.setAttributedText(std::move(edited));
    // Selecting 10 to 13 and inserting 2 characters puts the cursor at 12, whatever settingBlock
    // did.
    view.setSelectedRange({ range.location + text.length(), 0 });
}

void insertAttributedText(TextView& view, const AttributedString& text)
{
    insertAttributedText(view, text, {});
}
