#pragma once
// One page of the emotion keyboard: up to 20 emotion keys in three rows of
// seven and the delete key in the last place of the third row. A tap on a
// key chooses its emotion; a long press shows the key under the finger
// magnified and chooses it when the finger lifts.
//
// A chosen emotion goes to the recent emotions and is announced with
// kDidSelectEmotionNotification (the emotion under kSelectEmotionKey, a
// std::shared_ptr<HWEmotion>); the delete key announces
// kDidDeleteEmotionNotification. The screen that composes observes them and
// edits its text.

#include "compose/HWEmotion.h"
#include "compose/HWEmotionButton.h"
#include "compose/HWEmotionPopView.h"

#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

class HWEmotionPageView : public platform::View {
public:
    static constexpr const char* kDidSelectEmotionNotification = "HWEmotionDidSelectNotification";
    static constexpr const char* kSelectEmotionKey = "HWSelectEmotionKey";
    static constexpr const char* kDidDeleteEmotionNotification = "HWEmotionDidDeleteNotification";
    static constexpr int kEmotionsPerPage = 20;
    static constexpr double kMargin = 20;
    static constexpr double kLongPressDuration = 0.5;

    HWEmotionPageView();
    explicit HWEmotionPageView(platform::Rect frame);

    const platform::RecordList<HWEmotion>& emotions() const { return emotions_; }
    // Makes one key per emotion (at most 20 are kept).
    void setEmotions(platform::RecordList<HWEmotion> emotions);

    std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_.lock(); }
    std::vector<std::shared_ptr<HWEmotionButton>> emotionButtons() const;
    // The key whose frame holds `location` (page coordinates), the delete key
    // left out; null when none does.
    std::shared_ptr<HWEmotionButton> emotionButtonWithLocation(platform::Point location) const;

    void longPressPageView(platform::GestureRecognizer& recognizer);
    void selectEmotion(const std::shared_ptr<HWEmotion>& emotion);
    void deleteClick();

    // The preview, once a long press has made it.
    std::shared_ptr<HWEmotionPopView> popView() const { return popView_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string typeName() const override { return "HWEmotionPageView"; }

private:
    platform::RecordList<HWEmotion> emotions_;
    std::weak_ptr<platform::Button> deleteButton_;
    std::shared_ptr<HWEmotionPopView> popView_;
};
