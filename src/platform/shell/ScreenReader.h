#pragma once
// What a user sees, read from the key window: the screen on top with its
// navigation bar, the visible elements of that screen in reading order, and
// whatever lies over the window (the HUD, alerts and sheets, the photo
// picker, picker wheels, an image viewer). The app tester and the terminal
// shell both read screens through here, so that "what is on screen" means
// one thing everywhere, and the Driver finds its targets in the same lists.
//
// Reading order: top to bottom, then left to right, by window coordinates.
// Elements whose tops lie within the upper half of the first element of a
// line count as the same line (a label beside a taller button).
//
// Visibility: an element is read when it and its ancestors are shown and
// not transparent and it lies on the window. Content scrolled sideways out
// of a scroll view is not there (the other pages of a carousel). Content a
// vertically scrolling view (a list, a form) holds beyond its edges is
// reachable but not on screen: the snapshot keeps it apart and counts it,
// so that a user is told how much more there is above and below. An
// element is on screen when any part of it shows in the scroll view's
// visible rectangle (its bounds at its content offset, clipped by the
// window and by the scroll views around it), as a row cut at a list's edge
// is. Table rows and collection items are read as one element each,
// holding the elements of the cell.
//
// The text rendering, one element a line:
//   first line   the bar: "[< back]" or left items, the title (or "@image"
//                of a title view), right items; "(no navigation bar)"
//   labels       their text
//   buttons      "[title]", or "[@image]" when they show only an image,
//                "[@image caption]" when the picture carries words
//   pictures     "@image" (with its caption), "[@image]" when tappable;
//                a picked photo is "@photo:FILE"
//   fields       "{text}" or "{placeholder}" when empty; secure text as dots
//   rows, items  "- " and the row's elements joined by " | "
//   segments     "(A|*B*|C)" with the selected segment starred
//   pickers      "PICKER: [row] [row]" with each wheel's selected row
//   maps         "MAP: <lat>,<lng> zoom <z>[ traffic]" then " | pin <title>"
//                for each titled annotation
//   overlays     "HUD: <kind> <text>", "ALERT: title | message | [buttons]",
//                "SHEET: title | [buttons]", "PHOTO: <source> ...",
//                "OVERLAY: <elements>" for anything else over the window

#include "platform/foundation/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ViewDescription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BarButtonItem;
class NavigationBar;
class NavigationController;
class ScrollView;
class TableView;
class View;
class ViewController;
class Window;


struct ScreenElement {
    ElementKind kind = ElementKind::Text;
    // What it shows ("" for an image only).
    std::string text;
    // Every text a finder matches it by (segment titles, a row's texts).
    std::vector<std::string> texts;
    std::string placeholder;
    std::string imageName;
    // The words the image carries, from the asset table ("返回" for the back
    // arrow): printed beside its name and matched when no text matches.
    std::string caption;
    std::shared_ptr<View> view;
    std::shared_ptr<BarButtonItem> barItem;
    // In window coordinates.
    Rect frame;
    std::vector<ScreenElement> children;
    // How the element reads in the text rendering.
    std::string line;
    // Overlay buttons: what pressing it does (returns whether it happened).
    std::function<bool()> press;
    // Where its view came in the drawing (later is in front); none for what
    // is not drawn as a view of the tree (bar items, overlay buttons).
    std::optional<std::size_t> drawn;
    // An element read while it lies beyond the edges of a scroll view (a
    // row beyond its list's edges and the elements of such a row, a field
    // below a form's fold): the scroll view that must move before a finger
    // can touch it, and for a row read without a cell of its own, the row.
    std::shared_ptr<ScrollView> offscreenIn;
    std::optional<IndexPath> offscreenRow;

    // An element a tap acts on by itself (a control, a field), as opposed to
    // a passive one whose tap goes to what lies under it (a label in a row).
    bool isActionable() const;
};

enum class OverlayKind { HUD, Alert, Sheet, PhotoPicker, Other };

struct Overlay {
    OverlayKind kind = OverlayKind::Other;
    // The window's subview that holds it (null for a HUD with no view).
    std::shared_ptr<View> view;
    // Whether it takes the taps meant for what lies below.
    bool isModal = false;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::vector<ScreenElement> elements;
    std::string line;
};

// A scroll view on screen that scrolls up and down (a list, a form), and
// how much of its content lies beyond its edges: the rows of a list that
// have no cell, and every element wholly outside its visible rectangle, each
// counted once (a row, a label, a field, a button: what `show all` prints
// as one element).
struct ScrollExtent {
    std::shared_ptr<ScrollView> scroll;
    // Where it shows, in window coordinates: its bounds clipped by the
    // window and by the scroll views around it.
    Rect visible;
    int above = 0;
    int below = 0;
};

struct ScreenSnapshot {
    std::shared_ptr<Window> window;
    // The screen a user looks at (alerts and the photo picker over it are
    // overlays, not screens).
    std::shared_ptr<ViewController> screen;
    std::shared_ptr<NavigationController> navigation;
    // Null when the screen shows no navigation bar.
    std::shared_ptr<NavigationBar> bar;
    std::string barLine;
    std::vector<ScreenElement> barElements;
    // The screen's elements in reading order.
    std::vector<ScreenElement> elements;
    // Over the window, back to front.
    std::vector<Overlay> overlays;
    // The screen's scroll views that scroll up and down, outer ones before
    // the ones they hold, in the order they were met.
    std::vector<ScrollExtent> scrollViews;
    // The elements of those scroll views that lie wholly beyond their
    // edges, read where they lie (marked offscreen), in reading order.
    std::vector<ScreenElement> beyondEdges;

    // The whole text screen, each line ending in "\n".
    std::string render() const;
    // Every text a user reads: the bar, the screen (each text of a row on
    // its own) and the overlays.
    std::vector<std::string> texts() const;
};

class ScreenReader {
public:
    // The key window (or the last window) as a user sees it now; a snapshot
    // with no window when there is none.
    static ScreenSnapshot read();
    static ScreenSnapshot read(const std::shared_ptr<Window>& window);
    // How many times a screen has been read since the program started (a
    // long list makes every read costly).
    static std::uint64_t readCount();
    // `shown` with the whole content of its scroll views: the elements
    // beyond their edges and every row of its lists, the rows read where
    // they lie in the list (marked offscreen), in reading order: what
    // finders count over when a text names an element by its place, and
    // what `show all` prints. Its cost is the lists' length.
    static ScreenSnapshot withWholeContent(const ScreenSnapshot& shown);

    // The screen a user looks at in `window`: its top screen, below any alert
    // or photo picker presented over it.
    static std::shared_ptr<ViewController> visibleScreen(const Window& window);
    // Whether `view` lies where a user could see it or scroll to it.
    static bool isOnScreen(const View& view);
    // Whether `scroll` moves its content up and down (a list, a form), as
    // opposed to a carousel whose content lies only sideways.
    static bool scrollsUpAndDown(const ScrollView& scroll);
    // Leading and trailing blanks (spaces, tabs, line breaks, the ideographic
    // space) removed: finders compare texts this way.
    static std::string trimmed(const std::string& text);
};

}
