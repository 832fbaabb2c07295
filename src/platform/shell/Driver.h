#pragma once
// The actions a user takes on the screen the ScreenReader reads: find a view
// by what it shows, tap it, type into it, go back, pull a list, answer an
// alert, a sheet, a picker or the photo picker, and let time pass. The app
// tester and the terminal shell both act through here.
//
// Finders look at what a user sees: the navigation bar, the screen's
// visible elements and the overlays (and, when nothing there answers, what
// lists and forms hold beyond their edges, which is scrolled into view
// before it is touched). A query names exactly one of them, or
// the N-th in reading order ("TEXT #N"); a miss or an ambiguity is an error
// that lists what is on screen, so a failing test or a mistyped command
// says what could have been meant. While an alert or a sheet is up, its
// buttons are found first.
//
// A tap goes where a finger would: to the middle of what shows of the
// element (the segment that bears the text, for a segmented control), where
// the window's hit test picks the view under the finger and that view
// performs the touch itself, as it does for a click in the desktop window:
// a control gets touch-down and touch-up-inside, a row or a collection item
// is selected, the bar's back button or item acts, a field takes the focus,
// and anything passive (a label) passes the tap to whatever takes touches
// under it: a control, a view with a tap recognizer, a row, or in the end
// the screen's background. What the navigation bar, the keyboard or a bar
// over a list hides is not touched: an element of a list or a form is
// scrolled out from under them first. A tap on a view that lies under a
// modal HUD, a dimmed alert or sheet or any other overlay that takes
// touches is refused, as is one on a disabled control.
//
// One reading of the screen per action: an action acts on the reading it is
// given (the screen the shell has just printed, when nothing ran since) or
// reads the screen once as it starts. It passes that reading, as a value
// of its own, to each step (finding, checking what covers the target,
// touching), and reads afresh only after a step of its own changed the
// screen (scrolled a list, put the keyboard away). The driver keeps no
// reading between actions, and its const members change nothing.

#include "platform/shell/ScreenReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;
class ScrollView;
class TextInput;

struct Query {
    enum class By { Text, Image, Type };
    By by = By::Text;
    std::string value;
    // 1-based position among the matches in reading order; 0 asks for the
    // only match.
    int index = 0;
    // When set, only what lies in the row (or item) of a list that shows
    // this text: the radio button of the row "账户余额".
    std::string inRow;

    static Query text(std::string value, int index = 0) { return { By::Text, std::move(value), index, {} }; }
    static Query image(std::string name, int index = 0) { return { By::Image, std::move(name), index, {} }; }
    static Query type(std::string typeName, int index = 0) { return { By::Type, std::move(typeName), index, {} }; }
    // The same query narrowed to the row that shows `rowText`.
    Query inRowShowing(std::string rowText) const
    {
        Query narrowed = *this;
        narrowed.inRow = std::move(rowText);
        return narrowed;
    }
    // "TEXT", "@image", either followed by " #N".
    static Query parse(const std::string& target);
    // How the query reads in messages: "登录", "@icon #2", "@add_02 in the
    // row of \"账户余额\"".
    std::string describe() const;
};

struct DriverResult {
    // Empty when the action happened.
    std::string error;
    // Something worth telling that is not a failure (a field refused part of
    // the typed text).
    std::string note;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static DriverResult failure(std::string message) { return { std::move(message), {} }; }
};

struct FoundElement {
    ScreenElement element;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The input that has the keyboard, when a key can reach it; else why not.
struct FoundInput {
    std::shared_ptr<TextInput> input;
    std::string error;
};

class Driver {
public:
    enum class Purpose { Tap, Type, Any };
    // Which way a list moves under the finger's swipe or pull: down shows
    // what lies further down (toward the end).
    enum class Direction { Up, Down };
    // The reading an action acts on, when its caller has one that still
    // stands for the screen; none makes the action read the screen.
    using Shown = std::optional<ScreenSnapshot>;

    // The element a query names. For Purpose::Type only text inputs count,
    // matched by their placeholder or their text.
    FoundElement find(const Query& query, Purpose purpose = Purpose::Any) const;
    // Every element a query matches, in the order finders count them.
    std::vector<ScreenElement> findAll(const Query& query, Purpose purpose = Purpose::Any) const;

