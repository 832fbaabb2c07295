#pragma once
// A view that shows an image (a named asset or a bitmap). Like the
// platform's, it takes no touches unless user interaction is turned on.

#include "platform/foundation/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Rect frame);
    // Sized to the image, at the origin.
    explicit ImageView(std::shared_ptr<Image> image);

    std::shared_ptr<Image> image() const { return image_; }
    virtual void setImage(std::shared_ptr<Image> image);
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image shown now: the highlighted one while highlighted, if set.
    std::shared_ptr<Image> displayedImage() const;
    // The asset name of the image, or "" (no image, or a bitmap).
    std::string imageName() const;
    // A picture that is content (a person's photo), read by the shell even
    // though it takes no tap; decorations are not.
    bool showsContent() const { return showsContent_; }
    void setShowsContent(bool shows) { showsContent_ = shows; }

    Size sizeThatFits(Size size) const override;

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "ImageView"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;


private:
    bool showsContent_ = false;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
};

}
