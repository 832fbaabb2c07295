#pragma once
// The tabs under the emotion keyboard: "最近", "默认", "Emoji" and the
// fourth set, tags 0 to 3. A tab acts as the finger touches it: it becomes
// the selected (disabled) tab and the delegate hears its tag. Getting a
// delegate selects "默认" at once.

#include "compose/HWEmotionTabBarButton.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class HWEmotionTabBar;

class HWEmotionTabBarDelegate {
public:
    virtual ~HWEmotionTabBarDelegate() = default;
    virtual void emotionTabBar(HWEmotionTabBar& tabBar, int didSelectButton) { }
};

class HWEmotionTabBar : public platform::View {
public:
    enum Tab { Recent = 0, Default = 1, Emoji = 2, Tavi = 3 };
    static constexpr const char* kTaviTitle = "塔维";
    static constexpr double kHeight = 37;

    HWEmotionTabBar();
    explicit HWEmotionTabBar(platform::Rect frame);

    std::shared_ptr<HWEmotionTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HWEmotionTabBarDelegate> delegate);

    std::shared_ptr<HWEmotionTabBarButton> selectedBtn() const { return selectedBtn_.lock(); }
    std::shared_ptr<HWEmotionTabBarButton> buttonWithTag(int tag) const;

    void layoutSubviews() override;
    std::string typeName() const override { return "HWEmotionTabBar"; }

private:
    void setupBtn(const std::string& title, int tag);
    void btnClick(const std::shared_ptr<HWEmotionTabBarButton>& button);

    std::weak_ptr<HWEmotionTabBarDelegate> delegate_;
    std::weak_ptr<HWEmotionTabBarButton> selectedBtn_;
};
