// Reading the screen: the screen on top and its bar, what of it shows and
// what lies beyond the edges of its lists and forms, and what lies over it.

#include "platform/shell/ScreenReader.h"

#include "platform/shell/ReaderParts.h"

#include "platform/device/ImagePickerController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace platform {

using namespace reader;

namespace {

bool hasTapRecognizer(const View& view)
{
    return std::any_of(view.gestureRecognizers().begin(), view.gestureRecognizers().end(),
        [](auto& recognizer) { return recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get()); });
}


// The scroll views that scroll up and down, each with where it shows: its
// frame clipped by the window, by the scroll views around it and by what
// covers its top or bottom across its width (the bar, a bottom bar, the
// keyboard). One wholly covered shows nothing of what it holds.
struct Extents {
    std::unordered_map<const View*, std::size_t> index;
    std::unordered_set<const View*> covered;
};

Extents measureExtents(ScreenSnapshot& snapshot, const Collector& collector, const Window& window)
{
    Extents extents;
    for (auto& [scroll, drawn] : collector.scrollViews()) {
        // What a carousel holds beyond its edges is its other pages, which
        // are not read at all, not more to read. A scroll view that a layout
        // left with no height hides nothing, as an element with none is
        // still read.
        if (!ScreenReader::scrollsUpAndDown(*scroll) || scroll->frame().height() <= 0)
            continue;
        ScrollExtent extent;
        extent.scroll = scroll;
        extent.visible = scroll->frameInWindow().intersection(window.bounds());
        // A list that runs up under the navigation bar shows from the bar's
        // bottom edge down: what lies under the bar is not in sight.
        if (snapshot.bar) {
            Rect bounds = window.bounds();
            double barBottom = snapshot.bar->frameInWindow().maxY();
            extent.visible = extent.visible.intersection({ bounds.x(), barBottom, bounds.width(), std::max(0.0, bounds.maxY() - barBottom) });
        }
        for (auto ancestor = scroll->superview(); ancestor; ancestor = ancestor->superview()) {
            if (auto outer = extents.index.find(ancestor.get()); outer != extents.index.end()) {
                extent.visible = extent.visible.intersection(snapshot.scrollViews[outer->second].visible);
                break;
            }
        }
        auto open = collector.uncovered(scroll.get(), extent.visible, drawn);
        if (!open) {
            extents.covered.insert(scroll.get());
            continue;
        }
        extent.visible = *open;
        // The rows of a list that have no cell: those beyond its bounds.
        if (auto table = std::dynamic_pointer_cast<TableView>(scroll)) {
            Rect bounds = table->bounds();
            extent.above = table->numberOfRowsAbove(bounds.minY());
            extent.below = table->numberOfRowsBelow(bounds.maxY());
        }
        extents.index[scroll.get()] = snapshot.scrollViews.size();
        snapshot.scrollViews.push_back(std::move(extent));
    }
    return extents;
}

bool misses(const Rect& frame, const ScrollExtent& extent)
{
    return !overlaps(frame.minY(), frame.maxY(), extent.visible.minY(), extent.visible.maxY());
}

// Counted as `show all` prints it: one element, one entry; a part of a row
// that shows in part is not counted, its row being read.
void setAside(ScreenSnapshot& snapshot, ScreenElement element, ScrollExtent& extent)
{
    if (!element.line.empty() && !element.cutFromRow)
        ++(element.frame.minY() < extent.visible.minY() ? extent.above : extent.below);
    markOffscreen(element, extent.scroll, std::nullopt);
    snapshot.beyondEdges.push_back(std::move(element));
}

