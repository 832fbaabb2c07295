// The view tree: geometry, hierarchy, coordinates, hit-testing, the
// responder chain, layout, animations, and text measuring with labels.

#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ViewTest : public ::testing::Test {
protected:
    // Installs a manual clock as the current one, so anything reading the clock sees time the test
    // controls; the fixture keeps that clock alive.
    void SetUp() override
    {
        clock = std::make_shared<ManualClock>();
        Clock::setCurrent(clock);
    }
    std::shared_ptr<ManualClock> clock;
};

std::shared_ptr<View> makeView(Rect frame) { return std::make_shared<View>(frame); }

// A view that can hold the keyboard, and optionally refuses to give it up.
class Input : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    // Setting sticky makes the view refuse to resign, which endEditing(false) respects and
    // endEditing(true) overrides in the responder tests.
    bool canResignFirstResponder() const override { return !sticky; }
    bool sticky = false;
    // Counts didResignFirstResponder calls, a forced resign included.
    int resigned = 0;

protected:
    void didResignFirstResponder() override { ++resigned; }
};

// Geometry

TEST_F(ViewTest, FrameAccessorsMoveAndResizeTheFrame)
{
    auto view = makeView({ 10, 20, 100, 50 });
    EXPECT_EQ(view->x(), 10);
    EXPECT_EQ(view->y(), 20);
    EXPECT_EQ(view->width(), 100);
    EXPECT_EQ(view->height(), 50);
    // From frame {10, 20, 100, 50}: centerX is 10 + 100 / 2 = 60, centerY is 20 + 50 / 2 = 45,
    // maxX is 110 and maxY is 70; bounds keep the size at origin zero.
    EXPECT_EQ(view->centerX(), 60);
    EXPECT_EQ(view->centerY(), 45);
    EXPECT_EQ(view->maxX(), 110);
    EXPECT_EQ(view->maxY(), 70);
    EXPECT_EQ(view->bounds(), (Rect { 0, 0, 100, 50 }));

    view->setX(5);
    view->setY(6);
    EXPECT_EQ(view->frame(), (Rect { 5, 6, 100, 50 }));
    view->setWidth(40);
    view->setHeight(30);
    EXPECT_EQ(view->frame(), (Rect { 5, 6, 40, 30 }));
    EXPECT_EQ(view->bounds().size, (Size { 40, 30 }));
    view->setCenterX(100);
    view->setCenterY(200);
    // Centering keeps the size: x = 100 - 40 / 2 = 80 and y = 200 - 30 / 2 = 185.
    EXPECT_EQ(view->frame(), (Rect { 80, 185, 40, 30 }));
    view->setCenter({ 20, 15 });
    // A center of {20, 15} with size 40 by 30 puts the origin at zero.
    EXPECT_EQ(view->origin(), (Point { 0, 0 }));
    view->setSize({ 8, 9 });
    view->setOrigin({ 1, 2 });
    EXPECT_EQ(view->frame(), (Rect { 1, 2, 8, 9 }));
}

TEST_F(ViewTest, ResizingMarksTheViewForLayoutButMovingDoesNot)
{
    struct Counting : View {
        using View::View;
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto view = std::make_shared<Counting>(Rect { 0, 0, 10, 10 });
    // A new view needs one layout; the second call finds nothing to do.
    view->layoutIfNeeded();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    // Moving alone leaves the view laid out, so no layoutSubviews call follows; a width change
    // marks it, and the next layoutIfNeeded runs the layout.
    view->setOrigin({ 5, 5 });
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    view->setWidth(20);
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

// Hierarchy

TEST_F(ViewTest, AddingAViewMovesItFromItsOldSuperview)
{
    auto first = makeView({});
    auto second = makeView({});
    auto child = makeView({});
    first->addSubview(child);
    // A view has one superview, so adding it elsewhere takes it out of first's list.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    ASSERT_EQ(second->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), second);
}

TEST_F(ViewTest, AViewCannotBecomeItsOwnDescendant)
{
    auto parent = makeView({});
    auto child = makeView({});
    parent->addSubview(child);
    // Making parent a child of its own child would form a cycle, as would adding a view to itself;
    // both calls are ignored and the tree stays as it was.
    child->addSubview(parent);
    parent->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
    EXPECT_EQ(parent->subviews().size(), 1u);
}

TEST_F(ViewTest, SubviewOrderFollowsInsertAndFrontBackMoves)
{
    auto parent = makeView({});
    auto a = makeView({});
    auto b = makeView({});
    auto c = makeView({});
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 puts c behind a and b, since subviews lists views from back to front.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector { c, a, b }));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews(), (std::vector { a, b, c }));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector { b, a, c }));
    // Moving a subview up within the same parent counts positions without it.
    parent->insertSubviewAbove(b, c);
    EXPECT_EQ(parent->subviews(), (std::vector { a, c, b }));
    // From {a, c, b}, placing b just below a puts it first: {b, a, c}.
    parent->insertSubviewBelow(b, a);
    EXPECT_EQ(parent->subviews(), (std::vector { b, a, c }));
}

