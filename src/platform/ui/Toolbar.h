#pragma once
// A bar of items, left to right: titled or pictured items show as buttons
// (so a finder sees their titles and a tap on one runs the item's action), a
// custom view shows as itself, a fixed space keeps its width, and flexible
// spaces share whatever width is left.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

class Toolbar : public View {
public:
    static constexpr double kDefaultHeight = 44;

    Toolbar();
    explicit Toolbar(Rect frame);

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    Color barTintColor() const { return barTintColor_; }
    void setBarTintColor(Color color) { barTintColor_ = color; }

    // The view that shows item `index`: its button or custom view; null for
    // spaces and indexes that do not exist.
    std::shared_ptr<View> viewForItem(int index) const;
    // What a finger does; false for a space, a disabled item or an index
    // that does not exist.
    bool userTapItem(int index);

    void layoutSubviews() override;
    std::string typeName() const override { return "Toolbar"; }

private:
    void rebuildItemViews();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    Color barTintColor_ = Color::rgb(247, 247, 247);
};

}
