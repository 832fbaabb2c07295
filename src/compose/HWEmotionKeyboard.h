#pragma once
// The emotion keyboard: an input view that offers emotions in place of the
// system keys. It holds four lists (recent, default, Emoji and the fourth
// set), each made on its first showing and kept; a tab bar switches between
// them. A new keyboard shows the Emoji list until a tab bar takes it as its
// delegate, which selects the default list; create() makes a keyboard with
// its own tab bar along the bottom, the way a compose screen uses it.

#include "compose/HWEmotionListView.h"
#include "compose/HWEmotionTabBar.h"

#include "platform/ui/View.h"

#include <memory>

class HWEmotionKeyboard : public platform::View, public HWEmotionTabBarDelegate {
public:
    static constexpr double kHeight = 216;

    HWEmotionKeyboard();
    explicit HWEmotionKeyboard(platform::Rect frame);
    // A keyboard `width` wide and kHeight high, with its tab bar.
    static std::shared_ptr<HWEmotionKeyboard> create(double width);

    std::shared_ptr<HWEmotionListView> recentListView();
    std::shared_ptr<HWEmotionListView> defaultListView();
    std::shared_ptr<HWEmotionListView> emojiListView();
    std::shared_ptr<HWEmotionListView> taviListView();
    std::shared_ptr<HWEmotionListView> showingListView() const { return showingListView_.lock(); }
    std::shared_ptr<HWEmotionTabBar> tabBar() const { return tabBar_.lock(); }

    void emotionTabBar(HWEmotionTabBar& tabBar, int didSelectButton) override;

    void layoutSubviews() override;
    std::string typeName() const override { return "HWEmotionKeyboard"; }

private:
    std::shared_ptr<HWEmotionListView> makeList(const char* setFile);

    std::shared_ptr<HWEmotionListView> recentListView_;
    std::shared_ptr<HWEmotionListView> defaultListView_;
    std::shared_ptr<HWEmotionListView> emojiListView_;
    std::shared_ptr<HWEmotionListView> taviListView_;
    std::weak_ptr<HWEmotionListView> showingListView_;
    std::weak_ptr<HWEmotionTabBar> tabBar_;
};