TEST_F(ViewTest, RemovingAViewReleasesItWhenNobodyElseHoldsIt)
{
    auto parent = makeView({});
    std::weak_ptr<View> weakChild;
    {
        auto child = makeView({});
        // The grandchild is owned by child, so releasing child takes its whole branch with it.
        child->addSubview(makeView({}));
        parent->addSubview(child);
        weakChild = child;
    }
    ASSERT_FALSE(weakChild.expired());
    // lock() keeps child alive only until the end of this statement; once removeFromSuperview
    // drops parent's reference, nothing owns it.
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(ViewTest, ViewWithTagFindsSelfOrTheFirstTaggedDescendant)
{
    auto root = makeView({});
    auto left = makeView({});
    auto right = makeView({});
    auto deep = makeView({});
    left->addSubview(deep);
    root->addSubview(left);
    root->addSubview(right);
    root->setTag(1);
    deep->setTag(7);
    right->setTag(7);

    EXPECT_EQ(root->viewWithTag(1), root);
    // root itself is checked first, then left's subtree before right, so deep is found even though
    // right is a direct child.
    EXPECT_EQ(root->viewWithTag(7), deep); // depth first, back to front
    EXPECT_EQ(right->viewWithTag(7), right);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    EXPECT_EQ(left->viewWithTag(1), nullptr); // never looks upwards
}

TEST_F(ViewTest, WindowAndDescendantRelationsFollowTheTree)
{
    auto window = std::make_shared<Window>();
    auto container = makeView({});
    auto leaf = makeView({});
    container->addSubview(leaf);
    EXPECT_EQ(leaf->window(), nullptr);
    window->addSubview(container);
    EXPECT_EQ(leaf->window(), window);
    EXPECT_TRUE(leaf->isDescendantOf(window.get()));
    // isDescendantOf counts the view itself.
    EXPECT_TRUE(leaf->isDescendantOf(leaf.get()));
    EXPECT_FALSE(container->isDescendantOf(leaf.get()));
    // Lists every descendant in tree order, parent before child, without the window itself.
    EXPECT_EQ(window->allDescendants(), (std::vector { container, leaf }));
}

// Coordinates

TEST_F(ViewTest, ConvertRectToWindowAddsEveryAncestorsOrigin)
{
    auto window = std::make_shared<Window>();
    auto outer = makeView({ 10, 20, 300, 400 });
    auto middle = makeView({ 5, 6, 100, 100 });
    auto inner = makeView({ 1, 2, 50, 50 });
    window->addSubview(outer);
    outer->addSubview(middle);
    middle->addSubview(inner);

    // Each ancestor adds its origin: (1, 2) + (5, 6) + (10, 20) = (16, 28).
    EXPECT_EQ(inner->convertRectToWindow({ 0, 0, 10, 10 }), (Rect { 16, 28, 10, 10 }));
    EXPECT_EQ(inner->frameInWindow(), (Rect { 16, 28, 50, 50 }));

    // A scrolled ancestor (bounds origin moved) shifts what it contains.
    middle->setBounds({ 0, 30, 100, 100 });
    // 28 - 30 = -2, while middle's own frame stays unchanged.
    EXPECT_EQ(inner->convertRectToWindow({ 0, 0, 10, 10 }), (Rect { 16, -2, 10, 10 }));
    EXPECT_EQ(middle->frame(), (Rect { 5, 6, 100, 100 }));
}

TEST_F(ViewTest, ConvertPointBetweenBranchesRoundTrips)
{
    auto root = makeView({ 0, 0, 320, 568 });
    auto a = makeView({ 10, 10, 100, 100 });
    auto b = makeView({ 200, 300, 100, 100 });
    root->addSubview(a);
    root->addSubview(b);
    Point inB = a->convertPoint({ 5, 5 }, b.get());
    // (5, 5) in a is (15, 15) in root, and subtracting b's origin (200, 300) takes it to (-185,
    // -285).
    EXPECT_EQ(inB, (Point { -185, -285 }));
    EXPECT_EQ(b->convertPoint(inB, a.get()), (Point { 5, 5 }));
    // (205, 305) in b is (405, 605) in root; minus a's origin (10, 10) it becomes (395, 595).
    EXPECT_EQ(a->convertPointFrom({ 205, 305 }, b.get()), (Point { 395, 595 }));
    // A null view means the top of the tree; root sits at origin zero, so (15, 15) minus a's
    // origin gives (5, 5).
    EXPECT_EQ(a->convertRectFrom({ 15, 15, 1, 1 }, nullptr), (Rect { 5, 5, 1, 1 }));
}

// Hit-testing

TEST_F(ViewTest, HitTestPicksTheFrontMostViewThatTakesTouches)
{
    struct Case {
        const char* name;
        std::function<void(View& front)> change;
        bool frontHit;
    };
    // front is added after back over the same square, so it is hit unless a case hides it, fades
    // it, stops its interaction or moves it off (50, 50); the threshold below which a faded view
    // is skipped lies between the two small alpha values.
    const Case cases[] = {
        { "plain", [](View&) { }, true },
        { "hidden", [](View& v) { v.setHidden(true); }, false },
        { "transparent", [](View& v) { v.setAlpha(0); }, false },
        { "nearly transparent", [](View& v) { v.setAlpha(0.005); }, false },
        { "faint but visible", [](View& v) { v.setAlpha(0.02); }, true },
        { "no interaction", [](View& v) { v.setUserInteractionEnabled(false); }, false },
        { "moved away", [](View& v) { v.setX(200); }, false },
    };
    // Each case builds a fresh tree so one change does not carry into the next.
    for (const auto& c : cases) {
        auto root = makeView({ 0, 0, 320, 568 });
        auto back = makeView({ 0, 0, 100, 100 });
        auto front = makeView({ 0, 0, 100, 100 });
        root->addSubview(back);
        root->addSubview(front);
        c.change(*front);
        EXPECT_EQ(root->hitTest({ 50, 50 }), c.frontHit ? front : back) << c.name;
    }
}

TEST_F(ViewTest, HitTestGoesDeepAndSkipsWholeHiddenBranches)
{
    auto root = makeView({ 0, 0, 320, 568 });
    auto panel = makeView({ 100, 100, 100, 100 });
    auto button = std::make_shared<Button>(Rect { 10, 10, 50, 30 });
    auto caption = std::make_shared<Label>(Rect { 10, 10, 50, 30 });
    root->addSubview(panel);
    panel->addSubview(button);
    panel->addSubview(caption); // a label over the button takes no touches

    // (120, 120) is (20, 20) in panel and (10, 10) in button; the label over it is skipped.
    EXPECT_EQ(root->hitTest({ 120, 120 }), button);
    // (90, 90) in panel misses both parts, so panel itself is hit.
    EXPECT_EQ(root->hitTest({ 190, 190 }), panel);
    EXPECT_EQ(root->hitTest({ 5, 5 }), root);
    // Outside the root's own frame nothing is hit.
    EXPECT_EQ(root->hitTest({ 400, 5 }), nullptr);

    // A subview sticking out of its parent is not reached outside the parent.
    auto overhang = makeView({ 90, 0, 50, 50 });
    panel->addSubview(overhang);
    // overhang spans x 190 to 240 in root, past panel's right edge at 200, so (230, 110) never
    // reaches it and root is hit.
    EXPECT_EQ(root->hitTest({ 230, 110 }), root);

    panel->setHidden(true);
    // Hiding panel skips its whole branch, button included.
    EXPECT_EQ(root->hitTest({ 120, 120 }), root);
}

TEST_F(ViewTest, VisibleOnScreenNeedsAWindowAndShownAncestors)
{
    auto window = std::make_shared<Window>();
    auto parent = makeView({ 0, 0, 10, 10 });
    auto child = makeView({ 0, 0, 10, 10 });
    parent->addSubview(child);
    // Without a window the child is not on screen; once it is in one, a hidden or fully
    // transparent ancestor still keeps it off.
    EXPECT_FALSE(child->isVisibleOnScreen());
    window->addSubview(parent);
    EXPECT_TRUE(child->isVisibleOnScreen());
    parent->setHidden(true);
    EXPECT_FALSE(child->isVisibleOnScreen());
    parent->setHidden(false);
    parent->setAlpha(0);
    EXPECT_FALSE(child->isVisibleOnScreen());
}

// Responder chain

TEST_F(ViewTest, OnlyOneViewIsFirstResponderAtATime)
{
    auto root = makeView({});
    auto a = std::make_shared<Input>();
    auto b = std::make_shared<Input>();
    auto plain = makeView({});
    root->addSubview(a);
    root->addSubview(b);

    // Only Input overrides canBecomeFirstResponder, so a plain View refuses.
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    // Taking over makes a resign first, and that resign is counted once.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_EQ(a->resigned, 1);
    EXPECT_EQ(View::currentFirstResponder(), b);

    b->sticky = true;
    // b refuses to resign, so a cannot take over.
    EXPECT_FALSE(a->becomeFirstResponder());
    EXPECT_TRUE(b->isFirstResponder());
    // endEditing(false) asks b and is refused; endEditing(true) resigns b regardless, leaving no
    // first responder and counting b's resign once.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
    EXPECT_EQ(b->resigned, 1);
}

TEST_F(ViewTest, EndEditingOnlyReachesItsOwnSubtree)
{
    auto left = makeView({});
    auto right = makeView({});
    auto input = std::make_shared<Input>();
    left->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());
    // right is a separate tree that does not contain input, so even a forced endEditing from it
    // leaves input alone.
    right->endEditing(true);
    EXPECT_TRUE(input->isFirstResponder());
    left->endEditing(false);
    EXPECT_FALSE(input->isFirstResponder());
}

