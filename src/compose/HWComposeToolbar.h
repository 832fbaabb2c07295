#pragma once
// The bar above the keyboard of a compose screen: the switch between the
// emotion keyboard and the system keys (type 4) and "完成" (type 5). Each
// button takes a fifth of the bar, from the left in the order made.

#include "platform/foundation/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class HWComposeToolbar;

enum HWComposeToolbarButtonType {
    HWComposeToolbarButtonTypeEmotion = 4,
    HWComposeToolbarButtonTypeDone = 5,
};

class HWComposeToolbarDelegate {
public:
    virtual ~HWComposeToolbarDelegate() = default;
    virtual void composeToolbar(HWComposeToolbar& toolbar, int didClickButton) { }
};

class HWComposeToolbar : public platform::View {
public:
    static constexpr double kHeight = 44;

    HWComposeToolbar();
    explicit HWComposeToolbar(platform::Rect frame);

    std::shared_ptr<HWComposeToolbarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HWComposeToolbarDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<platform::Button> setupBtn(const std::string& image, const std::string& highImage, int type);

    std::shared_ptr<platform::Button> emotionButton() const { return emotionButton_.lock(); }
    bool showKeyboardButton() const { return showKeyboardButton_; }
    // YES: the switch leads back to the system keys (keyboard pictures);
    // NO: it leads to the emotions.
    void setShowKeyboardButton(bool show);

    void layoutSubviews() override;
    void draw(platform::Canvas& canvas) const override;
    std::string typeName() const override { return "HWComposeToolbar"; }

private:
    void btnClick(int type);
    void watchTaps(const std::shared_ptr<platform::Button>& button);

    std::weak_ptr<HWComposeToolbarDelegate> delegate_;
    std::weak_ptr<platform::Button> emotionButton_;
    bool showKeyboardButton_ = false;
    // Drawn repeated across the bar.
    std::shared_ptr<platform::Image> backgroundPattern_;
};
