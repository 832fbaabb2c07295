/*
 * Builds bar items that start from the process-wide appearance prototype. Each public constructor,
 * and so flexibleSpace and fixedSpace too, copies the prototype's tint, back-button images, title
 * adjustment and title attributes. The private PrototypeTag constructor skips that copy so the
 * prototype itself can be built. appearance() registers resetAppearance with ProcessState on its
 * first call.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/runtime/ProcessState.h"

namespace platform {

// Skips copyAppearance because this builds the prototype that appearance() returns. Calling
// appearance() here would re-enter that static's own initialisation.
BarButtonItem::BarButtonItem(PrototypeTag) { }

BarButtonItem::BarButtonItem() { copyAppearance(); }

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, std::function<void()> action)
    : action(std::move(action))
    , title_(std::move(title))
    , style_(style)
{
    copyAppearance();
}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, std::function<void()> action)
    : action(std::move(action))
    , image_(std::move(image))
    , style_(style)
{
    copyAppearance();
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView))
{
    copyAppearance();
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace()
{
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FlexibleSpace;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width)
{
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FixedSpace;
    item->width_ = width;
    return item;
}

void BarButtonItem::copyAppearance()
{
    const BarButtonItem& prototype = appearance();
    tintColor_ = prototype.tintColor_;
    backButtonImages_ = prototype.backButtonImages_;
    backTitleAdjustment_ = prototype.backTitleAdjustment_;
    titleAttributes_ = prototype.titleAttributes_;
}

void BarButtonItem::setBackButtonBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    backButtonImages_[state] = std::move(image);
}

std::shared_ptr<Image> BarButtonItem::backButtonBackgroundImage(ControlState state) const
{
    auto* image = valueForState(backButtonImages_, state);
    // A null result from valueForState means there is no stored entry, so there is no image.
    return image ? *image : nullptr;
}

void BarButtonItem::setTitleTextAttributes(TextAttributes attributes, ControlState state)
{
    titleAttributes_[state] = attributes;
}

TextAttributes BarButtonItem::titleTextAttributes(ControlState state) const
{
    auto* attributes = valueForState(titleAttributes_, state);
    return attributes ? *attributes : TextAttributes {};
}

bool BarButtonItem::performAction()
{
    if (!enabled_ || isSpace())
        return false;
    // For a custom view that is a control, the control's enabled state and actions decide the tap,
    // and the item's own action is not run.
    if (auto control = std::dynamic_pointer_cast<Control>(customView_)) {
        if (!control->isEnabled())
            return false;
        control->sendActions(ControlEvent::TouchUpInside);
        return true;
    }
    if (!action)
        return false;
    // Run a copy: the action may replace the item (and so this function).
    auto run = action;
    run();
    return true;
}

std::string BarButtonItem::visibleText() const
{
    // The custom view's text wins even when the item also has a title.
    if (customView_)
        return customView_->visibleText();
    return title_;
}

BarButtonItem& BarButtonItem::appearance()
{
    static BarButtonItem prototype { PrototypeTag {} };
    [[maybe_unused]] static const bool registered = ProcessState::add("bar button appearance", [] { BarButtonItem::resetAppearance(); });
    return prototype;
}

// Only items made afterwards see the reset, because existing items hold their own copies.
void BarButtonItem::resetAppearance() { appearance() = BarButtonItem { PrototypeTag {} }; }

}
