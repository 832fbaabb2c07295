#pragma once
// Drives screens, or the whole app, as a person would, on top of AppFixture
// (fake server, manual clock, fresh data folder). It shows a screen in a
// window of its own (show) or launches the app through its delegate
// (launch), then taps, types, pulls and answers through the shared Driver,
// and reads what a user sees through the ScreenReader.
//
// An action runs the work it queued itself (the tasks its handlers posted,
// delays and timers now due), never the network's replies: a request sent
// by a tap is still travelling when the tap returns, whatever the machine's
// speed, so what shows meanwhile can be read. The test lets the replies in
// with settle().
//
// Finders fail loudly: an action whose target is missing, ambiguous,
// disabled or covered adds a test failure naming what is on screen, at the
// caller's line, and returns false. Teardown closes the window, settles the
// loop and then reports timers still held by objects that outlived their
// screens and transfers still in flight.

#include "support/app/AppFixture.h"

#include "platform/shell/Driver.h"
#include "platform/shell/ScreenReader.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class AppTester : public AppFixture {
public:
    struct HudState {
        platform::HUDKind kind = platform::HUDKind::None;
        std::string text;
        bool visible = false;
    };
    struct AlertState {
        bool shown = false;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
    };

    using Where = std::source_location;

protected:
    void SetUp() override;
    void TearDown() override;

    // What the fixture's tests expect the app to hold before they start (a
    // signed-in account, prices, areas): runs at the end of SetUp and again
    // after every startOver(). Scripted server replies belong in SetUp, since
    // they outlive startOver().
    virtual void prepareApp() { }

public:
    // A window whose root is a platform navigation stack over `screen`;
    // returns the stack.
    std::shared_ptr<platform::NavigationController> show(std::shared_ptr<platform::ViewController> screen);
    // A window whose stack holds a plain screen under `screen`, so `screen`
    // has a back button as when it is opened from another; lets the screen's
    // own requests answer and returns the stack.
    std::shared_ptr<platform::NavigationController> showPushed(std::shared_ptr<platform::ViewController> screen);
    // A window whose root is `root` as it is (a stack of the caller's own).
    void showRoot(std::shared_ptr<platform::ViewController> root);
    // The whole app, started as the phone starts it.
    void launch();
    std::shared_ptr<platform::Window> window() const;

    // Quits the app and gives a fresh one, as between the cases of a table:
    // every screen and overlay closes, requests still travelling land, then
    // the loop, the toolkit and the app's stored data start from nothing
    // (signed out), the server forgets what it received, and prepareApp()
    // runs again. Nothing is shown until the test shows or launches again.
    void startOver();
    // Stops the app and starts it again on the same data folder, as when the
    // system ends the app and the user opens it later: every screen,
    // overlay and what the app held in memory goes (requests still
    // travelling land first), while what it stored (the account, the
    // documents folder, the user defaults) stays. Nothing is shown until the
    // test shows or launches again.
    void restart();

    // Actions; each fails the test (and returns false) when its target is
    // missing, ambiguous, disabled or covered. `text` may end in " #N".
    bool tap(const std::string& text, Where where = Where::current());
    // A finder narrowed to the row (or item) of a list that shows a text:
    // tap("@add_02", in("账户余额")) touches the radio button of that row.
    struct InRow {
        std::string text;
    };
    static InRow in(std::string rowText) { return { std::move(rowText) }; }
    bool tap(const std::string& text, const InRow& row, Where where = Where::current());
    bool tapImage(const std::string& name, Where where = Where::current());
    bool tapBackground(Where where = Where::current());
    // A finger at a point of the window (a dimmed area, a blank spot): the
    // view under it takes the touch, or whatever covers it.
    bool tapAtPoint(platform::Point where, Where at = Where::current());
    bool longPress(const std::string& text, Where where = Where::current());
    // Replaces the text of the field or text view showing `placeholderOrText`
    // by typing `value`. Returns false also when the field refused part of
    // it (that alone is no failure: limits are behaviour to test).
    bool type(const std::string& placeholderOrText, const std::string& value, Where where = Where::current());
    bool endEditing(Where where = Where::current());
    bool pressReturn(Where where = Where::current());
    bool back(Where where = Where::current());
    bool pullDown(Where where = Where::current());
    bool pullUp(Where where = Where::current());
    // Scrolls the screen's list or form by a screen, or until `text` shows.
    bool scrollDown(Where where = Where::current());
    bool scrollUp(Where where = Where::current());
    bool scrollTo(const std::string& text, Where where = Where::current());
    // Whether `text` shows, once the screen's list or form scrolled to it
    // when it lies beyond the edges (no failure when it is nowhere).
    bool showsInList(const std::string& text);
    // A swipe across the row showing `text` (it offers the row's delete
    // button); swipeToDelete also confirms.
    bool swipe(const std::string& text, Where where = Where::current());
    bool swipeToDelete(const std::string& text, Where where = Where::current());
    bool pick(int column, int row, Where where = Where::current());
    bool answerAlert(const std::string& button, Where where = Where::current());
    bool answerSheet(const std::string& button, Where where = Where::current());
    // Answers the photo picker with `image`, or with a generated picture.
    bool pickPhoto(std::shared_ptr<platform::Image> image = nullptr, Where where = Where::current());
    bool cancelPhoto(Where where = Where::current());

    // Waits in real time, at most `seconds`, until `holds()` is true, running
    // the loop meanwhile: for a test that cannot settle() because some
    // transfer is meant never to end. Replies that have arrived are let in
    // unless `replies` is Hold, for a test that waits for an answer to arrive
    // without delivering it. Returns whether `holds()` became true.
    bool waitUntil(const std::function<bool()>& holds, double seconds,
        platform::RunLoop::Replies replies = platform::RunLoop::Replies::Deliver);

    // Readers.
    std::shared_ptr<platform::ViewController> topScreen() const;
    template<typename Screen>
    std::shared_ptr<Screen> topScreenAs() const { return std::dynamic_pointer_cast<Screen>(topScreen()); }
    template<typename Screen>
    bool topScreenIs() const { return topScreenAs<Screen>() != nullptr; }
    // The navigation bar's title (the screen's title without a bar).
    std::string title() const;
    // Type names of the top screen's navigation stack, root first.
    std::vector<std::string> stack() const;
    // Every text a user reads now: bar, screen (each text of a row on its
    // own) and overlays.
    std::vector<std::string> texts() const;
    bool isShown(const std::string& text) const;

    HudState hud() const;

    // The front-most alert, or sheet.
    AlertState alert() const;
    AlertState sheet() const;

    const std::vector<std::string>& openedURLs() const;
    // The text screen, as the shell prints it.
    std::string screenText() const;
    platform::ScreenSnapshot snapshot() const { return platform::ScreenReader::read(); }

    platform::Driver driver;

private:
    bool check(const platform::DriverResult& result, const Where& where, bool failOnNote = false);
    void closeScreens();
};
