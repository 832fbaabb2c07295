#pragma once
// The bar at the top of a navigation stack: it shows the top screen's
// navigation item (title or title view, bar items) and a back button when
// there is a screen below. The custom views of the items and the title view
// are its subviews while their screen is on top, so they can be found and
// tapped like any view; plain items are read from topItem().
//
// NavigationBar::appearance() is a process-wide prototype whose look every
// bar made afterwards copies; resetAppearance() restores the plain one.

#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class NavigationController;
class ViewController;

class NavigationBar : public View {
public:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kBarHeight = 44;
    // Where the screens below the bar start.
    static constexpr double kContentTop = kStatusBarHeight + kBarHeight;

    NavigationBar();

    Color barTintColor() const { return barTintColor_; }
    void setBarTintColor(Color color) { barTintColor_ = color; }
    Font titleFont() const { return titleFont_; }
    void setTitleFont(Font font) { titleFont_ = font; }
    Color titleColor() const { return titleColor_; }
    void setTitleColor(Color color) { titleColor_ = color; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // What the bar shows: the top screen's item and the one below it (whose
    // back item or title names the back button). Null when there is none.
    const NavigationItem* topItem() const;
    const NavigationItem* backItem() const;
    std::string title() const;
    bool showsBackButton() const;
    std::string backButtonTitle() const;
    // Taps the back button: pops the top screen, animated. False when the
    // bar shows no back button.
    bool tapBackButton();

    // Where the back button and the top item's bar items lie, in the bar's
    // own coordinates, as the bar draws them (an item with a view of its
    // own lies where its view does); empty for what the bar does not show.
    Rect backButtonFrame() const;
    Rect frameOfItem(const BarButtonItem& item) const;
    // A finger on the back button goes back; on a plain item, runs its
    // action (an item with a view of its own takes the touch in its view).
    std::optional<std::string> performTap(Point where) override;

    // Re-reads the top item: places its title view and custom views.
    void refresh();

    void layoutSubviews() override;
    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "NavigationBar"; }
    std::string visibleText() const override { return title(); }

    static NavigationBar& appearance();
    static void resetAppearance();

    // The back button's title when the screen below names none.
    static constexpr const char* kDefaultBackTitle = "返回";

private:
    // Where the top item's bar items stand, as the layout of their views,
    // the drawing and the tap areas all see them: each item (left ones
    // first) with its place on the bar, an item with a view of its own as
    // wide as its view. The title keeps between the end of the left items
    // and the start of the right ones.
    struct ItemPlacement {
        std::vector<std::pair<std::shared_ptr<BarButtonItem>, Rect>> items;
        double leftEnd = 0;
        double rightStart = 0;
    };
    ItemPlacement placeItems(const NavigationItem& item) const;
    // The back button: the back item's picture or the standard arrow, and its title.
    void drawBackButton(Canvas& canvas) const;
    friend class NavigationController;
    struct PrototypeTag { };
    explicit NavigationBar(PrototypeTag);
    void copyAppearance();
    void setNavigationController(std::weak_ptr<NavigationController> controller) { controller_ = std::move(controller); }

    std::weak_ptr<NavigationController> controller_;
    std::weak_ptr<ViewController> watched_;
    Color barTintColor_ = Color::white();
    Font titleFont_ = Font::boldSystem(17);
    Color titleColor_ = Color::black();
    bool translucent_ = true;
    std::vector<std::shared_ptr<View>> placedViews_;
};

}