// A text that scrolls in its own view (a long notice) reads as the lines
// of it that show; each line beyond the view's edges is set aside and
// counted as a list's rows are. False when no line shows.
bool readLinesThatShow(ScreenSnapshot& snapshot, ScreenElement& element, ScrollExtent& extent)
{
    std::vector<std::string> showing;
    for (auto& part : element.parts) {
        ScreenElement line;
        line.kind = ElementKind::Text;
        line.text = part.text;
        line.texts = { part.text };
        line.line = part.text;
        line.view = element.view;
        line.frame = element.view->convertRect(part.frame, nullptr);
        line.shown = line.frame;
        if (misses(line.frame, extent)) {
            setAside(snapshot, std::move(line), extent);
            continue;
        }
        showing.push_back(part.text);
    }
    if (showing.size() == element.parts.size())
        return true;
    if (showing.empty())
        return false;
    std::string text;
    for (auto& line : showing)
        text += (text.empty() ? "" : "\n") + line;
    element.text = text;
    element.texts = { text };
    element.line = text;
    return true;
}

// Takes out of the screen's elements those that lie wholly beyond the
// visible rectangle of a scroll view holding them, and counts them. Each is
// told as beyond the outermost scroll view whose rectangle it misses: the
// one a user scrolls to bring it in. A row cut at the edge keeps what
// shows of it; the elements of it beyond the edge are set aside and counted
// as the rest are. What a wholly covered scroll view holds is not read.
void setAsideBeyondEdges(ScreenSnapshot& snapshot, std::vector<ScreenElement>& elements, const Collector& collector, const Window& window)
{
    auto extents = measureExtents(snapshot, collector, window);
    if (extents.index.empty() && extents.covered.empty())
        return;
    std::vector<ScreenElement> shown;
    std::vector<std::size_t> holders;
    for (auto& element : elements) {
        holders.clear();
        bool covered = false;
        for (auto view = element.view ? element.view->superview() : nullptr; view; view = view->superview()) {
            if (auto found = extents.index.find(view.get()); found != extents.index.end())
                holders.push_back(found->second);
            covered = covered || extents.covered.contains(view.get());
        }
        if (covered)
            continue;
        // Outermost first.
        std::reverse(holders.begin(), holders.end());
        auto beyond = [&](const Rect& frame) -> ScrollExtent* {
            for (auto index : holders) {
                if (misses(frame, snapshot.scrollViews[index]))
                    return &snapshot.scrollViews[index];
            }
            return nullptr;
        };
        if (auto* extent = beyond(element.frame)) {
            setAside(snapshot, std::move(element), *extent);
            continue;
        }
        for (auto index : holders)
            element.shown = element.shown.intersection(snapshot.scrollViews[index].visible);
        if (auto own = extents.index.find(element.view.get()); own != extents.index.end() && !element.parts.empty()) {
            if (readLinesThatShow(snapshot, element, snapshot.scrollViews[own->second]))
                shown.push_back(std::move(element));
            continue;
        }
        if (!element.children.empty() && !holders.empty()) {
            std::vector<ScreenElement> showing;
            std::vector<std::pair<ScreenElement, ScrollExtent*>> hidden;
            for (auto& child : element.children) {
                if (auto* extent = beyond(child.frame)) {
                    hidden.emplace_back(std::move(child), extent);
                    continue;
                }
                for (auto index : holders)
                    child.shown = child.shown.intersection(snapshot.scrollViews[index].visible);
                showing.push_back(std::move(child));
            }
            if (showing.empty()) {
                // Only the row's edge shows: the row as a whole lies beyond.
                element.children.clear();
                for (auto& [child, extent] : hidden)
                    element.children.push_back(std::move(child));
                setAside(snapshot, std::move(element), *hidden.front().second);
                continue;
            }
            element.children = std::move(showing);
            if (!hidden.empty()) {
                compose(element);
                for (auto& [child, extent] : hidden) {
                    child.cutFromRow = true;
                    setAside(snapshot, std::move(child), *extent);
                }
            }
        }
        shown.push_back(std::move(element));
    }
    elements = std::move(shown);
}

