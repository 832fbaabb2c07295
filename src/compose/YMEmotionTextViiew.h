#pragma once
// A text view that takes emotions: emoji as characters, picture emotions
// as inline pictures sized to a line, and gives the composed text back as
// plain text with each picture's `chs` in its place.

#include "compose/HWEmotion.h"
#include "compose/YMTextView.h"

#include <memory>
#include <string>

class YMEmotionTextViiew : public YMTextView {
public:
    using YMTextView::YMTextView;

    // At the cursor (replacing a selection); nothing for an emotion with
    // neither a picture nor a code.
    void insertEmotion(const std::shared_ptr<HWEmotion>& emotion);
    std::string fullText() const;

    std::string typeName() const override { return "YMEmotionTextViiew"; }
};
