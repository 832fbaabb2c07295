#pragma once
// One page of the banner carousel: a picture over the whole page and, when
// the page has a title, a dark strip 30 points high over its bottom edge with
// the title in white.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class PKBannerCell : public platform::CollectionViewCell {
public:
    static constexpr double kTitleHeight = 30;

    PKBannerCell();
    explicit PKBannerCell(platform::Rect frame);

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }

    const std::string& title() const { return title_; }
    // The strip reads the title after three blanks; an empty title hides it.
    void setTitle(std::string title);

    void prepareForReuse() override;
    void layoutSubviews() override;
    std::string typeName() const override { return "PKBannerCell"; }

private:
    void setupViews();

    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::string title_;
};
