#pragma once
// The no-content overlay of a base screen: an icon over two lines of text,
// centred in the overlay. It has no button.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class KMInContentView : public platform::View {
public:
    explicit KMInContentView(platform::Rect frame = {});

    std::shared_ptr<platform::ImageView> logoIcon() const { return logoIcon_.lock(); }
    const std::shared_ptr<platform::Label>& logoTitle() const { return logoTitle_; }

    void layoutSubviews() override;
    std::string typeName() const override { return "KMInContentView"; }

private:
    static constexpr double kIconSize = 57;
    static constexpr double kTitleHeight = 50;

    void addLogoIcon();
    void addLogoTitle();

    std::weak_ptr<platform::ImageView> logoIcon_;
    std::shared_ptr<platform::Label> logoTitle_;
};
