#pragma once
// An item of a navigation bar or toolbar: a title, an image or a custom view,
// or a flexible or fixed space between items. Tapping it runs its action (or,
// for a custom view that is a control, sends that control's TouchUpInside).
//
// BarButtonItem::appearance() is a process-wide prototype: every item made
// afterwards starts with its tint, back-button images, title position and
// title attributes. resetAppearance() restores the plain prototype.

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class BarButtonItemStyle { Plain, Bordered, Done };

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    bool operator==(const TextAttributes&) const = default;
};

class BarButtonItem {
public:
    enum class Kind { Standard, FlexibleSpace, FixedSpace };

    BarButtonItem();
    BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void()> action = {});
    BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, std::function<void()> action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);
    virtual ~BarButtonItem() = default;

    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    std::function<void()> action;

    Kind kind() const { return kind_; }
    bool isSpace() const { return kind_ != Kind::Standard; }
    const std::string& title() const { return title_; }
    std::shared_ptr<Image> image() const { return image_; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    BarButtonItemStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    Color tintColor() const { return tintColor_; }

    void setBackButtonBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    // Falls back to the Normal image.
    std::shared_ptr<Image> backButtonBackgroundImage(ControlState state = ControlState::Normal) const;
    Point backButtonTitlePositionAdjustment() const { return backTitleAdjustment_; }
    void setBackButtonTitlePositionAdjustment(Point offset) { backTitleAdjustment_ = offset; }
    void setTitleTextAttributes(TextAttributes attributes, ControlState state = ControlState::Normal);
    // Falls back to the Normal attributes.
    TextAttributes titleTextAttributes(ControlState state = ControlState::Normal) const;

    // What a tap does; returns whether anything ran. A disabled item or a
    // space does nothing.
    bool performAction();
    // The text a user reads on the item: its title, or the custom view's.
    std::string visibleText() const;

    static BarButtonItem& appearance();
    static void resetAppearance();

private:
    struct PrototypeTag { };
    explicit BarButtonItem(PrototypeTag);
    void copyAppearance();

    Kind kind_ = Kind::Standard;
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    double width_ = 0;
    Color tintColor_ = Color::rgb(0, 122, 255);
    std::map<ControlState, std::shared_ptr<Image>> backButtonImages_;
    Point backTitleAdjustment_;
    std::map<ControlState, TextAttributes> titleAttributes_;
};

}
