#pragma once
// Insertion of attributed text into any text view: the selection is
// replaced by `text`, `settingBlock` (when given) restyles the edited whole,
// and the cursor lands right after what was inserted. The view's text is
// set as code sets it (no delegate call, no change notification).

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextView.h"

#include <functional>

using AttributedTextSettingBlock = std::function<void(platform::AttributedString&)>;

void insertAttributedText(platform::TextView& view, const platform::AttributedString& text, const AttributedTextSettingBlock& settingBlock);
void insertAttributedText(platform::TextView& view, const platform::AttributedString& text);
