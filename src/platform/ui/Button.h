#pragma once
// A button shows a title, an image and a background image chosen by its
// state: each is looked up for the current state and falls back to the one
// set for Normal. Its title label and image view hold the font and the shown
// content; they belong to the button and are not subviews, so a finder sees
// one button with one text.

#include "platform/foundation/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    Button();
    explicit Button(Rect frame);
    explicit Button(ButtonType type);
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom);

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    std::string titleForState(ControlState state) const;
    std::string currentTitle() const { return titleForState(state()); }
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    Color titleColorForState(ControlState state) const;
    Color currentTitleColor() const { return titleColorForState(state()); }

    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and image view that show the current title and image.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    void setContentEdgeInsets(EdgeInsets insets) { contentEdgeInsets_ = insets; }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

    // Image and title side by side plus the content insets.
    Size sizeThatFits(Size size) const override;

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "Button"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;

    std::string visibleText() const override { return currentTitle(); }

protected:
    void stateDidChange() override;

private:
    void refreshContent();

    ButtonType type_ = ButtonType::Custom;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, std::shared_ptr<Image>> images_;
    std::map<ControlState, std::shared_ptr<Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
};

}