TEST_F(ViewTest, RemovingOrHidingTheFirstResponderTakesTheKeyboardAway)
{
    auto root = makeView({});
    auto holder = makeView({});
    auto input = std::make_shared<Input>();
    holder->addSubview(input);
    root->addSubview(holder);

    ASSERT_TRUE(input->becomeFirstResponder());
    // Taking an ancestor out of the tree resigns the responder inside it; hiding an ancestor,
    // below, does the same.
    holder->removeFromSuperview();
    EXPECT_FALSE(input->isFirstResponder());

    root->addSubview(holder);
    ASSERT_TRUE(input->becomeFirstResponder());
    holder->setHidden(true);
    EXPECT_FALSE(input->isFirstResponder());
}

TEST_F(ViewTest, UntakenTouchesTravelUpToTheScreen)
{
    struct TouchedScreen : ViewController {
        int touches = 0;
        void touchesBegan() override { ++touches; }
    };
    auto screen = std::make_shared<TouchedScreen>();
    auto leaf = makeView({});
    auto middle = makeView({});
    middle->addSubview(leaf);
    screen->view()->addSubview(middle);

    // leaf's own touchesBegan passes the touch up through its ancestors to the controller, which
    // counts it once.
    leaf->touchesBegan();
    EXPECT_EQ(screen->touches, 1);
    // enclosingViewController walks up to the screen, while viewController() answers only for the
    // controller's own root view.
    EXPECT_EQ(leaf->enclosingViewController(), screen);
    EXPECT_EQ(leaf->viewController(), nullptr);
    EXPECT_EQ(screen->view()->viewController(), screen);
}

