/*
 * Holds what a screen shows in the bar and runs the change handler after a setter. The title
 * setter and the two flag setters return early when nothing changes. The title view, item lists
 * and back item setters always notify. Item lists drop nulls, and the single-item setters go
 * through the list setters, so leftBarButtonItem() and rightBarButtonItem() read the front.
 */
#include "platform/ui/NavigationItem.h"

namespace platform {

NavigationItem::NavigationItem(std::string title)
    : title_(std::move(title))
{
}

void NavigationItem::notifyChanged()
{
    if (changed_) {
        // The handler is copied before it runs, so a handler that replaces or clears itself
        // through setChangeHandler does not destroy the function while it executes.
        auto handler = changed_;
        handler();
    }
}

void NavigationItem::setTitle(std::string title)
{
    if (title == title_)
        return;
    title_ = std::move(title);
    notifyChanged();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    // No equality check here: setting the same view again still notifies.
    titleView_ = std::move(view);
    notifyChanged();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const { return leftItems_.empty() ? nullptr : leftItems_.front(); }

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    std::vector<std::shared_ptr<BarButtonItem>> items;
    // A null item clears every left item.
    if (item)
        items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items));
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    // Every null is erased, so {a, null, b} is stored as {a, b} and readers never see null.
    std::erase(items, nullptr);
    leftItems_ = std::move(items);
    notifyChanged();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const { return rightItems_.empty() ? nullptr : rightItems_.front(); }

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items));
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    std::erase(items, nullptr);
    rightItems_ = std::move(items);
    notifyChanged();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    backItem_ = std::move(item);
    notifyChanged();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == hidesBackButton_)
        return;
    hidesBackButton_ = hides;
    notifyChanged();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements)
{
    if (supplements == leftItemsSupplementBackButton_)
        return;
    leftItemsSupplementBackButton_ = supplements;
    notifyChanged();
}

}
