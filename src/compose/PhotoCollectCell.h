#pragma once
// One tile of the photo picker: the photo, and the tick mark "overlay" over
// it while the photo is ticked.

#include "compose/TeamPhoto.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

class PhotoCollectCell : public platform::CollectionViewCell {
public:
    PhotoCollectCell();

    std::shared_ptr<TeamPhoto> Photo() const { return photo_; }
    void setPhoto(std::shared_ptr<TeamPhoto> photo);

    std::shared_ptr<platform::ImageView> Bimage() const { return bimage_; }
    std::shared_ptr<platform::ImageView> Simage() const { return simage_; }

    void layoutSubviews() override;
    void prepareForReuse() override;
    std::string typeName() const override { return "PhotoCollectCell"; }

private:
    std::shared_ptr<TeamPhoto> photo_;
    std::shared_ptr<platform::ImageView> bimage_;
    std::shared_ptr<platform::ImageView> simage_;
};
