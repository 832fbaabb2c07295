#include "platform/ui/ImageView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <optional>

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

namespace {

// The colour of the light text that a label or a button title laid over the
// picture shows, if any: the stand-in for a named picture takes a tone that
// white type reads on, as a real backdrop under white type is dark.
std::optional<Color> lightTextOver(const View& picture)
{
    Rect area = picture.bounds();
    for (auto& child : picture.subviews()) {
        if (child->isHidden() || child->alpha() < 0.01 || !child->frame().intersects(area))
            continue;
        std::optional<Color> color;
        if (auto* label = dynamic_cast<const Label*>(child.get()); label && !label->text().empty())
            color = label->textColor();
        else if (auto* button = dynamic_cast<const Button*>(child.get()); button && !button->currentTitle().empty())
            color = button->currentTitleColor();
        if (color && Canvas::isLightText(*color))
            return color;
    }
    return std::nullopt;
}

}

void ImageView::draw(Canvas& canvas) const
{
    Rect box { 0, 0, width(), height() };
    if (auto text = lightTextOver(*this))
        canvas.drawImageUnderText(displayedImage(), box, contentMode(), *text);
    else
        canvas.drawImage(displayedImage(), box, contentMode());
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
