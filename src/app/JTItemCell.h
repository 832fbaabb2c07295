#pragma once
// A tile of the home screen's tile strip: the entry's picture over the whole
// tile.

#include "base/JTItemModel.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

class JTItemCell : public platform::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IdentyCell";

    JTItemCell();

    const std::shared_ptr<JTItemModel>& item() const { return item_; }
    void setItem(std::shared_ptr<JTItemModel> item);
    const std::shared_ptr<platform::ImageView>& image() const { return image_; }

    void layoutSubviews() override;
    std::string typeName() const override { return "JTItemCell"; }

private:
    std::shared_ptr<JTItemModel> item_;
    std::shared_ptr<platform::ImageView> image_;
};
