#pragma once
// A container of screens, one per tab, of which the selected one shows.
// Each tab has an item (title, image, selected image) kept beside its
// screen. Only the selected screen takes part in appearance.

#include "platform/foundation/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TabBarItem {
    std::string title;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> selectedImage;
};

class TabBarController : public ViewController {
public:
    TabBarController() = default;

    // Adds a tab for `controller` (refused for null or a screen already here).
    void addTab(std::shared_ptr<ViewController> controller, TabBarItem item);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    const std::vector<TabBarItem>& tabBarItems() const { return items_; }
    int selectedIndex() const { return selected_; }
    // Out-of-range indexes are refused.
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;

    void viewWillLayoutSubviews() override;
    std::string typeName() const override { return "TabBarController"; }

    static constexpr double kTabBarHeight = 49;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void showSelected();

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::vector<TabBarItem> items_;
    int selected_ = -1;
};

}
