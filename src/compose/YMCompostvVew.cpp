/*
 * Lays out the compose screen's photo tiles four to a row, followed by the add button, and keeps
 * the height they need in photosHeight_. Tiles added with addphoto carry a long press that opens a
 * delete alert with this view as its delegate. The pressed tile is remembered until the alert's
 * delete button removes it. Taps on the add button and long presses find this view through the
 * sender's superview.
 */
#include "compose/YMCompostvVew.h"

#include <algorithm>

using namespace platform;

YMCompostvVew::YMCompostvVew()
    : YMCompostvVew(Rect {})
{
}

YMCompostvVew::YMCompostvVew(Rect frame)
    : View(frame)
{
    auto add = std::make_shared<Button>();
    add->setBackgroundImage(Image::named("addimage"));
    std::weak_ptr<Button> weakAdd = add;
    add->addTarget(ControlEvent::TouchUpInside, [weakAdd] {
        auto button = weakAdd.lock();
        if (auto grid = button ? std::dynamic_pointer_cast<YMCompostvVew>(button->superview()) : nullptr)
            grid->addbtnClick();
    });
    addSubview(add);
    addbtn_ = add;
}

void YMCompostvVew::addphoto(std::shared_ptr<Image> image)
{
    auto tile = std::make_shared<ImageView>(std::move(image));
    tile->setUserInteractionEnabled(true);
    auto press = std::make_shared<LongPressGestureRecognizer>([](GestureRecognizer& recognizer) {
        auto tileView = recognizer.view();
        if (auto grid = tileView ? std::dynamic_pointer_cast<YMCompostvVew>(tileView->superview()) : nullptr)
            grid->ChoosePhoto(recognizer);
    });
    // A hold of 0.7 seconds starts the press, and ChoosePhoto acts only on its Began state, so one
    // press opens one alert.
    press->minimumPressDuration = kDeletePressDuration;
    tile->addGestureRecognizer(press);
    allPhotos_.push_back(tile);
    addSubview(tile);
    setNeedsLayout();
}

void YMCompostvVew::AddOnePhoto(std::shared_ptr<Image> image)
{
    // Only the first tile's picture changes; any later tiles keep theirs.
    if (!allPhotos_.empty()) {
        allPhotos_.front()->setImage(std::move(image));
        return;
    }
    auto tile = std::make_shared<ImageView>(std::move(image));
    allPhotos_.push_back(tile);
    addSubview(tile);
    setNeedsLayout();
}

std::vector<std::shared_ptr<Image>> YMCompostvVew::totalImages() const
{
    std::vector<std::shared_ptr<Image>> images;
    for (auto& tile : allPhotos_)
        images.push_back(tile->image());
    return images;
}

void YMCompostvVew::addbtnClick()
{
    if (auto delegate = this->delegate())
        delegate->addButtonClicked();
}

void YMCompostvVew::ChoosePhoto(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureState::Began)
        return;
    currentImage_ = std::dynamic_pointer_cast<ImageView>(recognizer.view());
    if (!currentImage_)
        return;
    auto alert = std::make_shared<AlertView>("", "删除图片", sharedSelf(this), "取消", std::vector<std::string> { "删除" });
    alert->show();
}

void YMCompostvVew::clickedButtonAtIndex(AlertView&, int index)
{
    // Only button index 1 deletes; any other index leaves the tile in place.
    if (index != 1)
        return;
    removeCurrentImageView();
}

void YMCompostvVew::removeCurrentImageView()
{
    if (!currentImage_)
        return;
    currentImage_->removeFromSuperview();
    std::erase(allPhotos_, currentImage_);
    currentImage_.reset();
    // The height is updated here as well as in layout, so the owner reads the new height before
    // the next layout pass.
    photosHeight_ = heightFor(allPhotos_.size());
    setNeedsLayout();
}

double YMCompostvVew::gap() const
{
    // The width left after four 70-point tiles is split into five equal gaps: 320 wide leaves 40,
    // so each gap is 8.
    return (width() - kColumns * kTileSide) / (kColumns + 1);
}

// One pitch per row of tiles, the add tile included: n photos and the add
// tile fill n / 4 + 1 rows. (Counting n + 1 photos instead would give three
// photos a second, empty row.)
double YMCompostvVew::heightFor(std::size_t count) const
{
    double pitch = gap() + kTileSide;
    // With a width of 320 the pitch is 78: three photos give one row, 78, and four photos give
    // two, 156.
    return pitch * static_cast<double>(count / kColumns + 1);
}

void YMCompostvVew::layoutSubviews()
{
    double g = gap();
    double pitch = g + kTileSide;
    std::size_t count = allPhotos_.size();
    photosHeight_ = heightFor(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Columns step by gap plus tile, while rows step by the fixed kRowPitch: in a 320-wide
        // grid, index 5 sits at x = 86, y = 80.
        allPhotos_[i]->setFrame({ g + pitch * static_cast<double>(i % kColumns), kRowPitch * static_cast<double>(i / kColumns), kTileSide, kTileSide });
    }
    if (auto add = addbtn())
        add->setFrame({ g + pitch * static_cast<double>(count % kColumns), kRowPitch * static_cast<double>(count / kColumns), kTileSide, kTileSide });
}
