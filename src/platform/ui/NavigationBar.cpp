/*
 * Draws a navigation bar from its controller's stack. The top screen's navigation item gives the
 * title, the items and any title view, and the item below gives the back button's title. refresh
 * watches the top item for changes and adds its title view and custom item views as subviews.
 * layoutSubviews, draw, frameOfItem and performTap all position items through placeItems, so taps
 * match what is drawn. New bars copy the shared appearance prototype when built.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/runtime/ProcessState.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextMeasure.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// The gap kept at each edge of the bar and between neighbouring items.
constexpr double kItemMargin = 8;
// Room the back button takes when left items sit beside it.
constexpr double kBackButtonWidth = 60;

// The width of a bar item without a view of its own: its own, its
// picture's, or its title's. The drawing and the tap areas both place items
// by it, so a tap lands on the item drawn there.
double itemWidth(const BarButtonItem& barItem)
{
    if (barItem.width() > 0)
        return barItem.width();
    if (auto image = barItem.image())
        return image->size().width;
    return measureText(barItem.title(), Font::system(17), {}).width;
}

}

// Builds a bar without copying the appearance. The prototype and the plain defaults are built this
// way, so they never read the prototype while it is being built.
NavigationBar::NavigationBar(PrototypeTag) { }

// Placed under the status bar at full screen width. The appearance is copied only here, so later
// changes to the prototype leave existing bars as they are.
NavigationBar::NavigationBar()
    : View(Rect { 0, kStatusBarHeight, Screen::mainBounds().width(), kBarHeight })
{
    copyAppearance();
}

void NavigationBar::copyAppearance()
{
    const NavigationBar& prototype = appearance();
    barTintColor_ = prototype.barTintColor_;
    titleFont_ = prototype.titleFont_;
    titleColor_ = prototype.titleColor_;
    translucent_ = prototype.translucent_;
    setTintColor(prototype.tintColor());
    setHidden(prototype.isHidden());
}

// Registers resetAppearance with ProcessState on first use, so a process-state reset restores the
// default look.
NavigationBar& NavigationBar::appearance()
{
    static NavigationBar prototype { PrototypeTag {} };
    [[maybe_unused]] static const bool registered = ProcessState::add("navigation bar appearance", [] { NavigationBar::resetAppearance(); });
    return prototype;
}

// Copies each field from a freshly built default bar. Hidden is set false directly, because the
// prototype is what new bars copy it from.
void NavigationBar::resetAppearance()
{
    NavigationBar plain { PrototypeTag {} };
    NavigationBar& prototype = appearance();
    prototype.barTintColor_ = plain.barTintColor_;
    prototype.titleFont_ = plain.titleFont_;
    prototype.titleColor_ = plain.titleColor_;
    prototype.translucent_ = plain.translucent_;
    prototype.setTintColor(plain.tintColor());
    prototype.setHidden(false);
}

const NavigationItem* NavigationBar::topItem() const
{
    auto controller = controller_.lock();
    if (!controller)
        return nullptr;
    auto top = controller->topViewController();
    return top ? &top->navigationItem() : nullptr;
}

// The screen second from the top of the stack. With fewer than two screens there is none, so a
// root screen shows no back button.
const NavigationItem* NavigationBar::backItem() const
{
    auto controller = controller_.lock();
    if (!controller || controller->viewControllers().size() < 2)
        return nullptr;
    const auto& stack = controller->viewControllers();
    return &stack[stack.size() - 2]->navigationItem();
}

std::string NavigationBar::title() const
{
    auto* item = topItem();
    return item ? item->title() : std::string();
}

// For example, a top item with left items and leftItemsSupplementBackButton false shows no back
// button.
bool NavigationBar::showsBackButton() const
{
    auto* top = topItem();
    if (!top || !backItem() || top->hidesBackButton())
        return false;
    return top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton();
}

// The title comes from the lower screen's back item, else that screen's title, else the default
// title.
std::string NavigationBar::backButtonTitle() const
{
    auto* below = backItem();
    if (!below)
        return {};
    if (auto item = below->backBarButtonItem())
        return item->title();
    if (!below->title().empty())
        return below->title();
    return kDefaultBackTitle;
}

// Pops with animation. Returns false when the controller is gone or no back button is shown.
bool NavigationBar::tapBackButton()
{
    auto controller = controller_.lock();
    if (!controller || !showsBackButton())
        return false;
    controller->popViewController(true);
    return true;
}

// Takes the change handler off the previously watched screen, so that item's edits no longer
// redraw this bar. Only views still inside this bar are removed, since a placed view may have been
// moved elsewhere.
void NavigationBar::refresh()
{
    if (auto old = watched_.lock())
        old->navigationItem().setChangeHandler({});
    watched_.reset();
    for (auto& view : placedViews_) {
        if (view->superview().get() == this)
            view->removeFromSuperview();
    }
    placedViews_.clear();

    auto controller = controller_.lock();
    auto top = controller ? controller->topViewController() : nullptr;
    if (!top)
        return;
    watched_ = top;
    // The handler holds the bar weakly, so once the bar is gone the handler does nothing.
    std::weak_ptr<NavigationBar> weakBar = sharedSelf(this);
    top->navigationItem().setChangeHandler([weakBar] {
        if (auto bar = weakBar.lock())
            bar->refresh();
    });
    const NavigationItem& item = top->navigationItem();
    // Records each placed view, so that the next refresh removes exactly these.
    auto place = [&](const std::shared_ptr<View>& view) {
        addSubview(view);
        placedViews_.push_back(view);
    };
    if (auto titleView = item.titleView())
        place(titleView);
    for (auto& barItem : item.leftBarButtonItems()) {
        if (barItem->customView())
            place(barItem->customView());
    }
    for (auto& barItem : item.rightBarButtonItems()) {
        if (barItem->customView())
            place(barItem->customView());
    }
    // Lays out at once, so the new views are positioned before refresh returns.
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    auto* item = topItem();
    if (!item)
        return;
    // Views keep their own sizes. Only their x and y are set: the title view centred in the bar,
    // and custom item views at their placement's x.
    auto centerVertically = [&](View& view) { view.setY((height() - view.height()) / 2); };
    if (auto titleView = item->titleView()) {
        titleView->setX((width() - titleView->width()) / 2);
        centerVertically(*titleView);
    }
    for (auto& [barItem, box] : placeItems(*item).items) {
        if (auto view = barItem->customView()) {
            view->setX(box.x());
            centerVertically(*view);
        }
    }
}

// For example, a 375-wide bar with the back button shown and left items 40 and 30 wide gets boxes
// at x 60 and 108, with leftEnd 146. One 50-wide right item is boxed at x 317, with rightStart
// 309.
NavigationBar::ItemPlacement NavigationBar::placeItems(const NavigationItem& item) const
{
    ItemPlacement placement;
    auto widthOf = [](const BarButtonItem& barItem) {
        auto view = barItem.customView();
        return view ? view->width() : itemWidth(barItem);
    };
    // Left items follow the back button, or the margin when there is none.
    double left = showsBackButton() ? kBackButtonWidth : kItemMargin;
    for (auto& barItem : item.leftBarButtonItems()) {
        double w = widthOf(*barItem);
        placement.items.emplace_back(barItem, Rect { left, 0, w, height() });
        left += w + kItemMargin;
    }
    // Right items are listed from the right edge inwards.
    double right = width() - kItemMargin;
    for (auto& barItem : item.rightBarButtonItems()) {
        double w = widthOf(*barItem);
        right -= w;
        placement.items.emplace_back(barItem, Rect { right, 0, w, height() });
        right -= kItemMargin;
    }
    placement.leftEnd = left;
    placement.rightStart = right;
    return placement;
}

void NavigationBar::drawBackButton(Canvas& canvas) const
{
    Color tint = tintColor();
    double middle = height() / 2;
    auto* below = backItem();
    auto item = below ? below->backBarButtonItem() : nullptr;
    // The position adjustment and the picture both come from the back item of the screen below,
    // not the top screen.
    Point adjustment = item ? item->backButtonTitlePositionAdjustment() : Point {};
    // The screen below may dress its back item in a picture of its own: the
    // picture is the button, in place of the standard arrow.
    auto picture = item ? item->backButtonBackgroundImage() : nullptr;
    if (picture) {
        Size size = picture->size();
        canvas.drawImage(picture, { 8, middle - size.height / 2, size.width, size.height });
    } else {
        canvas.strokeLine({ { 18, middle - 10 }, { 9, middle }, { 18, middle + 10 } }, tint, 3);
    }
    // A title moved off the bar (the picture alone is the button) shows
    // nothing.
    Rect titleBox { 22 + adjustment.x, adjustment.y, kBackButtonWidth - 22, height() };
    // A title shifted fully left of the bar's edge is not drawn.
    if (titleBox.maxX() <= 0)
        return;
    canvas.drawText(backButtonTitle(), Font::system(17), tint, titleBox, { TextAlignment::Left, 1, LineBreakMode::TruncatingTail });
}

void NavigationBar::draw(Canvas& canvas) const
{
    // The bar's colour runs up under the status bar, as the phone's does.
    Rect area { 0, -y(), width(), height() + y() };
    canvas.fillRect(area, barTintColor_);
    canvas.fillRect({ 0, height() - 0.5, width(), 0.5 }, Color::rgb(178, 178, 178));
    auto* item = topItem();
    if (!item)
        return;
    TextStyle centred { TextAlignment::Center, 1, LineBreakMode::TruncatingTail };
    if (showsBackButton())
        drawBackButton(canvas);
    // Bar items without a view of their own: a title or a picture.
    auto drawItem = [&](const BarButtonItem& barItem, Rect box) {
        if (auto image = barItem.image()) {
            canvas.drawImage(image, box, ContentMode::Center);
            return;
        }
        auto attributes = barItem.titleTextAttributes(barItem.isEnabled() ? ControlState::Normal : ControlState::Disabled);
        // The colour comes from the item's title attributes for its state, else the item's tint
        // unless it is clear, else the bar's tint. A disabled item's colour is then dimmed to 40%
        // alpha.
        Color color = attributes.color.value_or(barItem.tintColor().isClear() ? tintColor() : barItem.tintColor());
        if (!barItem.isEnabled())
            color.alpha *= 0.4;
        canvas.drawText(barItem.title(), attributes.font.value_or(Font::system(17)), color, box, centred);
    };
    ItemPlacement placement = placeItems(*item);
    for (auto& [barItem, box] : placement.items) {
        // Custom views draw themselves as subviews, and spaces draw nothing.
        if (!barItem->customView() && !barItem->isSpace())
            drawItem(*barItem, box);
    }
    if (item->titleView())
        return;
    // The title stands in the middle of the bar, kept clear of the items.
    double room = std::max(0.0, std::min(width() / 2 - placement.leftEnd, placement.rightStart - width() / 2));
    canvas.drawText(title(), titleFont_, titleColor_, { width() / 2 - room, 0, 2 * room, height() }, centred);
}

Rect NavigationBar::backButtonFrame() const
{
    return showsBackButton() ? Rect { 0, 0, kBackButtonWidth, height() } : Rect {};
}

// A custom view answers with its own frame. Any other item is found by identity in the placement.
// The result is an empty Rect when there is no top item or no match.
Rect NavigationBar::frameOfItem(const BarButtonItem& wanted) const
{
    auto* item = topItem();
    if (!item)
        return {};
    if (auto view = wanted.customView())
        return view->frame();
    for (auto& [barItem, box] : placeItems(*item).items) {
        if (barItem.get() == &wanted)
            return box;
    }
    return {};
}

// Returns "" when the tap did something, a message when it hit something that could not act, and
// nullopt when nothing of the bar's own was under the point. The back button is checked before any
// item.
std::optional<std::string> NavigationBar::performTap(Point where)
{
    Point local = convertPointFrom(where, nullptr);
    if (backButtonFrame().contains(local)) {
        if (!tapBackButton())
            return std::string("did not go back");
        return std::string();
    }
    auto* item = topItem();
    if (!item)
        return std::nullopt;
    // The placement holds each item, so an action that changes the items
    // leaves the one tapped alive.
    ItemPlacement placement = placeItems(*item);
    for (auto& [barItem, box] : placement.items) {
        // Custom views and spaces are skipped here. Only items the bar draws itself are
        // hit-tested.
        if (barItem->customView() || barItem->isSpace() || !box.contains(local))
            continue;
        if (!barItem->isEnabled())
            return "item \"" + barItem->visibleText() + "\" is disabled";
        if (!barItem->performAction())
            return "item \"" + barItem->visibleText() + "\" does nothing";
        return std::string();
    }
    // Nothing of the bar's own is there: the touch goes nowhere, as on the
    // bar's empty middle.
    return std::nullopt;
}

}
