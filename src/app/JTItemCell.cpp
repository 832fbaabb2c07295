/*
 * Builds a tile whose single image view fills the cell and shows the picture named by its item.
 */
#include "app/JTItemCell.h"

using namespace platform;

JTItemCell::JTItemCell()
    : image_(std::make_shared<ImageView>())
{
    image_->setContentMode(ContentMode::ScaleToFill);
    contentView()->addSubview(image_);
}

void JTItemCell::setItem(std::shared_ptr<JTItemModel> item)
{
    item_ = std::move(item);
    // A null item clears the picture.
    image_->setImage(item_ ? Image::named(item_->image) : nullptr);
}

void JTItemCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    image_->setFrame({ 0, 0, width(), height() });
}
