/*
 * Builds the compose bar's buttons, sizes them in layoutSubviews, draws the background pattern,
 * and hands each tapped button's tag to the delegate. Buttons are laid out in subview order, so
 * the emotion switch, made first, sits leftmost with "完成" next to it.
 */
#include "compose/HWComposeToolbar.h"

#include "platform/ui/Canvas.h"

using namespace platform;

HWComposeToolbar::HWComposeToolbar()
    : HWComposeToolbar(Rect {})
{
}

HWComposeToolbar::HWComposeToolbar(Rect frame)
    : View(frame)
    , backgroundPattern_(Image::named("compose_toolbar_background"))
{
    // Made before "完成", so it is the first subview and takes the leftmost fifth.
    emotionButton_ = setupBtn("compose_emoticonbutton_background", "compose_emoticonbutton_background_highlighted", HWComposeToolbarButtonTypeEmotion);
    auto done = std::make_shared<Button>();
    done->setTitle("完成");
    done->setTitleColor(Color::rgb(128, 128, 128));
    done->setTag(HWComposeToolbarButtonTypeDone);
    watchTaps(done);
    addSubview(done);
}

std::shared_ptr<Button> HWComposeToolbar::setupBtn(const std::string& image, const std::string& highImage, int type)
{
    auto button = std::make_shared<Button>();
    button->setImage(Image::named(image));
    button->setImage(Image::named(highImage), ControlState::Highlighted);
    button->setTag(type);
    watchTaps(button);
    addSubview(button);
    return button;
}

// A button reaches its bar through its superview, so a button that
// outlives the bar does nothing.
void HWComposeToolbar::watchTaps(const std::shared_ptr<Button>& button)
{
    std::weak_ptr<Button> weakButton = button;
    // The handler holds the button only weakly and finds the bar at tap time, so a button does not
    // keep itself alive through its own handler.
    button->addTarget(ControlEvent::TouchUpInside, [weakButton] {
        auto tapped = weakButton.lock();
        auto bar = tapped ? std::dynamic_pointer_cast<HWComposeToolbar>(tapped->superview()) : nullptr;
        if (bar)
            bar->btnClick(tapped->tag());
    });
}

void HWComposeToolbar::btnClick(int type)
{
    // Without a delegate, a tap does nothing.
    if (auto delegate = this->delegate())
        delegate->composeToolbar(*this, type);
}

void HWComposeToolbar::setShowKeyboardButton(bool show)
{
    showKeyboardButton_ = show;
    auto button = emotionButton();
    if (!button)
        return;
    std::string image = show ? "compose_keyboardbutton_background" : "compose_emoticonbutton_background";
    button->setImage(Image::named(image));
    // The highlighted picture's name is the normal name plus "_highlighted", e.g.
    // "compose_keyboardbutton_background_highlighted".
    button->setImage(Image::named(image + "_highlighted"), ControlState::Highlighted);
}

void HWComposeToolbar::layoutSubviews()
{
    auto& buttons = subviews();
    // With a width of 320, each button is 64 wide: the first at x 0, the second at 64. Any further
    // subview takes the next fifth.
    double buttonWidth = width() / 5;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setFrame({ static_cast<double>(i) * buttonWidth, 0, buttonWidth, height() });
}

void HWComposeToolbar::draw(Canvas& canvas) const
{
    auto pattern = backgroundPattern_;
    Size tile = pattern ? pattern->size() : Size {};
    // A missing picture, or one with no size, draws nothing; this also keeps the loops below from
    // stepping by zero.
    if (tile.width <= 0 || tile.height <= 0)
        return;
    // A picture known only by its name stands for the pattern once, across
    // the bar; a picture with pixels repeats at its own size.
    if (pattern->isAsset()) {
        canvas.drawImage(pattern, { 0, 0, width(), height() });
        return;
    }
    // Tiles start at the top left, and the last row and column can run past the bar's edge.
    for (double y = 0; y < height(); y += tile.height) {
        for (double x = 0; x < width(); x += tile.width)
            canvas.drawImage(pattern, { x, y, tile.width, tile.height });
    }
}
