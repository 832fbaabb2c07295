#pragma once
// A view that shows an image (a named asset or a bitmap). Like the
// platform's, it takes no touches unless user interaction is turned on.

#include "platform/foundation/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Rect frame);
    // Sized to the image, at the origin.
    explicit ImageView(std::shared_ptr<Image> image);

    std::shared_ptr<Image> image() const { return image_; }
    virtual void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image shown now: the highlighted one while highlighted, if set.
    std::shared_ptr<Image> displayedImage() const;
    // The asset name of the image, or "" (no image, or a bitmap).
    std::string imageName() const;

    // A flip-book of images (loading indicators).
    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    void startAnimating() { animating_ = !animationImages_.empty(); }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "ImageView"; }

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
};

}
