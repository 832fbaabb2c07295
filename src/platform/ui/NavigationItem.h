#pragma once
// What a screen shows in the navigation bar while it is on top: a title or a
// title view, the items on the left (which replace the back button) and on
// the right, and the item the next screen shows as its back button.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationItem {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    // The first item, or null.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);

    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    // Left items show beside the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // Called after every change (the bar showing this item refreshes).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void notifyChanged();

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> leftItems_;
    std::vector<std::shared_ptr<BarButtonItem>> rightItems_;
    std::shared_ptr<BarButtonItem> backItem_;
    bool hidesBackButton_ = false;
    bool leftItemsSupplementBackButton_ = false;
    std::function<void()> changed_;
};

}
