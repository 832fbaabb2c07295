/*
 * Turns a list of bar items into subviews and places them in one row. rebuildItemViews makes one
 * slot per item in itemViews_, kept index-aligned with items_: the item's custom view, a system
 * button whose tap calls the item's action, or null for spaces and null items. layoutSubviews
 * measures each shown item's natural width, then gives flexible spaces equal shares of the width
 * left over. It lines views up from the left margin with a fixed gap between shown items. setItems
 * rebuilds and lays out straight away, and layoutSubviews also rebuilds when the two vectors no
 * longer match in length.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kEdgeMargin = 12;
constexpr double kItemGap = 8;
constexpr double kImageItemWidth = 30;

}

Toolbar::Toolbar()
    : Toolbar(Rect { 0, 0, 320, kDefaultHeight })
{
}

Toolbar::Toolbar(Rect frame)
    : View(frame)
{
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    // Views are rebuilt, then marked and laid out here, so callers can read item frames as soon as
    // this returns.
    items_ = std::move(items);
    rebuildItemViews();
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::rebuildItemViews()
{
    for (auto& view : itemViews_) {
        // Only views still parented here are removed; a custom view that has since been added to
        // another view stays where it is.
        if (view && view->superview().get() == this)
            view->removeFromSuperview();
    }
    itemViews_.clear();
    for (auto& item : items_) {
        std::shared_ptr<View> view;
        // Null items and spaces still get a slot (a null view), so itemViews_[i] always belongs to
        // items_[i].
        if (item && !item->isSpace()) {
            if (item->customView()) {
                view = item->customView();
            } else {
                auto button = Button::create(ButtonType::System);
                button->setTitle(item->title());
                button->setImage(item->image());
                auto attributes = item->titleTextAttributes();
                // The title colour comes from the text attributes when they set one, otherwise
                // from the item's tint.
                button->setTitleColor(attributes.color.value_or(item->tintColor()));
                if (attributes.font)
                    button->titleLabel()->setFont(*attributes.font);
                // The action closure holds the item weakly, so the button does not keep it alive;
                // a tap after the item is gone does nothing.
                std::weak_ptr<BarButtonItem> weakItem = item;
                button->addTarget(ControlEvent::TouchUpInside, [weakItem] {
                    if (auto strong = weakItem.lock())
                        strong->performAction();
                });
                view = button;
            }
            addSubview(view);
        }
        itemViews_.push_back(view);
    }
}

std::shared_ptr<View> Toolbar::viewForItem(int index) const
{
    // Out-of-range indexes give null, and so do spaces, whose slot is null.
    if (index < 0 || index >= static_cast<int>(itemViews_.size()))
        return nullptr;
    return itemViews_[index];
}

bool Toolbar::userTapItem(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()) || !items_[index])
        return false;
    // The action may remove the sheet that holds this toolbar.
    auto protect = weak_from_this().lock();
    // A local copy keeps the item alive while its action runs, even if the action replaces items_.
    auto item = items_[index];
    return item->performAction();
}

void Toolbar::layoutSubviews()
{
    // A rebuild is needed if items_ changed without setItems; widths below index itemViews_ by the
    // item's position.
    if (itemViews_.size() != items_.size())
        rebuildItemViews();
    // Natural widths first; flexible spaces then share what is left.
    std::vector<double> widths(items_.size(), 0);
    double used = 0;
    int flexible = 0;
    int shown = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            ++flexible;
            continue;
        }
        if (item->kind() == BarButtonItem::Kind::FixedSpace) {
            // Width is chosen in this order: a fixed space's width, an explicit item width, the
            // custom view's current width, the measured title, and otherwise 30 for an image-only
            // button.
            widths[i] = item->width();
        } else if (item->width() > 0) {
            widths[i] = item->width();
        } else if (item->customView()) {
            widths[i] = item->customView()->width();
        } else if (!item->title().empty()) {
            // A titled item without a custom view was given a Button in rebuildItemViews, so its
            // font is read from that button.
            auto button = std::static_pointer_cast<Button>(itemViews_[i]);
            widths[i] = measureText(item->title(), button->titleLabel()->font(), {}).width;
        } else {
            widths[i] = kImageItemWidth;
        }
        used += widths[i];
        ++shown;
    }
    double gaps = shown > 1 ? (shown - 1) * kItemGap : 0;
    // Example: width 320 with shown widths 60, 30 and 80 gives used 170 and gaps 16, so spare =
    // 320 - 24 - 170 - 16 = 110. Two flexible spaces then get 55 each. When items overflow, spare
    // stays 0 and they run past the right edge.
    double spare = std::max(0.0, width() - 2 * kEdgeMargin - used - gaps);
    double x = kEdgeMargin;
    bool first = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            // This branch runs only for a flexible space, so flexible is at least 1 and the
            // division is defined.
            x += spare / flexible;
            continue;
        }
        // Gaps go only between shown items, which matches the count used for `gaps`; flexible
        // spaces add no gap.
        if (!first)
            x += kItemGap;
        first = false;
        if (auto& view = itemViews_[i]) {
            // A custom view keeps its own height and is centred vertically; a built button takes
            // the bar's full height at y = 0.
            double itemHeight = item->customView() ? view->height() : height();
            view->setFrame({ x, (height() - itemHeight) / 2, widths[i], itemHeight });
            // Built buttons are re-synced with the item's enabled flag on every layout; custom
            // views manage their own enabled state.
            if (auto control = std::dynamic_pointer_cast<Control>(view); control && !item->customView())
                control->setEnabled(item->isEnabled());
        }
        x += widths[i];
    }
}

}