// Animation

TEST_F(ViewTest, AnimationAppliesAtOnceAndCompletesAfterDelayPlusDuration)
{
    auto view = makeView({ 0, 0, 10, 10 });
    std::vector<bool> finished;
    // animate takes a duration of 0.3, the changes, a completion and a delay of 0.2.
    View::animate(
        0.3, [&] { view->setAlpha(0); }, [&](bool done) { finished.push_back(done); }, 0.2);

    // The changes apply at once; only the completion waits.
    EXPECT_EQ(view->alpha(), 0);
    ASSERT_EQ(View::animationLog().size(), 1u);
    // The log records the duration and delay of each animate call.
    EXPECT_EQ(View::animationLog()[0], (AnimationRecord { 0.3, 0.2 }));

    // Delay plus duration is 0.5: after 0.49 nothing has finished, and the next 0.01 runs the
    // completion with true.
    RunLoop::main().advance(0.49);
    EXPECT_TRUE(finished.empty());
    RunLoop::main().advance(0.01);
    EXPECT_EQ(finished, (std::vector { true }));
    // Advancing further does not run the completion again.
    RunLoop::main().advance(5);
    EXPECT_EQ(finished.size(), 1u);

    // The log is static, so it is cleared here and checked empty.
    View::clearAnimationLog();
    EXPECT_TRUE(View::animationLog().empty());
}

