/*
 * Shows one picker tile: the photo's thumbnail fills the cell, and the overlay picture covers it
 * only while the photo is ticked. Reuse clears both.
 */
#include "compose/PhotoCollectCell.h"

using namespace platform;

PhotoCollectCell::PhotoCollectCell()
{
    bimage_ = std::make_shared<ImageView>();
    contentView()->addSubview(bimage_);
    simage_ = std::make_shared<ImageView>();
    simage_->setImage(Image::named("overlay"));
    simage_->setHidden(true);
    contentView()->addSubview(simage_);
}

void PhotoCollectCell::setPhoto(std::shared_ptr<TeamPhoto> photo)
{
    photo_ = std::move(photo);
    bimage_->setImage(photo_ ? photo_->thumbnail() : nullptr);
    // A null photo also hides the overlay, so a reused cell never shows an old tick.
    simage_->setHidden(!photo_ || !photo_->isSelect());
}

void PhotoCollectCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    setPhoto(nullptr);
}

void PhotoCollectCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    Rect whole { 0, 0, width(), height() };
    bimage_->setFrame(whole);
    simage_->setFrame(whole);
}
