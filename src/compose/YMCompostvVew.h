#pragma once
// The photo grid of a compose screen: the chosen photos as 70 x 70 tiles,
// four to a row, then the add tile. A long press on a photo asks whether to
// delete it. The owner hands photos in, hears of taps on the add tile
// through its delegate and reads the height the grid needs.

#include "platform/foundation/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class YMCompostvVewDelegate {
public:
    virtual ~YMCompostvVewDelegate() = default;
    virtual void addButtonClicked() { }
};

class YMCompostvVew : public platform::View, public platform::AlertViewDelegate {
public:
    static constexpr double kTileSide = 70;
    static constexpr double kRowPitch = 80;
    static constexpr int kColumns = 4;
    static constexpr double kDeletePressDuration = 0.7;

    YMCompostvVew();
    explicit YMCompostvVew(platform::Rect frame);

    const std::vector<std::shared_ptr<platform::ImageView>>& allPhotos() const { return allPhotos_; }
    std::shared_ptr<YMCompostvVewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YMCompostvVewDelegate> delegate) { delegate_ = std::move(delegate); }
    double Photosheight() const { return photosHeight_; }
    std::shared_ptr<platform::Button> addbtn() const { return addbtn_.lock(); }
    std::shared_ptr<platform::ImageView> currentImage() const { return currentImage_; }

    // A deletable photo tile at the end.
    void addphoto(std::shared_ptr<platform::Image> image);
    // Single-photo use: replaces the first tile's picture, or adds a tile
    // (which no long press deletes).
    void AddOnePhoto(std::shared_ptr<platform::Image> image);
    std::vector<std::shared_ptr<platform::Image>> totalImages() const;
    std::vector<std::shared_ptr<platform::Image>> totalPhotos() const { return totalImages(); }

    void addbtnClick();
    void ChoosePhoto(platform::GestureRecognizer& recognizer);
    void removeCurrentImageView();

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "YMCompostvVew"; }

private:
    // The height the grid needs for `count` photos in the current width.
    double heightFor(std::size_t count) const;
    double gap() const;

    std::vector<std::shared_ptr<platform::ImageView>> allPhotos_;
    std::weak_ptr<YMCompostvVewDelegate> delegate_;
    double photosHeight_ = 0;
    std::weak_ptr<platform::Button> addbtn_;
    std::shared_ptr<platform::ImageView> currentImage_;
};