TEST_F(ViewTest, AnimationCompletionKeepsWhatItCapturedAlive)
{
    std::weak_ptr<View> weak;
    bool ranWithView = false;
    {
        auto view = makeView({});
        weak = view;
        View::animate(
            1, [] { }, [view, &ranWithView](bool) { ranWithView = view != nullptr; });
    }
    EXPECT_FALSE(weak.expired());
    RunLoop::main().advance(1);
    EXPECT_TRUE(ranWithView);
    // Resetting the loop drops whatever it still holds, after which the view must be gone.
    RunLoop::main().reset();
    EXPECT_TRUE(weak.expired());
}

// Text measuring

// The pinned face's own figures, which every machine with the set-up's fonts
// measures alike: an ideograph is one em wide, a digit 0.555 em (wider than
// half an em, which text sized for half an em lost), a line 1.448 em high.
// The app lays lines out by a line height of its own, without the engine:
// it is the face's as the engine reads it.
TEST_F(ViewTest, TextIsMeasuredWithThePinnedFace)
{
    // The line height the app lays out by is a constant; this checks it equals the one read from
    // the face.
    EXPECT_EQ(TextEngine::faceLineHeightPerPoint(), TextEngine::kLineHeightPerPoint);
    const Font font = Font::system(10);
    const double line = font.lineHeight();
    EXPECT_NEAR(line, 14.48, 0.01);
    struct Case {
        const char* name;
        std::string text;
        Size maxSize;
        int lines;
        Size expected;
    };
    // An empty maxSize and a line count of 0 mean no limit. Ten digits at 10 points are 10 × 5.55
    // = 55.5 wide, and the widest line sets the width, 20 for "车\n车牌". "\r\n" gives two lines, not
    // three. At width 25, two ideographs of 10 fit per line, so five wrap 2, 2, 1 into a width of
    // 20 and three lines, and a line limit of 1 keeps one of them. A height limit of 30 clips
    // three lines of 14.48 to 30.
    const Case cases[] = {
        { "empty", "", {}, 0, { 0, 0 } },
        { "ideographs are one em", "车牌号", {}, 0, { 30, line } },
        { "fullwidth punctuation", "，（）", {}, 0, { 30, line } },
        { "digits", "0123456789", {}, 0, { 55.5, line } },
        { "newline breaks", "车\n车牌", {}, 0, { 20, 2 * line } },
        { "crlf is one break", "车\r\n车", {}, 0, { 10, 2 * line } },
        { "wraps within the width", "一二三四五", { 25, 0 }, 0, { 20, 3 * line } },
        { "line limit", "一二三四五", { 25, 0 }, 1, { 20, line } },
        { "clipped height", "一\n二\n三", { 0, 30 }, 0, { 10, 30 } },
    };
    for (const auto& c : cases) {
        Size size = measureText(c.text, font, c.maxSize, c.lines);
        EXPECT_NEAR(size.width, c.expected.width, 0.05) << c.name;
        EXPECT_NEAR(size.height, c.expected.height, 0.05) << c.name;
    }
    // Sizes scale with the font, at any size.
    EXPECT_NEAR(measureText("13800000000", Font::system(15), {}).width, 11 * 15 * 0.555, 0.05);
}

