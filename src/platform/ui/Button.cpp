#include "platform/ui/Button.h"

#include "platform/foundation/Image.h"

#include "platform/ui/ViewDescription.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

template<typename Value>
const Value* lookup(const std::map<ControlState, Value>& table, ControlState state)
{
    if (auto it = table.find(state); it != table.end())
        return &it->second;
    if (auto it = table.find(ControlState::Normal); it != table.end())
        return &it->second;
    return nullptr;
}

}

Button::Button()
    : titleLabel_(std::make_shared<Label>())
    , imageView_(std::make_shared<ImageView>())
{
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

Button::Button(Rect frame)
    : Button()
{
    setFrame(frame);
}

Button::Button(ButtonType type)
    : Button()
{
    type_ = type;
    if (type == ButtonType::System)
        titleColors_[ControlState::Normal] = tintColor();
    refreshContent();
}

std::shared_ptr<Button> Button::create(ButtonType type) { return std::make_shared<Button>(type); }

void Button::setTitle(const std::string& title, ControlState state)
{
    titles_[state] = title;
    refreshContent();
}

std::string Button::titleForState(ControlState state) const
{
    if (auto* attributed = lookup(attributedTitles_, state))
        return attributed->plainText();
    auto* title = lookup(titles_, state);
    return title ? *title : std::string();
}

void Button::setTitleColor(Color color, ControlState state)
{
    titleColors_[state] = color;
    refreshContent();
}

Color Button::titleColorForState(ControlState state) const
{
    auto* color = lookup(titleColors_, state);
    return color ? *color : Color::white();
}

void Button::setAttributedTitle(AttributedString title, ControlState state)
{
    attributedTitles_[state] = std::move(title);
    refreshContent();
}

const AttributedString* Button::attributedTitleForState(ControlState state) const { return lookup(attributedTitles_, state); }

void Button::setImage(std::shared_ptr<Image> image, ControlState state)
{
    images_[state] = std::move(image);
    refreshContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const
{
    auto* image = lookup(images_, state);
    return image ? *image : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    backgroundImages_[state] = std::move(image);
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    auto* image = lookup(backgroundImages_, state);
    return image ? *image : nullptr;
}

void Button::stateDidChange() { refreshContent(); }

void Button::refreshContent()
{
    ControlState current = state();
    if (auto* attributed = attributedTitleForState(current))
        titleLabel_->setAttributedText(*attributed);
    else
        titleLabel_->setText(titleForState(current));
    titleLabel_->setTextColor(titleColorForState(current));
    imageView_->setImage(imageForState(current));
}

Size Button::sizeThatFits(Size) const
{
    Size title = titleLabel_->text().empty() ? Size {} : titleLabel_->sizeThatFits({});
    Size image = imageView_->image() ? imageView_->image()->size() : Size {};
    return {
        title.width + image.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
        std::max(title.height, image.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom,
    };
}

}

namespace platform {

bool Button::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Button;
    out.text = currentTitle();
    auto image = currentImage() ? currentImage() : currentBackgroundImage();
    out.imageName = image ? image->name() : std::string();
    out.line = describeButton(out.text, out.imageName, isEnabled());
    if (out.line.empty())
        return false;
    out.caption = captionForButton(out.text, out.imageName);
    if (!out.text.empty())
        out.texts = { out.text };
    return true;
}

}
