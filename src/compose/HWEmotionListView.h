#pragma once
// One emotion list of the keyboard: its emotions on pages of 20 keys that
// scroll sideways a page at a time, and page dots below them.

#include "compose/HWEmotion.h"
#include "compose/HWEmotionPageView.h"

#include "platform/foundation/Record.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class HWEmotionListView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr double kPageControlHeight = 25;

    HWEmotionListView();
    explicit HWEmotionListView(platform::Rect frame);

    const platform::RecordList<HWEmotion>& emotions() const { return emotions_; }
    // Builds the pages anew: (n + 19) / 20 of them.
    void setEmotions(platform::RecordList<HWEmotion> emotions);

    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<platform::PageControl> pageControl() const { return pageControl_.lock(); }
    std::vector<std::shared_ptr<HWEmotionPageView>> pageViews() const;

    void layoutSubviews() override;
    void didScroll(platform::ScrollView& scrollView) override;
    std::string typeName() const override { return "HWEmotionListView"; }

private:
    platform::RecordList<HWEmotion> emotions_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<platform::PageControl> pageControl_;
};