TEST_F(ViewTest, TextMeasuringNeverFails)
{
    const Font font = Font::system(10);
    // Bytes that are not UTF-8 count as replacement characters.
    Size invalid = measureText("\xFF\xFE", font, {});
    EXPECT_GT(invalid.width, 0);
    EXPECT_NEAR(invalid.height, font.lineHeight(), 0.05);
    // A character wider than the limit still takes a line of its own.
    EXPECT_EQ(wrapText("车车", font, 4), (std::vector<std::string> { "车", "车" }));
    // Emoji are drawn by the colour face and measured by it.
    EXPECT_GT(measureText("\xF0\x9F\x98\x80", font, {}).width, 9);
    // A combining mark adds nothing to its letter.
    EXPECT_NEAR(measureText("e\xCC\x81", font, {}).width, measureText("e", font, {}).width, 0.05);
}

// Measured sizes are kept for the next layouts: one kept for a limit of
// lines never answers for another limit.
TEST_F(ViewTest, KeptSizesAreKeptPerLineLimit)
{
    const Font font = Font::system(10);
    const std::string text = "一\n二\n三";
    // The same text gives one line with a limit of 1 and all three with 257; a size kept for one
    // limit and reused for the other would fail one of these.
    EXPECT_NEAR(measureText(text, font, {}, 1).height, font.lineHeight(), 0.05);
    EXPECT_NEAR(measureText(text, font, {}, 257).height, 3 * font.lineHeight(), 0.05);
}

TEST_F(ViewTest, WrapTextBreaksWhereMeasuringDoes)
{
    // Latin words stay whole when they fit on a line; a word longer than a
    // line breaks inside it.
    EXPECT_EQ(wrapText("ab cd", Font::system(10), 16), (std::vector<std::string> { "ab ", "cd" }));
    // At width 22 "abcdefgh" does not fit, so it breaks inside the word into three lines, each
    // checked to fit.
    auto broken = wrapText("abcdefgh", Font::system(10), 22);
    EXPECT_EQ(broken.size(), 3u);
    for (auto& line : broken)
        EXPECT_LE(measureText(line, Font::system(10), {}).width, 22) << line;
    // Width 0 means no wrapping, so only the newline breaks.
    EXPECT_EQ(wrapText("车牌ab\n号", Font::system(10), 0), (std::vector<std::string> { "车牌ab", "号" }));
    // Width 25 fits two ideographs per line, and the limit of 2 drops the fifth.
    EXPECT_EQ(wrapText("一二三四五", Font::system(10), 25, 2), (std::vector<std::string> { "一二", "三四" }));
}

TEST_F(ViewTest, AttributedTextSplitsRunsAndMeasuresEachFont)
{
    AttributedString text("价格:", Font::system(10));
    // Appending in another font and colour starts a new run.
    text.appendText("100元", Font::system(20), Color::rgb(255, 0, 0));
    EXPECT_EQ(text.plainText(), "价格:100元");

    // "格" alone (bytes 3..6) becomes bold; the run splits around it.
    text.setFont(Font::boldSystem(10), 3, 3);
    ASSERT_EQ(text.runs().size(), 4u);
    EXPECT_EQ(text.runs()[0].text, "价");
    EXPECT_EQ(text.runs()[1].text, "格");
    EXPECT_TRUE(text.runs()[1].font.bold);
    EXPECT_EQ(text.runs()[2].text, ":");
    EXPECT_EQ(text.plainText(), "价格:100元");

    // Each run in its own font; the line is as high as its biggest font.
    Size both = text.boundingSize({});
    // The width is the sum of each part measured in its own font.
    EXPECT_NEAR(both.width, measureText("价格:", Font::system(10), {}).width + measureText("100元", Font::system(20), {}).width, 0.1);
    EXPECT_NEAR(both.height, Font::system(20).lineHeight(), 0.05);

    // A picture advances by its width and stands on the baseline, so a
    // picture taller than the text makes its line taller.
    AttributedString withPicture("a", Font::system(10));
    // The picture is drawn at 30 by 30 and contributes "[smile]" to the plain text.
    withPicture.appendAttachment(Image::solid(2, 2, Color::black()), { 30, 30 }, "[smile]");
    EXPECT_EQ(withPicture.plainText(), "a[smile]");
    Size pictured = withPicture.boundingSize({});
    EXPECT_NEAR(pictured.width, measureText("a", Font::system(10), {}).width + 30, 0.05);
    EXPECT_GT(pictured.height, 30);
}

