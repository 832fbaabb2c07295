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
// not transparent, it lies on the window, and something of it shows past
// what covers it: the navigation bar and the keyboard over the screen, and
// any opaque view drawn in front of it (a bar or a button fixed over a
// list's bottom, a menu over a list). What a cover hides across an
// element's width (its top or its bottom) is cut off what shows of it, and
// a finger touches the middle of what is left. Content scrolled sideways out
// of a scroll view is not there (the other pages of a carousel). Content a
// vertically scrolling view (a list, a form) holds beyond its edges is
// reachable but not on screen: the snapshot keeps it apart and counts it,
// so that a user is told how much more there is above and below. An
// element is on screen when any part of it shows in the scroll view's
// visible rectangle (its bounds at its content offset, clipped by the
// window, by the scroll views around it and by the covers across its top
// or bottom), as a row cut at a list's edge is; the elements of such a row
// that lie wholly beyond are set aside (found, not printed, and not counted:
// their row is read). Table
// rows and collection items are read as one element each, holding the
// elements of the cell. A text that scrolls in its own view reads as the
// lines of it that show, the others counted as a list's rows are.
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
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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


// An element is its view's own description (what it reads as, what finders
// match it by) and where it lies on the screen.
struct ScreenElement : ViewDescription {
    std::shared_ptr<View> view;
    std::shared_ptr<BarButtonItem> barItem;
    // In window coordinates.
    Rect frame;
    // What a user sees of it, in window coordinates: its frame less what
    // covers it (the navigation bar, a bar or a button fixed over the bottom
    // of a list, the keyboard) and less what lies beyond the edges of the
    // lists and forms that hold it. A finger lands in its middle.
    Rect shown;
    std::vector<ScreenElement> children;
    // Where its view came in the drawing (later is in front); none for what
    // is not drawn as a view of the tree (bar items).
    std::optional<std::size_t> drawn;
    // An element read while it lies beyond the edges of a scroll view (a
    // row beyond its list's edges and the elements of such a row, a field
    // below a form's fold, the part of a row that a bar over the list's
    // bottom hides): the scroll view that must move before a finger can
    // touch it, and for a row read without a cell of its own, the row.
    std::shared_ptr<ScrollView> offscreenIn;
    std::optional<IndexPath> offscreenRow;
    // Set aside from a row that shows in part: the whole content puts it
    // back into its row.
    bool cutFromRow = false;

    // An element a tap acts on by itself (a control, a field), as opposed to
    // a passive one whose tap goes to what lies under it (a label in a row).
    bool isActionable() const;
    // Where a finger touches it: the middle of what shows of it.
    Point touchPoint() const;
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
    // The same with the whole content of its lists and forms in place of
    // the lines that count it (what `show all` prints), written as it is
    // read: a list's rows are read one at a time and none is kept.
    void renderWhole(std::ostream& out) const;
    // Every text a user reads: the bar, the screen (each text of a row on
    // its own) and the overlays.
    std::vector<std::string> texts() const;
    // Where `scroll` shows on the screen (see ScrollExtent::visible); none
    // when it is not one of the snapshot's lists or forms.
    std::optional<Rect> visibleRectOf(const ScrollView& scroll) const;
};

class ScreenReader {
public:
    // The key window (or the last window) as a user sees it now; a snapshot
    // with no window when there is none.
    static ScreenSnapshot read();
    static ScreenSnapshot read(const std::shared_ptr<Window>& window);
    // The screen as it would read with the keyboard put away: what the
    // keyboard alone hides shows (for telling a user that a tap must put
    // the keyboard away first).
    static ScreenSnapshot readPastKeyboard();
    // How many times a screen has been read since the program started (a
    // long list makes every read costly).
    static std::uint64_t readCount();
    // The screen's elements of `shown` with the whole content of its
    // scroll views: the elements beyond their edges and every row of its
    // lists, the rows read where they lie in the list (marked offscreen),
    // in reading order, each handed to `visit` until it returns false: what
    // finders count over when a text names an element by its place, and
    // what `show all` prints. Its time is the lists' length; its memory is
    // one row's, as the rows beyond the edges are read one at a time in a
    // cell reused for each and none is kept.
    // `mayShow`, when given, is asked first of each row read beyond the
    // edges, with its cell: a row it rules out is not read into an element
    // (a finder's quick test of the texts a row holds). `mayHoldText`, when
    // given, comes before it for a row whose list tells its texts without a
    // cell (TableView::rowShowsText): a row none of whose texts it accepts
    // is passed by with no cell made.
    static void forEachWholeContent(const ScreenSnapshot& shown, const std::function<bool(const ScreenElement&)>& visit,
        const std::function<bool(const View& cell)>& mayShow = {}, const std::function<bool(std::string_view text)>& mayHoldText = {});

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
    // The same without a copy: a search over a whole list compares every
    // row's texts.
    static std::string_view trimmedView(std::string_view text);
};

}