    DriverResult tap(const Query& query, Shown shown = {});
    DriverResult tap(const ScreenElement& element, Shown shown = {});
    // A tap on the screen's background (no control under the finger).
    DriverResult tapBackground();
    DriverResult longPress(const Query& query, Shown shown = {});
    // Replaces the text of the field or text view that shows `query` (as
    // placeholder or text) with `value`, as a user deleting and typing does:
    // every edit goes through the delegate.
    DriverResult type(const Query& query, const std::string& value, Shown shown = {});
    // The first responder lets the keyboard go.
    DriverResult endEditing();
    // The return key of the field being edited. Like every key (typeKeys,
    // deleteBackward), it is refused while something laid over the screen
    // (an alert, a sheet, a picker, a HUD that takes touches) covers that
    // field, and the refusal names what covers it.
    DriverResult returnKey();
    // The bar's back button, else the first left item the bar shows; a
    // screen that shows neither offers no way back and says so. A picture
    // shown over everything that a tap anywhere closes is closed so.
    DriverResult back(Shown shown = {});
    // Drags the screen's list beyond its top (or its end) and lets go.
    DriverResult pullDown(Shown shown = {});
    DriverResult pullUp(Shown shown = {});
    // Moves the screen's list or form by what it shows (less a little, so
    // that a row cut at the edge shows whole after), as a swipe across the
    // middle of the screen does: the innermost list or form there that has
    // room to move, else the screen's first list. Never past the ends, so
    // no refresh control fires.
    DriverResult scroll(Direction direction, Shown shown = {});
    // Scrolls the list or form until what shows `query` is on screen
    // (counted over the whole content for "TEXT #N"); an error when nothing
    // shows it.
    DriverResult scrollTo(const Query& query, Shown shown = {});
    // Shows the delete button of the row showing `query`; confirmDelete
    // taps it.
    DriverResult swipe(const Query& query, Shown shown = {});
    DriverResult confirmDelete();
    DriverResult swipeToDelete(const Query& query, Shown shown = {});
    // Turns wheel `column` of the front-most picker to `row` (0-based).
    DriverResult pick(int column, int row, Shown shown = {});
    // Taps a button of the alert (or sheet) that is up.
    // Its button is touched as any button is: where it lies, through the
    // same hit test, so that whatever covers it (a HUD) takes the touch.
    DriverResult answerAlert(const std::string& button, Shown shown = {});
    DriverResult answerSheet(const std::string& button, Shown shown = {});
    // Answers the photo picker that is up.
    DriverResult pickPhoto(std::shared_ptr<Image> image);
    DriverResult cancelPhoto();
    // What a finger does at a point of the window (the desktop window's
    // clicks and drags): the app's own hit test picks the view under it, and
    // whatever lies over that point (a modal HUD, a dimmed dialog) takes the
    // touch as it would on the phone.
    DriverResult tapAt(Point where);
    DriverResult longPressAt(Point where);
    // A finger put down at `where` and moved by `translation`: the scroll
    // view under it moves with it (and is let go).
    DriverResult dragAt(Point where, Point translation);
    // Keys typed on a keyboard go to the input that has the keyboard, each
    // through the input's own rules (its delegate may refuse them).
    DriverResult typeKeys(const std::string& text);
    DriverResult deleteBackward();

    // Lets `seconds` pass on the clock (at once on a manual clock), firing
    // what falls due.
    void wait(double seconds);
    // Runs the loop until nothing is queued and no transfer is in flight.
    DriverResult settle();

    // The screen as it is now.
    ScreenSnapshot snapshot() const;

    // What finders list when they miss: each element as it reads on screen.
    static std::string describeCandidates(const ScreenSnapshot& snapshot);

private:
    static ScreenSnapshot readUnlessGiven(Shown& shown);

    FoundElement findCounting(const ScreenSnapshot& current, const Query& query, Purpose purpose, int* rankInRow) const;
    // The target brought where a finger reaches it (see DriverFind.cpp):
    // `reach` scrolls it out from beyond the edges or from under a bar;
    // `locate` also puts the keyboard away when only the keyboard hides it.
    // Either leaves `current` as the screen reads after what it did.
    FoundElement locate(ScreenSnapshot& current, const Query& query, Purpose purpose, std::string& note);
    FoundElement reach(ScreenSnapshot& current, const Query& query, Purpose purpose, std::string& note);
    FoundElement bringIntoView(ScreenSnapshot& current, const Query& query, Purpose purpose, FoundElement found, std::string& note);
    DriverResult tapOn(const ScreenSnapshot& current, const ScreenElement& element);
    DriverResult tapBackgroundOn(const ScreenSnapshot& current);
    DriverResult answer(const ScreenSnapshot& current, OverlayKind kind, const std::string& button);
    DriverResult activate(const std::shared_ptr<View>& start, Point where, const ScreenElement* element, const std::string& name);
    // What laid over the screen in front of the element takes a touch meant
    // for it; "" when nothing does. `passing` is a subview of the window that
    // the touch goes through (the keyboard's own views, for a key).
    std::string blockedBy(const ScreenSnapshot& snapshot, const ScreenElement& element, const View* passing = nullptr) const;
    // The input a key acts on; `key` begins the refusal ("the return key
    // on").
    FoundInput editedInput(const std::string& key) const;
    const ScrollExtent* mainScrollView(const ScreenSnapshot& snapshot) const;
    const ScrollExtent* reachableList(const ScreenSnapshot& current, const std::string& gesture, std::string& error) const;
    DriverResult pull(Direction direction, Shown shown);
};

}