TEST_F(ViewTest, LabelSizesToItsTextByLines)
{
    const Font font = Font::system(10);
    auto label = std::make_shared<Label>(Rect { 10, 10, 40, 0 });
    label->setFont(font);
    label->setText("一二三四五");
    // With no line count set, sizeToFit keeps the text on one line: five ideographs at 10 points
    // grow the label from 40 to 50 wide, one line high, with the origin kept.
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, (Point { 10, 10 }));
    EXPECT_NEAR(label->width(), 50, 0.05);
    EXPECT_NEAR(label->height(), font.lineHeight(), 0.05);

    label->setWidth(20);
    // With no line limit and a width of 20, sizeToFit keeps the width and wraps the text 2, 2, 1
    // into three lines.
    label->setNumberOfLines(0);
    label->sizeToFit();
    EXPECT_NEAR(label->width(), 20, 0.05);
    EXPECT_NEAR(label->height(), 3 * font.lineHeight(), 0.05);

    label->setAttributedText(AttributedString("车", Font::system(20)));
    // Attributed text also sets the plain text, and the intrinsic size comes from its own font.
    EXPECT_EQ(label->text(), "车");
    EXPECT_NEAR(label->intrinsicContentSize().width, 20, 0.05);
    EXPECT_NEAR(label->intrinsicContentSize().height, Font::system(20).lineHeight(), 0.05);
    label->setText("plain");
    // Setting plain text drops the attributed text.
    EXPECT_FALSE(label->hasAttributedText());
    EXPECT_EQ(label->visibleText(), "plain");
}

TEST_F(ViewTest, LabelShrinksItsFontToFitButNotBelowTheMinimum)
{
    Label label(Rect { 0, 0, 50, 20 });
    label.setFont(Font::system(10));
    label.setText("一二三四五六七八九十"); // 100 wide at size 10
    EXPECT_EQ(label.displayedFont(), Font::system(10));
    label.setAdjustsFontSizeToFitWidth(true);
    // Shrinking scales the font until the 100-wide text fits in 50: 10 × 50 / 100 = 5.
    EXPECT_NEAR(label.displayedFont().size, 5, 0.01);
    label.setMinimumScaleFactor(0.8);
    // A minimum scale of 0.8 stops the font at 10 × 0.8 = 8, even though the text is then 80 wide.
    EXPECT_DOUBLE_EQ(label.displayedFont().size, 8);
}
}

namespace {
// A composite view that builds its parts in its constructor, as cells and
// overlays like to.
class Composite : public platform::View {
public:
    Composite()
    {
        // addSubview runs during construction, before any shared_ptr owns the composite, yet the
        // part still gets the composite as its superview.
        part = std::make_shared<platform::View>();
        addSubview(part);
    }
    std::shared_ptr<platform::View> part;
};
}

TEST_F(ViewTest, PartsAddedInAConstructorKnowTheirSuperview)
{
    auto composite = std::make_shared<Composite>();
    EXPECT_EQ(composite->part->superview(), composite);
    auto window = std::make_shared<platform::Window>();
    window->addSubview(composite);
    EXPECT_EQ(composite->part->window(), window);

    // A part that outlives its superview is left without one.
    auto part = composite->part;
    window->removeAllSubviews();
    composite.reset();
    EXPECT_EQ(part->superview(), nullptr);
    EXPECT_FALSE(part->isVisibleOnScreen());
}