// What has no part inside the window is neither seen nor touched, and what
// has shows only inside it. This comes before what covers an element is
// taken away, so that nothing beyond the window's edge (a row lifted above
// its top with the keyboard up) passes for uncovered.
bool keepInsideWindow(ScreenElement& element, const Rect& window)
{
    const Rect& area = element.frame;
    if (!overlaps(area.minX(), area.maxX(), window.minX(), window.maxX()) || !overlaps(area.minY(), area.maxY(), window.minY(), window.maxY()))
        return false;
    element.shown = element.shown.intersection(window);
    return true;
}

void clipToWindow(std::vector<ScreenElement>& elements, const Rect& window)
{
    std::erase_if(elements, [&](ScreenElement& element) {
        if (!keepInsideWindow(element, window))
            return true;
        return dropChildren(element, [&](ScreenElement& child) { return !keepInsideWindow(child, window); });
    });
}

}

Point ScreenElement::touchPoint() const
{
    // An element made by hand (a test's finger on a bare view) may give
    // only its frame.
    const Rect& area = shown == Rect {} ? frame : shown;
    return { area.midX(), area.midY() };
}

bool ScreenElement::isActionable() const
{
    switch (kind) {
    case ElementKind::Text:
    case ElementKind::Web:
    case ElementKind::Map:
        return false;
    case ElementKind::Image:
        return view && view->isUserInteractionEnabled() && hasTapRecognizer(*view);
    default:
        return true;
    }
}

std::string ScreenReader::trimmed(const std::string& text) { return std::string(trimmedView(text)); }

std::string_view ScreenReader::trimmedView(std::string_view text)
{
    static constexpr std::string_view blanks[] { " ", "\t", "\n", "\r", "\u3000", "\u00a0" };
    bool moved = true;
    while (moved) {
        moved = false;
        for (auto blank : blanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                moved = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                moved = true;
            }
        }
    }
    return text;
}

bool ScreenReader::scrollsUpAndDown(const ScrollView& scroll)
{
    return !(scroll.contentSize().width > scroll.width() && scroll.contentSize().height <= scroll.height());
}

bool ScreenReader::isOnScreen(const View& view)
{
    if (!view.isVisibleOnScreen())
        return false;
    auto window = view.window();
    if (!window)
        return false;
    Rect screen = window->bounds();
    std::shared_ptr<View> outermostScroll;
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(ancestor.get());
        if (!scroll)
            continue;
        // In the scroll view's content coordinates: sideways it must show
        // now; downwards it may lie anywhere in the content (a user scrolls
        // there), but not beyond it (a refresh control waiting above the top).
        Rect inContent = view.convertRect(view.bounds(), scroll);
        Rect shown = scroll->bounds();
        if (!overlaps(inContent.x(), inContent.maxX(), shown.x(), shown.maxX()))
            return false;
        bool showsNow = overlaps(inContent.y(), inContent.maxY(), shown.y(), shown.maxY());
        bool inExtent = overlaps(inContent.y(), inContent.maxY(), 0, std::max(scroll->contentSize().height, shown.height()));
        if (!showsNow && !inExtent)
            return false;
        outermostScroll = ancestor;
    }
    Rect area = outermostScroll ? outermostScroll->frameInWindow() : view.frameInWindow();
    return overlaps(area.x(), area.maxX(), screen.x(), screen.maxX())
        && overlaps(area.y(), area.maxY(), screen.y(), screen.maxY());
}

std::shared_ptr<ViewController> ScreenReader::visibleScreen(const Window& window)
{
    auto screen = window.topViewController();
    while (screen && (dynamic_cast<AlertController*>(screen.get()) || dynamic_cast<ImagePickerController*>(screen.get()))) {
        auto below = screen->presentingViewController();
        if (!below)
            break;
        // The presenter may be a navigation stack: the user sees its top.
        auto navigation = std::dynamic_pointer_cast<NavigationController>(below);
        screen = navigation && navigation->topViewController() ? navigation->topViewController() : below;
    }
    return screen;
}

