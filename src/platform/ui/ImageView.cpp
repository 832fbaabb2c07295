#include "platform/ui/ImageView.h"

#include "platform/ui/Canvas.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect { {}, image ? image->size() : Size {} })
    , image_(std::move(image))
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

std::string ImageView::imageName() const { return image_ ? image_->name() : std::string(); }

Size ImageView::sizeThatFits(Size size) const { return image_ ? image_->size() : Size {}; }

void ImageView::draw(Canvas& canvas) const
{
    canvas.drawImage(displayedImage(), { 0, 0, width(), height() }, contentMode());
}

}
