#include "platform/ui/ImageView.h"

#include "platform/ui/Canvas.h"
#include <algorithm>

#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/ViewDescription.h"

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

namespace platform {

// A picture reads when a finger can tap it, when it shows content (a
// person's photo), or where pictures are all there is (overlays, the bar);
// a picture that only decorates is left out of the screen's lines.
bool ImageView::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Image;
    out.imageName = imageName();
    bool tappable = isUserInteractionEnabled()
        && std::any_of(gestureRecognizers().begin(), gestureRecognizers().end(),
            [](auto& recognizer) { return recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get()); });
    if (out.imageName.empty() && !tappable)
        return false;
    out.caption = captionForButton({}, out.imageName);
    if ((tappable || out.imagesAlwaysRead || showsContent_) && !out.imageName.empty())
        out.line = tappable ? "[" + describeImage(out.imageName) + "]" : describeImage(out.imageName);
    return true;
}

}