namespace {

std::uint64_t screenReads = 0;
// Far enough past any edge of a phone's screen to stand for "without limit".
constexpr double kBeyondAnyScreen = 100000;

// The key window, else the last window made.
std::shared_ptr<Window> windowShown()
{
    auto window = Application::shared().keyWindow();
    if (!window)
        window = Window::keyWindow();
    if (!window)
        window = Application::shared().lastWindow();
    return window;
}

// The window as a user sees it; with `keyboardCovers` false, as if the
// keyboard were put away.
ScreenSnapshot readWindow(const std::shared_ptr<Window>& window, bool keyboardCovers)
{
    ++screenReads;
    ScreenSnapshot snapshot;
    snapshot.window = window;
    if (!window)
        return snapshot;
    snapshot.screen = ScreenReader::visibleScreen(*window);
    std::shared_ptr<View> screenTop;
    if (snapshot.screen) {
        snapshot.navigation = snapshot.screen->navigationController();
        if (snapshot.navigation && !snapshot.navigation->isNavigationBarHidden() && snapshot.navigation->topViewController() == snapshot.screen) {
            auto bar = snapshot.navigation->navigationBar();
            if (bar && bar->isVisibleOnScreen())
                snapshot.bar = bar;
        }
        if (snapshot.bar)
            snapshot.barElements = readBar(*snapshot.bar, *snapshot.screen, snapshot.barLine);
        else
            snapshot.barLine = "(no navigation bar)";
        auto view = snapshot.screen->view();
        Collector collector(false);
        // The bar (its colour runs up under the status bar) and the keyboard
        // stand over the screen: what lies under them is neither seen nor
        // touched.
        // The bar's cover runs upward without limit: nothing above it shows.
        if (snapshot.bar) {
            Rect barFrame = snapshot.bar->frameInWindow();
            double top = std::min(window->bounds().minY(), barFrame.minY()) - kBeyondAnyScreen;
            collector.addFrontCover(snapshot.bar.get(), { barFrame.x(), top, barFrame.width(), barFrame.maxY() - top });
        }
        if (keyboardCovers && Keyboard::isVisible())
            collector.addFrontCover(nullptr, Keyboard::frame());
        auto elements = collector.gather(view);
        setAsideBeyondEdges(snapshot, elements, collector, *window);
        clipToWindow(elements, window->bounds());
        collector.clip(elements);
        sortReadingOrder(elements);
        snapshot.elements = std::move(elements);
        sortReadingOrder(snapshot.beyondEdges);
        screenTop = window->topLevelViewOf(view);
    }

    // Overlays: the window's subviews above the screen's.
    const auto& subviews = window->subviews();
    auto start = std::find(subviews.begin(), subviews.end(), screenTop);
    start = start == subviews.end() ? subviews.begin() : start + 1;
    auto hudView = HUD::view();
    for (auto it = start; it != subviews.end(); ++it) {
        auto& view = *it;
        if (!view->isVisibleOnScreen())
            continue;
        if (view == hudView) {
            if (HUD::isVisible())
                snapshot.overlays.push_back(readHUD(view));
            continue;
        }
        if (auto overlay = readDialog(view)) {
            snapshot.overlays.push_back(std::move(*overlay));
            continue;
        }
        // Any other screen's view here belongs to the screen on top or lies
        // beneath it.
        if (view->viewController())
            continue;
        auto other = readOther(view);
        if (!other.elements.empty() || other.isModal)
            snapshot.overlays.push_back(std::move(other));
    }
    if (HUD::isVisible() && !hudView)
        snapshot.overlays.push_back(readHUD(nullptr));
    return snapshot;
}

}

ScreenSnapshot ScreenReader::read() { return read(windowShown()); }

ScreenSnapshot ScreenReader::read(const std::shared_ptr<Window>& window) { return readWindow(window, true); }

ScreenSnapshot ScreenReader::readPastKeyboard() { return readWindow(windowShown(), false); }

std::uint64_t ScreenReader::readCount() { return screenReads; }

}
