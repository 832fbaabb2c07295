/*
 * Keeps a title, title colour, image and background image for each control state in maps, and
 * shows the current state's values through its own title label and image view. Setting a title,
 * title colour or image, or a change of state, calls refreshContent, which copies the current
 * state's values into the label and view. Sizing and drawing then read from the label and view.
 * The background image is not copied anywhere: draw and describe look it up for the current state
 * each time.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"
#include "platform/foundation/Image.h"

#include "platform/ui/ViewDescription.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

Button::Button()
    : titleLabel_(std::make_shared<Label>())
    , imageView_(std::make_shared<ImageView>())
{
    // sizeThatFits and draw measure the title through this label, so its font decides the button's
    // size.
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

Button::Button(Rect frame)
    : Button()
{
    // The delegating constructor has already made the label and image view before the frame is
    // set.
    setFrame(frame);
}

Button::Button(ButtonType type)
    : Button()
{
    type_ = type;
    // tintColor() is read once, here, so a later setTitleColor for Normal replaces it.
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
    auto* title = valueForState(titles_, state);
    // An empty string when valueForState finds nothing, so refreshContent clears the label's text.
    return title ? *title : std::string();
}

void Button::setTitleColor(Color color, ControlState state)
{
    titleColors_[state] = color;
    refreshContent();
}

Color Button::titleColorForState(ControlState state) const
{
    auto* color = valueForState(titleColors_, state);
    // White when no colour is found for the state.
    return color ? *color : Color::white();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state)
{
    images_[state] = std::move(image);
    refreshContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const
{
    auto* image = valueForState(images_, state);
    return image ? *image : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    // No refresh is needed: draw and describe read this map through currentBackgroundImage.
    backgroundImages_[state] = std::move(image);
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    auto* image = valueForState(backgroundImages_, state);
    return image ? *image : nullptr;
}

void Button::stateDidChange() { refreshContent(); }

void Button::refreshContent()
{
    // The label and image view hold only the current state's content; sizeThatFits and draw rely
    // on this having run after each change.
    ControlState current = state();
    titleLabel_->setText(titleForState(current));
    titleLabel_->setTextColor(titleColorForState(current));
    imageView_->setImage(imageForState(current));
}

Size Button::sizeThatFits(Size) const
{
    // The given size is ignored and the title is measured without limits. Example: title 80×18,
    // image 24×24 and insets of 8 on each side give {80+24+16, 24+16} = {120, 40}.
    Size title = titleLabel_->text().empty() ? Size {} : titleLabel_->sizeThatFits({});
    Size image = imageView_->image() ? imageView_->image()->size() : Size {};
    return {
        title.width + image.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
        std::max(title.height, image.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom,
    };
}

void Button::draw(Canvas& canvas) const
{
    Rect area { 0, 0, width(), height() };
    // A disabled button dims its pictures. A custom button keeps its title
    // in the colour set for it (the phone adjusts only the pictures); a
    // system button greys its title unless it has a colour of its own for
    // that state.
    bool dims = !isEnabled();
    // Example: a disabled System button with no Disabled colour greys its title; the same button
    // with a Disabled colour, or any Custom button, draws its title at full strength.
    bool dimsTitle = dims && type_ != ButtonType::Custom && !titleColors_.contains(ControlState::Disabled);
    bool hasTitle = !titleLabel_->text().empty();
    if (auto background = currentBackgroundImage()) {
        // A stand-in under a title takes a disabled tone of its own: faded
        // as a layer it would leave a kept white title unreadable.
        bool fades = dims && !(hasTitle && background->isAsset());
        if (fades)
            canvas.beginLayer();
        if (hasTitle)
            canvas.drawImageUnderTitle(background, area, titleLabel_->textColor(), dims);
        else
            canvas.drawImage(background, area);
        if (fades)
            canvas.endLayer(0.45);
    }
    Rect content { area.x() + contentEdgeInsets_.left, area.y() + contentEdgeInsets_.top,
        area.width() - contentEdgeInsets_.left - contentEdgeInsets_.right,
        area.height() - contentEdgeInsets_.top - contentEdgeInsets_.bottom };
    auto image = currentImage();
    // A picture larger than the content rectangle is scaled down into it,
    // keeping its proportions; a smaller one keeps its size.
    Size imageSize = image ? image->size() : Size {};
    if (imageSize.width > 0 && imageSize.height > 0) {
        // Example: a 40×20 image in 30×30 content gives min(1, 0.75, 1.5) = 0.75, so it is drawn
        // at 30×15. When the content is narrower than the insets, its width is clamped to 0 and so
        // is the factor.
        double factor = std::min({ 1.0, std::max(0.0, content.width()) / imageSize.width, std::max(0.0, content.height()) / imageSize.height });
        imageSize = { imageSize.width * factor, imageSize.height * factor };
    }
    Size titleSize = hasTitle ? titleLabel_->sizeThatFits({}) : Size {};
    // The title gets only the width the image leaves and is never given a negative width.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width));
    titleSize.height = std::min(std::max(titleSize.height, 0.0), std::max(content.height(), titleSize.height));
    double total = imageSize.width + titleSize.width;
    // Image and title are centred as one group unless the alignment is Left or Right.
    double x = content.x() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left)
        x = content.x();
    else if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right)
        x = content.maxX() - total;
    // Image and title are centred vertically each on their own, so a short title sits level with a
    // tall image's middle.
    auto top = [&](double h) { return content.y() + (content.height() - h) / 2; };
    if (image) {
        Rect box { x, top(imageSize.height), imageSize.width, imageSize.height };
        if (dims)
            canvas.beginLayer();
        canvas.drawImage(image, box, ContentMode::AspectFit);
        if (dims)
            canvas.endLayer(0.45);
    }
    if (hasTitle) {
        Rect box { x + imageSize.width, top(titleSize.height), titleSize.width, titleSize.height };
        if (dimsTitle)
            canvas.beginLayer();
        // The text is drawn at the box's origin, and restore comes before endLayer so the
        // translation does not leak into the layer.
        canvas.save();
        canvas.translate(box.x(), box.y());
        // The text is always centred in its box. The line count and break mode come from the
        // label.
        TextStyle style { TextAlignment::Center, titleLabel_->numberOfLines(), titleLabel_->lineBreakMode() };
        Rect local { 0, 0, box.width(), box.height() };
        // Attributed text, when set, replaces the plain text, font and colour.
        if (titleLabel_->hasAttributedText())
            canvas.drawText(titleLabel_->attributedText(), local, style);
        else
            canvas.drawText(titleLabel_->text(), titleLabel_->font(), titleLabel_->textColor(), local, style);
        canvas.restore();
        if (dimsTitle)
            canvas.endLayer(0.45);
    }
    // A held-down button darkens a little, as the phone's do.
    if (isHighlighted() && isEnabled())
        canvas.fillRect(area, { 0, 0, 0, 0.12 }, cornerRadius());
}

}

namespace platform {

// Returns false, leaving the description incomplete, when describeButton gives an empty line. The
// image named is the current image, else the background image.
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
