#pragma once
// The network-failure overlay of a base screen: an icon, two lines of text
// and a reload button, laid out as one block centred in the overlay. A reply
// that came but was too large to take is no network failure: for it the
// text says so instead, in one line.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class KMLoadView : public platform::View {
public:
    explicit KMLoadView(platform::Rect frame = {});

    // Runs `actionForLoadAgain` when "重新加载" is tapped.
    void addTarget(std::function<void()> actionForLoadAgain);

    enum class Reason {
        Network, // "网络请求失败" / "请检查您的网络"
        TooLarge, // the server's reply passed the size limit
    };
    void setReason(Reason reason);

    std::shared_ptr<platform::ImageView> logoIcon() const { return logoIcon_.lock(); }
    const std::shared_ptr<platform::Label>& logoTitle() const { return logoTitle_; }
    const std::shared_ptr<platform::Button>& logoBtn() const { return logoBtn_; }

    void layoutSubviews() override;
    std::string typeName() const override { return "KMLoadView"; }

private:
    static constexpr double kIconSize = 57;
    static constexpr double kTitleHeight = 50;
    static constexpr double kButtonWidth = 82;
    static constexpr double kButtonHeight = 28;

    void addLogoIcon();
    void addLogoTitle();
    void addLogoBtn();

    std::weak_ptr<platform::ImageView> logoIcon_;
    std::shared_ptr<platform::Label> logoTitle_;
    std::shared_ptr<platform::Button> logoBtn_;
};
