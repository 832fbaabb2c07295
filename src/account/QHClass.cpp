/*
 * Builds the shared controls without keeping any state. Each factory returns a new, unattached
 * control. The one exception is loginTextFiledWithFrame, which also adds an underline to the
 * target's view through drawLine before returning.
 */
#include "account/QHClass.h"

#include "platform/foundation/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"

using namespace platform;

std::shared_ptr<TextField> QHClass::loginTextFiledWithFrame(Rect frame, TextBorderStyle borderStyle, const std::string& placehoder,
    const std::string& leftImageName, const std::shared_ptr<ViewController>& target)
{
    auto field = std::make_shared<TextField>(frame);
    field->setBorderStyle(borderStyle);

    // The left view is the row height of 44. The 20-point icon at y 10 leaves 10 points above and
    // 14 below it.
    auto leftView = std::make_shared<View>(Rect { 0, 0, kLeftViewSize, kLeftViewSize });
    auto icon = std::make_shared<ImageView>(Rect { 5, 10, kIconSize, kIconSize });
    icon->setImage(Image::named(leftImageName));
    leftView->addSubview(icon);
    field->setLeftView(leftView);
    field->setLeftViewMode(TextFieldViewMode::Always);

    field->setClearButtonMode(TextFieldViewMode::Always);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setAttributedPlaceholder(AttributedString(placehoder, Font::system(kPlaceholderFontSize), kPlaceholderColor));

    // With a null target the field gets neither a delegate nor an underline. A target that is not
    // a text-field delegate still gets the underline.
    if (target) {
        if (auto delegate = std::dynamic_pointer_cast<TextFieldDelegate>(target))
            field->setDelegate(delegate);
        // For a frame at y 100 that is 44 high, the line lies at y 139.
        drawLine(frame, target->view());
    }
    return field;
}

std::shared_ptr<Button> QHClass::loginButtonWithFrame(Rect frame, const std::string& backgroundImageName, const std::string& title,
    Color titleColor, double fontOfSize, TextAlignment buttonTextAlignment, std::function<void(Button&)> selector)
{
    auto button = std::make_shared<Button>(frame);
    // An empty name leaves the background image unset rather than asking for an image with no
    // name.
    if (!backgroundImageName.empty())
        button->setBackgroundImage(Image::named(backgroundImageName), ControlState::Normal);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->titleLabel()->setFont(Font::system(fontOfSize));
    button->titleLabel()->setTextAlignment(buttonTextAlignment);
    if (selector) {
        // The closure is stored on the button, so it holds the button weakly; a strong capture
        // would make the button own itself. If the button is gone, the tap does nothing.
        std::weak_ptr<Button> weakButton = button;
        button->addTarget(ControlEvent::TouchUpInside, [weakButton, selector = std::move(selector)] {
            if (auto tapped = weakButton.lock())
                selector(*tapped);
        });
    }
    return button;
}

void QHClass::drawLine(Rect frame, const std::shared_ptr<View>& view)
{
    // A null view gets no line, and nothing is reported.
    if (!view)
        return;
    auto line = std::make_shared<View>(Rect { frame.x(), frame.y() + frame.height() - 5, frame.width(), 1 });
    line->setBackgroundColor(kLineColor);
    view->addSubview(line);
}
