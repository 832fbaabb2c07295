/*
 * Tests the platform's text fields and text views by recording everything that happens around them
 * into one ordered Journal. The fixture installs a ManualClock, builds a key window holding a 320
 * by 568 form view, and registers observers for keyboard will-show and will-hide and for both
 * text-did-change notifications. Recording delegates log each callback and answer from public
 * flags, so a test can refuse a begin, a change, a return or a clear and see what follows. Each
 * test drives a user-path call such as userTypes, userReplace or userReturns, or a code-path
 * setter, then compares the journal and the captured notifications with the expected sequence.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Everything that happens around a text input, in order, as one list of
// readable entries: delegate calls, control events and notifications.
struct Journal {
    std::vector<std::string> entries;
    // Entries stay in insertion order, and most tests compare the whole vector, so the order of
    // calls is itself under test.
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    void clear() { entries.clear(); }
};

// Formats a range as {location,length}, for example {6,5}, which is the form the expected journal
// strings use.
std::string describe(TextRange range)
{
    return "{" + std::to_string(range.location) + "," + std::to_string(range.length) + "}";
}

// Logs every field callback into the shared journal and answers each should-question from a public
// flag that a test may change between steps.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    explicit RecordingFieldDelegate(Journal& journal)
        : journal_(journal)
    {
    }
    bool shouldBeginEditing(TextField&) override
    {
        journal_.add("shouldBegin");
        return allowBegin;
    }
    void didBeginEditing(TextField&) override { journal_.add("didBegin"); }
    bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) override
    {
        journal_.add("shouldChange " + describe(range) + " '" + replacement + "'");
        // Accepts an edit only if the resulting length stays within maxLength. For example, with
        // maxLength 11, an 11-character text and a range of {11,0} inserting "1": 11 - 0 + 1 = 12,
        // which exceeds 11, so the edit is refused.
        return utf8Length(field.text()) - range.length + utf8Length(replacement) <= maxLength;
    }
    bool shouldReturn(TextField&) override
    {
        journal_.add("shouldReturn");
        return allowReturn;
    }
    bool shouldClear(TextField&) override
    {
        journal_.add("shouldClear");
        return allowClear;
    }
    void didEndEditing(TextField&) override { journal_.add("didEnd"); }

    bool allowBegin = true;
    bool allowReturn = true;
    bool allowClear = true;
    // The default of 1000 is far above any text these tests type, so the length check only bites
    // where a test lowers it.
    std::size_t maxLength = 1000;

private:
    // Held by reference, so the journal must outlive the delegate. The fixture owns the journal,
    // and the delegates are created inside the tests.
    Journal& journal_;
};

// Logs text view callbacks into the same journal. didChange and didChangeSelection record the
// view's text and selection as they stand after the change.
class RecordingTextViewDelegate : public TextViewDelegate {
public:
    explicit RecordingTextViewDelegate(Journal& journal)
        : journal_(journal)
    {
    }
    bool shouldBeginEditing(TextView&) override
    {
        journal_.add("shouldBegin");
        return true;
    }
    void didBeginEditing(TextView&) override { journal_.add("didBegin"); }
    bool shouldChangeText(TextView&, TextRange range, const std::string& text) override
    {
        journal_.add("shouldChange " + describe(range) + " '" + text + "'");
        // A single flag refuses every proposed change, typing and deleting alike.
        return allowChange;
    }
    void didChange(TextView& view) override { journal_.add("didChange '" + view.text() + "'"); }
    void didChangeSelection(TextView& view) override { journal_.add("didChangeSelection " + describe(view.selectedRange())); }
    void didEndEditing(TextView&) override { journal_.add("didEnd"); }

    bool allowChange = true;

private:
    Journal& journal_;
};

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any view is made, so anything that reads the current clock during setup
        // sees the manual one.
        Clock::setCurrent(std::make_shared<ManualClock>());
        // The window takes the screen bounds current at SetUp. One test changes the bounds
        // afterwards to check that the keyboard follows the screen and not this window.
        window = std::make_shared<Window>(Screen::mainBounds());
        window->makeKeyAndVisible();
        // 320 by 568 matches the default screen that the keyboard frames assume: for example, 352
        // + 216 = 568.
        form = std::make_shared<View>(Rect { 0, 0, 320, 568 });
        window->addSubview(form);
        observeNotifications();
    }

    // Each call adds a further subview to form. Loops that call it once per case therefore leave
    // earlier fields in place.
    std::shared_ptr<TextField> addField(Rect frame = { 20, 100, 200, 30 })
    {
        auto field = std::make_shared<TextField>(frame);
        form->addSubview(field);
        return field;
    }

    std::shared_ptr<TextView> addTextView(Rect frame = { 0, 200, 320, 200 })
    {
        auto view = std::make_shared<TextView>(frame);
        form->addSubview(view);
        return view;
    }

    // Registers one target per editing event that appends the event's name. This lets control
    // events interleave with delegate calls in the journal.
    void recordEvents(const std::shared_ptr<TextField>& field)
    {
        const std::pair<ControlEvent, const char*> events[] = {
            { ControlEvent::EditingDidBegin, "EditingDidBegin" },
            { ControlEvent::EditingChanged, "EditingChanged" },
            { ControlEvent::EditingDidEnd, "EditingDidEnd" },
            { ControlEvent::EditingDidEndOnExit, "EditingDidEndOnExit" },
        };
        // The name is copied into a std::string inside the capture, so the lambda does not point
        // into the local array after it goes out of scope.
        for (auto [event, name] : events)
            field->addTarget(event, [this, name = std::string(name)] { journal.add(name); });
    }

    void observeNotifications()
    {
        auto& center = NotificationCenter::defaultCenter();
        // The observer pointer serves only as the registration identity. Each keyboard handler
        // both stores the notification for inspection and logs a short entry, so keyboard traffic
        // appears in order among delegate calls.
        center.addObserver(observer, Keyboard::kWillShowNotification, nullptr, [this](const Notification& n) {
            keyboardNotifications.push_back(n);
            journal.add("willShow");
        });
        center.addObserver(observer, Keyboard::kWillHideNotification, nullptr, [this](const Notification& n) {
            keyboardNotifications.push_back(n);
            journal.add("willHide");
        });
        // Text-change notifications from fields and from views feed one list and log the same
        // entry. Tests tell them apart through name and object.
        for (auto name : { TextField::kTextDidChangeNotification, TextView::kTextDidChangeNotification }) {
            center.addObserver(observer, name, nullptr, [this](const Notification& n) {
                textNotifications.push_back(n);
                journal.add("textDidChange");
            });
        }
    }

    // Unlike Keyboard::endFrame, this helper has no fallback. map::at throws on a missing key and
    // any_cast throws on a wrong type, so a malformed notification fails the test loudly.
    static Rect endFrame(const Notification& notification)
    {
        return std::any_cast<Rect>(notification.userInfo.at(Keyboard::kFrameEndUserInfoKey));
    }
    static double animationDuration(const Notification& notification)
    {
        return std::any_cast<double>(notification.userInfo.at(Keyboard::kAnimationDurationUserInfoKey));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> form;
    // The int's value is never read. Only the pointer's identity ties the observers to this
    // fixture.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    Journal journal;
    std::vector<Notification> keyboardNotifications;
    std::vector<Notification> textNotifications;
};

using Entries = std::vector<std::string>;

// Text fields: code path against user path

TEST_F(TextInputTest, TextSetByCodeCallsNoDelegateAndSendsNothing)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);
    recordEvents(field);

    // The code path: a multi-byte character is set directly, and no delegate, event or
    // notification may fire.
    field->setText("沪A12345");

    EXPECT_EQ(field->text(), "沪A12345");
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_TRUE(textNotifications.empty());
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextInputTest, TypingAsksForEachCharacterThenSendsEventAndNotification)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);
    // The field begins editing before recordEvents and the clear, so the journal holds only the
    // per-character steps.
    field->becomeFirstResponder();
    recordEvents(field);
    journal.clear();

    // Typing proceeds one character at a time. The second ask is at location 1, not at the byte
    // length of the first character, because ranges count characters.
    EXPECT_TRUE(field->userTypes("沪A"));

    EXPECT_EQ(field->text(), "沪A");
    // Each character runs shouldChange, then EditingChanged, then textDidChange before the next
    // character is asked about.
    EXPECT_EQ(journal.entries, (Entries { "shouldChange {0,0} '沪'", "EditingChanged", "textDidChange", "shouldChange {1,0} 'A'", "EditingChanged", "textDidChange" }));
    ASSERT_EQ(textNotifications.size(), 2u);
    EXPECT_EQ(textNotifications[0].object, field.get());
}

TEST_F(TextInputTest, RefusedCharactersLeaveTextAndAnnounceNothing)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    // With a limit of 11, the twelve-digit input is accepted for eleven characters and refused on
    // the twelfth, because 11 - 0 + 1 = 12. userTypes therefore returns false.
    delegate->maxLength = 11;
    field->setDelegate(delegate);
    recordEvents(field);

    EXPECT_FALSE(field->userTypes("138000000001"));

    EXPECT_EQ(field->text(), "13800000000");
    EXPECT_EQ(journal.entries.back(), "shouldChange {11,0} '1'");
    // Eleven notifications, one per accepted character. The refused character announces nothing.
    EXPECT_EQ(textNotifications.size(), 11u);
}

// Ranges count Unicode characters, so a Chinese character is one unit and
// never split into bytes.
TEST_F(TextInputTest, EditsUseCharacterRanges)
{
    struct Case {
        const char* name;
        std::string start;
        std::function<bool(TextField&)> edit;
        std::string expectedText;
        std::string expectedAsk;
    };
    // In the clamping case, "abc" has only one character after location 2, so {2,10} is narrowed
    // to {2,1} before the delegate is asked, and "c" becomes "Z".
    const Case cases[] = {
        { "replace after a Chinese character", "沪A12345", [](TextField& f) { return f.userReplace({ 1, 1 }, "B"); }, "沪B12345", "shouldChange {1,1} 'B'" },
        { "delete a Chinese character", "上海", [](TextField& f) { return f.userDeletesBackward(); }, "上", "shouldChange {1,1} ''" },
        { "paste is one edit", "ab", [](TextField& f) { return f.userPastes("中文"); }, "ab中文", "shouldChange {2,0} '中文'" },
        { "range past the end is clamped", "abc", [](TextField& f) { return f.userReplace({ 2, 10 }, "Z"); }, "abZ", "shouldChange {2,1} 'Z'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto field = addField();
        auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
        field->setDelegate(delegate);
        // setText is silent, so only the edit below and any implicit begin it triggers reach the
        // journal.
        field->setText(c.start);

        EXPECT_TRUE(c.edit(*field));

        EXPECT_EQ(field->text(), c.expectedText);
        // The ask is searched for anywhere, not compared by position, because a user edit on a
        // field that is not yet editing may first log begin entries.
        auto asked = std::find(journal.entries.begin(), journal.entries.end(), c.expectedAsk);
        EXPECT_NE(asked, journal.entries.end()) << "asked: " << ::testing::PrintToString(journal.entries);
        // Resigning ends this case's editing before the next case adds another field.
        field->resignFirstResponder();
    }
}

TEST_F(TextInputTest, DeletingFromAnEmptyFieldAsksNothing)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);
    field->becomeFirstResponder();
    journal.clear();

    // There is nothing to delete, so the call returns false without asking the delegate.
    EXPECT_FALSE(field->userDeletesBackward());
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(TextInputTest, FieldsThatTakeNoTouchesTakeNoTyping)
{
    struct Case {
        const char* name;
        std::function<void(TextField&)> setUp;
    };
    // Each case blocks touches differently. All three must reject typing, leave the text empty,
    // log nothing and keep the keyboard down.
    const Case cases[] = {
        { "disabled", [](TextField& f) { f.setEnabled(false); } },
        { "user interaction off", [](TextField& f) { f.setUserInteractionEnabled(false); } },
        { "hidden", [](TextField& f) { f.setHidden(true); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto field = addField();
        auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
        field->setDelegate(delegate);
        c.setUp(*field);

        EXPECT_FALSE(field->userTypes("1"));
        EXPECT_EQ(field->text(), "");
        EXPECT_TRUE(journal.entries.empty());
        EXPECT_FALSE(Keyboard::isVisible());
    }
}

TEST_F(TextInputTest, RefusedBeginKeepsFieldFromEditing)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    delegate->allowBegin = false;
    field->setDelegate(delegate);

    // A refused begin makes becomeFirstResponder return false, and later typing cannot start
    // editing either.
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->userTypes("x"));

    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(keyboardNotifications.empty());
}

// Begin and end run in a fixed order; a screen's will-show handler must see
// the new field as the first responder already.
TEST_F(TextInputTest, BeginAndEndEditingOrder)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);
    recordEvents(field);
    // The extra observer captures by reference and reads isFirstResponder at the moment the
    // notification is posted.
    bool firstResponderAtWillShow = false;
    NotificationCenter::defaultCenter().addObserver(observer, Keyboard::kWillShowNotification, nullptr,
        [&](const Notification&) { firstResponderAtWillShow = field->isFirstResponder(); });

    field->becomeFirstResponder();
    // The keyboard is announced only after the field has begun editing and its delegate has been
    // told.
    EXPECT_EQ(journal.entries, (Entries { "shouldBegin", "EditingDidBegin", "didBegin", "willShow" }));
    EXPECT_TRUE(firstResponderAtWillShow);

    journal.clear();
    // The end sequence mirrors the begin sequence: control event, delegate, then keyboard. No
    // should-end question is asked.
    form->endEditing(true);
    EXPECT_EQ(journal.entries, (Entries { "EditingDidEnd", "didEnd", "willHide" }));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextInputTest, ReturnKey)
{
    struct Case {
        const char* name;
        bool allowReturn;
        bool hasExitTarget;
        bool expectedHandled;
        bool expectedStillEditing;
    };
    // Columns: whether the delegate allows return, whether an exit target is added, the expected
    // return value, and whether editing continues.
    const Case cases[] = {
        { "refused", false, true, false, true },
        { "accepted, no exit target: stays", true, false, true, true },
        { "accepted with exit target: resigns", true, true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto field = addField();
        auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
        delegate->allowReturn = c.allowReturn;
        field->setDelegate(delegate);
        int exits = 0;
        if (c.hasExitTarget)
            field->addTarget(ControlEvent::EditingDidEndOnExit, [&] { ++exits; });
        field->becomeFirstResponder();

        EXPECT_EQ(field->userReturns(), c.expectedHandled);
        // The exit target fires only when return is allowed and a target exists. Resigning happens
        // only in that same case.
        EXPECT_EQ(exits, c.hasExitTarget && c.allowReturn ? 1 : 0);
        EXPECT_EQ(field->isEditing(), c.expectedStillEditing);
        field->resignFirstResponder();
    }
}

TEST_F(TextInputTest, ReturnKeyNeedsAnEditingField)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);

    // Return on a field that is not editing returns false and does not consult the delegate.
    EXPECT_FALSE(field->userReturns());
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(TextInputTest, ClearButtonAsksThenEmptiesAsAnEdit)
{
    auto field = addField();
    auto delegate = std::make_shared<RecordingFieldDelegate>(journal);
    field->setDelegate(delegate);
    // In WhileEditing mode the clear button is not shown before editing starts, so a tap on it
    // returns false.
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("abc");
    EXPECT_FALSE(field->isClearButtonShown()) << "only while editing";
    EXPECT_FALSE(field->userTapsClear());

    field->becomeFirstResponder();
    // A refused clear keeps the text.
    delegate->allowClear = false;
    EXPECT_FALSE(field->userTapsClear());
    EXPECT_EQ(field->text(), "abc");

    delegate->allowClear = true;
    // Earlier notifications are dropped so that the count below reflects only the clear. An
    // accepted clear posts exactly one.
    textNotifications.clear();
    EXPECT_TRUE(field->userTapsClear());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(textNotifications.size(), 1u);
    EXPECT_FALSE(field->isClearButtonShown()) << "nothing left to clear";
}

TEST_F(TextInputTest, DisablingAnEditingFieldEndsEditing)
{
    auto field = addField();
    recordEvents(field);
    field->becomeFirstResponder();
    journal.clear();

    // Disabling ends editing and hides the keyboard. didEnd is absent only because this field has
    // no delegate.
    field->setEnabled(false);

    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(journal.entries, (Entries { "EditingDidEnd", "willHide" }));
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInputTest, VisibleTextShowsPlaceholderOrDotsForSecureEntry)
{
    auto field = addField();
    field->setPlaceholder("请输入密码");
    // With no text, the visible text is the placeholder.
    EXPECT_EQ(field->visibleText(), "请输入密码");
    field->setSecureTextEntry(true);
    field->setText("123");
    // In secure mode the visible text shows one dot per character, so "123" gives three dots while
    // text() keeps the digits.
    EXPECT_EQ(field->visibleText(), "•••");
    EXPECT_EQ(field->text(), "123");
}

TEST_F(TextInputTest, AttributedPlaceholderSetsThePlainOne)
{
    auto field = addField();
    // The plain placeholder is taken from the attributed one's text, and the run keeps its color.
    field->setAttributedPlaceholder(AttributedString("输入身份证号", Font::system(14), Color::rgb(86, 86, 86)));
    EXPECT_EQ(field->placeholder(), "输入身份证号");
    EXPECT_EQ(field->attributedPlaceholder().runs().at(0).color, Color::rgb(86, 86, 86));

    // Setting a plain placeholder drops the attributed one. attributedPlaceholder then returns one
    // built from the plain text.
    field->setPlaceholder("plain");
    EXPECT_FALSE(field->hasAttributedPlaceholder());
    EXPECT_EQ(field->attributedPlaceholder().plainText(), "plain");
}

// The left view is a subview that a tap can reach: the search button of a
// search field.
TEST_F(TextInputTest, LeftViewSitsAtTheLeftAndTakesTaps)
{
    auto field = addField({ 20, 100, 170, 30 });
    auto button = std::make_shared<Button>(Rect { 0, 0, 20, 20 });
    int searches = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&] { ++searches; });
    field->setLeftView(button);
    field->setLeftViewMode(TextFieldViewMode::Always);

    // The 20-high button is centred in the 30-high field, (30 - 20) / 2 = 5, and sits at x 0.
    EXPECT_EQ(button->frame(), (Rect { 0, 5, 20, 20 }));
    // In window coordinates, (30,115) minus the field's origin (20,100) gives (10,15), which falls
    // inside the button's 0–20 by 5–25 area.
    auto hit = window->hitTest({ 30, 115 });
    EXPECT_EQ(hit, button);
    EXPECT_FALSE(button->isHidden());

    // In UnlessEditing mode the left view hides while the field edits and returns when editing
    // ends.
    field->setLeftViewMode(TextFieldViewMode::UnlessEditing);
    field->becomeFirstResponder();
    EXPECT_TRUE(button->isHidden());
    field->resignFirstResponder();
    EXPECT_FALSE(button->isHidden());
}

// Keyboard notifications

TEST_F(TextInputTest, KeyboardFramesFollowTheInputsBars)
{
    struct Case {
        const char* name;
        double inputViewHeight; // 0: the standard keys
        double accessoryHeight; // 0: none
        Rect expectedShown;
    };
    // On a 568-high screen the standard 216-high keys start at 568 - 216 = 352. A 30-high
    // accessory bar adds to that height, giving 246 at y 322. An own 180-high input view replaces
    // the keys, giving y 388.
    const Case cases[] = {
        { "standard keys", 0, 0, { 0, 352, 320, 216 } },
        { "accessory bar above the keys", 0, 30, { 0, 322, 320, 246 } },
        { "own input view", 180, 0, { 0, 388, 320, 180 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is cleared per case, so exactly two notifications are expected: one show and
        // one hide.
        keyboardNotifications.clear();
        auto field = addField();
        if (c.inputViewHeight > 0)
            field->setInputView(std::make_shared<View>(Rect { 0, 0, 320, c.inputViewHeight }));
        if (c.accessoryHeight > 0)
            field->setInputAccessoryView(std::make_shared<View>(Rect { 0, 0, 320, c.accessoryHeight }));

        field->becomeFirstResponder();
        EXPECT_TRUE(Keyboard::isVisible());
        EXPECT_EQ(Keyboard::frame(), c.expectedShown);
        field->resignFirstResponder();

        ASSERT_EQ(keyboardNotifications.size(), 2u);
        EXPECT_EQ(keyboardNotifications[0].name, Keyboard::kWillShowNotification);
        EXPECT_EQ(keyboardNotifications[0].object, field.get());
        EXPECT_EQ(endFrame(keyboardNotifications[0]), c.expectedShown);
        EXPECT_EQ(keyboardNotifications[1].name, Keyboard::kWillHideNotification);
        // The hidden end frame starts at the screen's bottom edge, 568, so the keyboard lies below
        // the visible area.
        EXPECT_EQ(endFrame(keyboardNotifications[1]).y(), 568);
        for (auto& n : keyboardNotifications)
            EXPECT_EQ(animationDuration(n), 0.25);
        EXPECT_FALSE(Keyboard::isVisible());
    }
}

TEST_F(TextInputTest, KeyboardReadsItsNotificationsAndFallsBackWhenAValueIsMissingOrOdd)
{
    struct Case {
        const char* name;
        std::map<std::string, std::any> userInfo;
        double duration;
        Rect frame;
    };
    // Read before any field begins editing, so this is the hidden frame that the readers fall back
    // to.
    const Rect hidden = Keyboard::frame();
    // In the third case, the duration is a string, not a double, and the frame is a double, not a
    // Rect. Both count as missing.
    const Case cases[] = {
        { "both carried",
            { { Keyboard::kAnimationDurationUserInfoKey, 0.4 }, { Keyboard::kFrameEndUserInfoKey, Rect { 0, 300, 320, 268 } } }, 0.4,
            { 0, 300, 320, 268 } },
        { "neither carried", {}, Keyboard::kAnimationDuration, hidden },
        { "values of another type",
            { { Keyboard::kAnimationDurationUserInfoKey, std::string("0.4") }, { Keyboard::kFrameEndUserInfoKey, 12.0 } },
            Keyboard::kAnimationDuration, hidden },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built directly and never posted, so only the static readers are exercised.
        Notification notification { Keyboard::kWillShowNotification, nullptr, c.userInfo };
        EXPECT_EQ(Keyboard::animationDuration(notification), c.duration);
        EXPECT_EQ(Keyboard::endFrame(notification), c.frame);
    }
}

TEST_F(TextInputTest, KeyboardSitsAtTheBottomOfAnotherScreenSize)
{
    Screen::setMainBounds({ 0, 0, 375, 667 });
    auto field = addField();
    field->becomeFirstResponder();
    // The frame follows the new 375 by 667 screen: 667 - 216 = 451.
    EXPECT_EQ(endFrame(keyboardNotifications.at(0)), (Rect { 0, 451, 375, 216 }));
}

// Moving between inputs keeps the keyboard up: the old one ends editing, the
// new one posts another will-show, and no will-hide comes in between.
TEST_F(TextInputTest, SwitchingInputsPostsWillShowAgainAndNoWillHide)
{
    auto phone = addField();
    auto code = addField({ 20, 150, 200, 30 });
    auto note = addTextView();
    auto phoneDelegate = std::make_shared<RecordingFieldDelegate>(journal);
    phone->setDelegate(phoneDelegate);

    phone->becomeFirstResponder();
    code->becomeFirstResponder();
    note->becomeFirstResponder();

    EXPECT_FALSE(phone->isEditing());
    EXPECT_TRUE(note->isEditing());
    // Only phone has a delegate. Moving to code logs phone's didEnd and a new willShow. Moving to
    // note logs one more willShow. No willHide appears between them.
    EXPECT_EQ(journal.entries, (Entries { "shouldBegin", "didBegin", "willShow", "didEnd", "willShow", "willShow" }));
    EXPECT_EQ(Keyboard::owner(), note);

    // The keyboard hides only when editing ends everywhere, so willHide comes last.
    form->endEditing(true);
    EXPECT_EQ(journal.entries.back(), "willHide");
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInputTest, RefusedSwitchLeavesFocusAndKeyboard)
{
    auto first = addField();
    auto second = addField({ 20, 150, 200, 30 });
    auto refusing = std::make_shared<RecordingFieldDelegate>(journal);
    refusing->allowBegin = false;
    second->setDelegate(refusing);
    first->becomeFirstResponder();

    // The first field keeps editing and the keyboard stays up.
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isEditing()) << "a refused begin leaves the focus where it was";
    EXPECT_TRUE(Keyboard::isVisible());
}

TEST_F(TextInputTest, AnInputThatGoesAwayTakesTheKeyboardAlong)
{
    auto field = addField();
    field->becomeFirstResponder();
    // The field is removed from the form and its last reference here is released. The keyboard is
    // expected to go down with it, back to y 568.
    field->removeFromSuperview();
    field.reset();

    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame().y(), 568);
}

// Text views

TEST_F(TextInputTest, TextViewTypingReplacesTheSelectionAndMovesTheCursor)
{
    auto view = addTextView();
    auto delegate = std::make_shared<RecordingTextViewDelegate>(journal);
    view->setDelegate(delegate);
    // setText places the cursor at the end, so 11 characters give {11,0}.
    view->setText("hello world");
    EXPECT_TRUE(journal.entries.empty()) << "text set by code is silent";
    EXPECT_EQ(view->selectedRange(), (TextRange { 11, 0 }));

    // {6,5} selects "world".
    view->setSelectedRange({ 6, 5 });
    EXPECT_TRUE(journal.entries.empty()) << "selection set by code is silent";
    journal.clear();
    // Typing into a view that is not editing begins editing first, so shouldBegin, didBegin and
    // willShow come ahead of the edits.
    EXPECT_TRUE(view->userTypes("车主"));

    EXPECT_EQ(view->text(), "hello 车主");
    EXPECT_EQ(view->selectedRange(), (TextRange { 8, 0 }));
    // The first character replaces the five-character selection. The cursor then sits at 7, so the
    // second character inserts at {7,0}, leaving the cursor at 6 + 2 = 8.
    EXPECT_EQ(journal.entries,
        (Entries { "shouldBegin", "didBegin", "willShow", "shouldChange {6,5} '车'", "didChange 'hello 车'", "textDidChange",
            "shouldChange {7,0} '主'", "didChange 'hello 车主'", "textDidChange" }));
    ASSERT_FALSE(textNotifications.empty());
    EXPECT_EQ(textNotifications[0].name, TextView::kTextDidChangeNotification);
    EXPECT_EQ(textNotifications[0].object, view.get());
}

TEST_F(TextInputTest, TextViewRefusedEditChangesNothing)
{
    auto view = addTextView();
    auto delegate = std::make_shared<RecordingTextViewDelegate>(journal);
    delegate->allowChange = false;
    view->setDelegate(delegate);
    view->setText("abc");
    // The cursor after "a" must survive both refused edits.
    view->setSelectedRange({ 1, 0 });

    EXPECT_FALSE(view->userTypes("x"));
    EXPECT_FALSE(view->userDeletesBackward());

    EXPECT_EQ(view->text(), "abc");
    EXPECT_EQ(view->selectedRange(), (TextRange { 1, 0 }));
    EXPECT_TRUE(textNotifications.empty());
}

// An inline picture is one character in ranges and reads as U+FFFC in
// text(), so edits around it land where the user put the cursor.
TEST_F(TextInputTest, TextViewEditsAroundAnInlinePicture)
{
    auto view = addTextView();
    view->setFont(Font::system(15));
    auto picture = Image::solid(4, 4, Color::black());
    AttributedString text("a", Font::system(15));
    // The attachment is appended as its own run with an 18 by 18 size.
    text.appendAttachment(picture, { 18, 18 }, "[smile]");
    text.appendText("b", Font::system(15));
    view->setAttributedText(text);
    EXPECT_EQ(view->text(), "a\xEF\xBF\xBC"
                            "b");
    // Three characters: "a", the picture and "b".
    EXPECT_EQ(view->length(), 3u);

    // The cursor sits after the picture. The typed "x" joins the following "b" run, making three
    // runs, and the cursor moves to 3.
    view->setSelectedRange({ 2, 0 });
    EXPECT_TRUE(view->userTypes("x"));
    ASSERT_EQ(view->attributedText().runs().size(), 3u);
    EXPECT_EQ(view->attributedText().runs()[1].attachment, picture);
    EXPECT_EQ(view->attributedText().runs()[2].text, "xb") << "typed text joins the run after it in the same style";
    EXPECT_EQ(view->selectedRange(), (TextRange { 3, 0 }));

    // Deleting backward from 2 removes the picture at index 1, leaving "axb" with the cursor at 1.
    view->setSelectedRange({ 2, 0 });
    EXPECT_TRUE(view->userDeletesBackward());
    EXPECT_EQ(view->text(), "axb");
    EXPECT_EQ(view->selectedRange(), (TextRange { 1, 0 }));
}

TEST_F(TextInputTest, TextViewFontRestylesTextButNotPictures)
{
    auto view = addTextView();
    AttributedString text("ab", Font::system(12));
    text.appendAttachment(Image::solid(2, 2, Color::black()), { 14, 14 });
    view->setAttributedText(text);

    // Only text runs take the new font. The attachment keeps its own 14 by 14 size.
    view->setFont(Font::system(18));

    EXPECT_EQ(view->attributedText().runs()[0].font, Font::system(18));
    EXPECT_EQ(view->attributedText().runs()[1].attachmentSize, (Size { 14, 14 }));
    EXPECT_TRUE(view->hasText());
}

TEST_F(TextInputTest, ReadOnlyTextViewTakesNoKeyboardButCanSelect)
{
    auto view = addTextView();
    auto delegate = std::make_shared<RecordingTextViewDelegate>(journal);
    view->setDelegate(delegate);
    // Editability is turned off before the text is set, so the view can never begin editing in
    // this test.
    view->setEditable(false);
    view->setText("notice");

    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(view->userTypes("x"));
    EXPECT_EQ(view->text(), "notice");
    EXPECT_TRUE(keyboardNotifications.empty());

    // Selecting works without editing. It logs only a selection change, with no begin entry and no
    // keyboard.
    EXPECT_TRUE(view->userSelects({ 0, 3 }));
    EXPECT_EQ(journal.entries, (Entries { "didChangeSelection {0,3}" }));

    // With selection also off, a user selection is rejected.
    view->setSelectable(false);
    EXPECT_FALSE(view->userSelects({ 0, 1 }));
}

TEST_F(TextInputTest, TextViewThatStopsBeingEditableGivesUpTheKeyboard)
{
    auto view = addTextView();
    view->becomeFirstResponder();
    // Turning editability off on an editing view ends editing and takes the keyboard down.
    view->setEditable(false);
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInputTest, TextViewContentSizeIsItsTextLaidOutInsideTheInsetsAndThePadding)
{
    auto view = addTextView({ 0, 0, 120, 100 });
    view->setFont(Font::system(10));
    // As the expected sizes below show, the horizontal insets add up to 20 and the vertical insets
    // add up to 10.
    view->setTextContainerInset({ 10, 10, 0, 10 });
    std::string text(40, 'a');
    view->setText(text);

    // The text runs between the insets less the line padding on each side.
    double laidOut = measureText(text, Font::system(10), { 120 - 20 - 2 * TextView::kLineFragmentPadding, 0 }).height;
    EXPECT_GT(laidOut, Font::system(10).lineHeight()) << "wraps";
    // Content width equals the view's width, and content height is the vertical insets plus the
    // wrapped text's height.
    EXPECT_EQ(view->contentSize(), (Size { 120, 10 + laidOut }));
    // A narrower view lays it out again.
    view->setWidth(60);
    // At 60 wide, the same text wraps onto more lines, so the height grows.
    EXPECT_GT(view->contentSize().height, 10 + laidOut);
}

TEST_F(TextInputTest, ALongTextScrollsToItsEndAndNoFurther)
{
    // The view is 100 high. Forty lines plus "end" overflow it, so the view can scroll.
    auto view = addTextView({ 0, 100, 320, 100 });
    view->setEditable(false);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line\n";
    view->setText(text + "end");
    ASSERT_GT(view->contentSize().height, 100);
    EXPECT_EQ(view->contentOffset().y, 0);
    // The maximum offset is the content height less the view's 100-point height.
    EXPECT_EQ(view->maximumContentOffset().y, view->contentSize().height - 100);

    // Dragging the content up by 50 moves the offset down the text by 50.
    EXPECT_TRUE(view->userDrag({ 0, -50 }));
    EXPECT_EQ(view->contentOffset().y, 50);
    // An oversized drag is clamped to the maximum offset, never past the end.
    EXPECT_TRUE(view->userDrag({ 0, -100000 }));
    EXPECT_EQ(view->contentOffset().y, view->maximumContentOffset().y);

    view->setScrollEnabled(false);
    // With scrolling off, a drag is rejected.
    EXPECT_FALSE(view->userDrag({ 0, 100 }));
}

TEST_F(TextInputTest, TypingAtTheEndOfAFullTextViewKeepsTheCursorInSight)
{
    // In a 60-high view, ten newlines plus "x" overflow it. The cursor line must end up in view,
    // with the offset pinned at its maximum.
    auto view = addTextView({ 0, 100, 320, 60 });
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(view->userTypes("\n"));
    ASSERT_TRUE(view->userTypes("x"));
    EXPECT_GT(view->contentOffset().y, 0);
    EXPECT_EQ(view->contentOffset().y, view->maximumContentOffset().y);
}

}
