// What the screen hides is neither read nor touched: a bar fixed over the
// bottom of a list, the keyboard (what it alone hides is reached by putting
// it away first), and the navigation bar over a form the keyboard lifted.
// And each view performs its own touch at a point, so a click in the window
// and a `tap` do the same: segments, bar items.

#include "platform/shell/Shell.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform;

namespace {

// Rows 60 high, each with a title at its top and an amount at its bottom,
// in a list that fills the screen, and a white bar with a button fixed over
// the list's last 50 points (as the violation screens have it).
class BarredListVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kRows = 20;
    static constexpr double kRowHeight = 60;

    void viewDidLoad() override
    {
        setTitle("罚单");
        table = std::make_shared<TableView>(Rect { 0, 0, 320, view()->height() });
        auto self = std::static_pointer_cast<BarredListVC>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        table->setRowHeight(kRowHeight);
        view()->addSubview(table);
        table->reloadData();
        bar = std::make_shared<View>(Rect { 0, view()->height() - 50, 320, 50 });
        bar->setBackgroundColor(Color::white());
        auto button = std::make_shared<Button>(Rect { 10, 5, 300, 40 });
        button->setTitle("违章处理");
        button->addTarget(ControlEvent::TouchUpInside, [this] { ++deals; });
        bar->addSubview(button);
        view()->addSubview(bar);
    }
    // Under either layout (the view below the bar or under it), the bar
    // lies over the list's last 50 points.
    void viewDidLayoutSubviews() override
    {
        table->setFrame({ 0, 0, 320, view()->height() });
        bar->setFrame({ 0, view()->height() - 50, 320, 50 });
    }
    int numberOfRows(TableView&, int) override { return kRows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, IndexPath indexPath) override
    {
        auto cell = tableView.dequeueReusableCell("row", indexPath);
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
            auto title = std::make_shared<Label>(Rect { 10, 4, 200, 20 });
            title->setTag(1);
            cell->contentView()->addSubview(title);
            auto amount = std::make_shared<Label>(Rect { 10, 40, 200, 18 });
            amount->setTag(2);
            cell->contentView()->addSubview(amount);
        }
        std::static_pointer_cast<Label>(cell->viewWithTag(1))->setText("标题" + std::to_string(indexPath.row));
        std::static_pointer_cast<Label>(cell->viewWithTag(2))->setText("金额" + std::to_string(indexPath.row));
        return cell;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath.row); }

    std::shared_ptr<TableView> table;
    std::shared_ptr<View> bar;
    std::vector<int> selected;
    int deals = 0;
};

// A form of rows over a field at its bottom: typing into the field brings
// the keyboard, and the screen lifts its view out of the keyboard's way, so
// that its first rows slide under the navigation bar.
class LiftedFormVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    void viewDidLoad() override
    {
        setTitle("车辆信息");
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 264 });
        auto self = std::static_pointer_cast<LiftedFormVC>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        view()->addSubview(table);
        table->reloadData();
        field = std::make_shared<TextField>(Rect { 10, 440, 300, 30 });
        field->setPlaceholder("发动机号");
        view()->addSubview(field);
    }
    int numberOfRows(TableView&, int) override { return 6; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        static const char* const names[] = { "北京", "小型车", "沪A12345", "蓝色", "2016", "备注" };
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(Color::white());
        cell->textLabel()->setText(names[indexPath.row]);
        return cell;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath.row); }

    std::shared_ptr<TableView> table;
    std::shared_ptr<TextField> field;
    std::vector<int> selected;
};

// A form laid out as plain views (no list): a row at its top, a field
// low down, and a row that lies below the window's bottom; the keyboard
// lifts the whole view.
class PlainLiftedFormVC : public ViewController {
public:
    void viewDidLoad() override
    {
        setTitle("车辆信息");
        area = addRow("北京", 0);
        addRow("小型车", 44);
        field = std::make_shared<TextField>(Rect { 10, 300, 300, 30 });
        field->setPlaceholder("发动机号");
        view()->addSubview(field);
        below = addRow("底部", 700);
    }

    std::shared_ptr<Button> addRow(const std::string& title, double y)
    {
        auto row = std::make_shared<Button>(Rect { 0, y, 320, 44 });
        row->setTitle(title);
        row->setBackgroundColor(Color::white());
        row->addTarget(ControlEvent::TouchUpInside, [this, title] { tapped.push_back(title); });
        view()->addSubview(row);
        return row;
    }

    std::shared_ptr<Button> area;
    std::shared_ptr<Button> below;
    std::shared_ptr<TextField> field;
    std::vector<std::string> tapped;
};

// A field above a button that the keyboard covers; a tap on the
// background puts the keyboard away, as the app's screens do.
class KeyboardFormVC : public ViewController {
public:
    void viewDidLoad() override
    {
        setTitle("提现申请");
        field = std::make_shared<TextField>(Rect { 10, 20, 300, 30 });
        field->setPlaceholder("请输入金额");
        view()->addSubview(field);
        auto submit = std::make_shared<Button>(Rect { 10, 400, 300, 40 });
        submit->setTitle("提 交");
        submit->addTarget(ControlEvent::TouchUpInside, [this] { submittedWhileEditing.push_back(field->isFirstResponder()); });
        view()->addSubview(submit);
    }
    void touchesBegan() override { view()->endEditing(true); }
    std::shared_ptr<TextField> field;
    std::vector<bool> submittedWhileEditing;
};

class SegmentsVC : public ViewController {
public:
    void viewDidLoad() override
    {
        setTitle("我的订单");
        segments = std::make_shared<SegmentedControl>(std::vector<std::string> { "违章代办", "临时牌照", "车辆年检" });
        segments->setFrame({ 10, 10, 300, 30 });
        segments->setSelectedSegmentIndex(0);
        segments->addTarget(ControlEvent::ValueChanged, [this] { chosen.push_back(segments->selectedSegmentIndex()); });
        view()->addSubview(segments);
        navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, [this] { ++saves; }));
    }
    std::shared_ptr<SegmentedControl> segments;
    std::vector<int> chosen;
    int saves = 0;
};

// A long text that scrolls in its own view, as a notice does: it describes
// itself by its lines, each where it lies in its content (20 high), as the
// text view does.
class NoticeView : public ScrollView {
public:
    static constexpr int kLines = 30;
    static constexpr double kLineHeight = 20;

    NoticeView()
        : ScrollView(Rect { 0, 0, 320, 200 })
    {
        setContentSize({ 320, kLines * kLineHeight });
    }
    bool describe(ViewDescription& out, bool& readChildren) const override
    {
        readChildren = false;
        out.kind = ElementKind::Text;
        for (int i = 0; i < kLines; ++i) {
            std::string line = "第" + std::to_string(i) + "行通知";
            out.text += (i ? "\n" : "") + line;
            out.parts.push_back({ line, { 0, i * kLineHeight, 320, kLineHeight } });
        }
        out.texts = { out.text };
        out.line = out.text;
        return true;
    }
};

class NoticeVC : public ViewController {
public:
    void viewDidLoad() override
    {
        setTitle("公告详情");
        notice = std::make_shared<NoticeView>();
        view()->addSubview(notice);
    }
    std::shared_ptr<NoticeView> notice;
};

// The lines from `first` to `last` as the shell prints them.
std::string noticeLines(int first, int last)
{
    std::string out;
    for (int i = first; i <= last; ++i)
        out += "第" + std::to_string(i) + "行通知\n";
    return out;
}

// A menu as the drop-down chooser lays it out: a list of two sections, the
// second 20 points below the first, on a dimmed layer (a button over the
// whole screen) that closes the menu when it is tapped.
class DimmedMenuVC : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    void viewDidLoad() override
    {
        setTitle("选择地点");
        layer = std::make_shared<Button>(Rect { 0, 0, 320, 416 });
        layer->addTarget(ControlEvent::TouchUpInside, [this] { ++closes; });
        view()->addSubview(layer);
        list = std::make_shared<TableView>(Rect { 40, 20, 240, 300 });
        list->setBackgroundColor(Color::white());
        auto self = std::static_pointer_cast<DimmedMenuVC>(shared_from_this());
        list->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        list->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        layer->addSubview(list);
        list->reloadData();
    }
    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel()->setText("地点" + std::to_string(indexPath.section) + "-" + std::to_string(indexPath.row));
        return cell;
    }
    double heightForHeader(TableView&, int section) override { return section == 0 ? 0 : 20; }
    void didSelectRow(TableView&, IndexPath indexPath) override { chosen.push_back(indexPath); }

    std::shared_ptr<Button> layer;
    std::shared_ptr<TableView> list;
    int closes = 0;
    std::vector<IndexPath> chosen;
};

class Covered : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setCurrent(std::make_shared<ManualClock>(1456794307));
        RunLoop::main().reset();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        if (auto responder = View::currentFirstResponder())
            responder->resignFirstResponder();
        window.reset();
        Application::shared().reset();
        HUD::reset();
        Keyboard::reset();
        RunLoop::main().reset();
        Clock::setCurrent(nullptr);
    }

    template<typename Screen>
    std::shared_ptr<Screen> open()
    {
        auto screen = std::make_shared<Screen>();
        auto navigation = std::make_shared<NavigationController>(screen);
        // An opaque bar: the screens here are laid out below it.
        navigation->navigationBar()->setTranslucent(false);
        window->setRootViewController(navigation);
        RunLoop::main().settle();
        return screen;
    }

    std::string run(const std::string& command)
    {
        out.str({});
        shell.execute(command);
        return out.str();
    }

    std::shared_ptr<Window> window;
    std::ostringstream out;
    Shell shell { out };
};

}

TEST_F(Covered, ABarOverAListsBottomHidesWhatLiesUnderItAndCountsIt)
{
    auto list = open<BarredListVC>();
    // The bar covers the list from 454 down (in the screen's view): row 7
    // (420 to 480) shows its title, its amount (460 to 478) lies under the
    // bar; row 8 has a cell but lies wholly under the bar.
    auto shown = run("show");
    EXPECT_NE(shown.find("\n- 标题7\n(12 more below)\n[违章处理]\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("金额7"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("标题8"), std::string::npos) << shown;

    // The whole list, each row whole, and nothing counted twice.
    auto whole = run("show all");
    EXPECT_NE(whole.find("\n- 标题7 | 金额7\n- 标题8 | 金额8\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\n- 标题19 | 金额19\n[违章处理]\n"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("\n金额7\n"), std::string::npos) << "the hidden amount is read with its row, once\n" << whole;

    // What the bar hides is scrolled out from under it before the touch,
    // which goes to that row and nowhere else (not the bar's button).
    for (auto [target, row] : { std::pair { "金额7", 7 }, std::pair { "标题8", 8 } }) {
        SCOPED_TRACE(target);
        list->selected.clear();
        run("scroll up");
        auto result = run(std::string("tap ") + target);
        EXPECT_EQ(result.rfind(std::string("note: scrolled the list to show \"") + target + "\"\n", 0), 0u) << result;
        EXPECT_EQ(list->selected, std::vector<int> { row });
        EXPECT_EQ(list->deals, 0);
        EXPECT_NE(result.find(std::string("| ") + "金额" + std::to_string(row) + "\n"), std::string::npos) << "the row shows whole\n" << result;
    }

    // The list's last row can be brought out from under the bar only where
    // the list leaves room for the bar below its end, as a screen with such
    // a bar does; where it does not, the shell says so and touches nothing.
    run("scroll up");
    auto unreachable = run("tap 金额19");
    EXPECT_EQ(unreachable.rfind("error: \"金额19\" is in a row of the list that cannot be brought on screen", 0), 0u) << unreachable;
    EXPECT_EQ(list->deals, 0);
    list->table->setContentInset({ 0, 0, 50, 0 });
    run("scroll up");
    EXPECT_EQ(run("scroll to 金额19").rfind("error", 0), std::string::npos);
    EXPECT_NE(run("show").find("\n- 标题19 | 金额19\n[违章处理]\n"), std::string::npos);
}

TEST_F(Covered, WhatTheKeyboardAndTheBarCoverOfALiftedFormIsNeitherReadNorTouched)
{
    auto form = open<LiftedFormVC>();
    run("type 发动机号 = E1");
    ASSERT_TRUE(Keyboard::isVisible());
    // The screen lifts its view by 200 points: rows 0 to 3 (44 high from
    // 64 in the window) go up under the bar, the field comes above the
    // keyboard (from 352 down).
    form->view()->setY(form->view()->y() - 200);
    auto shown = run("show");
    EXPECT_EQ(shown.find("北京"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("小型车"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(4 more above)\n- 2016\n- 备注\n{E1}\n"), std::string::npos) << shown;

    // A tap there would land on the bar: it is refused, and no row is
    // chosen behind the user's back.
    auto result = run("tap 北京");
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << result;
    EXPECT_TRUE(form->selected.empty());

    // Put down, the keyboard takes nothing more away.
    form->view()->setY(form->view()->y() + 200);
    run("show");
    EXPECT_EQ(Keyboard::frame().minY(), 352);
    form->field->setY(400);
    shown = run("show");
    EXPECT_EQ(shown.find("{E1}"), std::string::npos) << "the field lies under the keyboard\n" << shown;
    EXPECT_EQ(run("tap E1").rfind("error: no view shows \"E1\"", 0), 0u);
    EXPECT_EQ(run("tap 北京").rfind("error", 0), std::string::npos);
    EXPECT_EQ(form->selected, std::vector<int> { 0 });
}

// What has no part inside the window is neither printed nor tapped, however
// it got there: lifted above the top by the keyboard (where nothing but the
// bar's cover, running upward, stands over it) or laid out below the bottom.
TEST_F(Covered, WhatLiesOutsideTheWindowIsNeitherReadNorTouched)
{
    auto form = open<PlainLiftedFormVC>();
    auto shown = run("show");
    EXPECT_NE(shown.find("[北京]"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("底部"), std::string::npos) << shown;
    run("type 发动机号 = E1");
    ASSERT_TRUE(Keyboard::isVisible());
    // Lifted by 120 points: 北京 (64 to 108 in the window) goes wholly above
    // the window's top, 小型车 under the bar.
    form->view()->setY(form->view()->y() - 120);
    ASSERT_LT(form->area->frameInWindow().maxY(), 0);
    shown = run("show");
    EXPECT_EQ(shown.find("北京"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("小型车"), std::string::npos) << shown;
    EXPECT_NE(shown.find("{E1}"), std::string::npos) << shown;
    for (const char* target : { "北京", "小型车", "底部" }) {
        SCOPED_TRACE(target);
        auto result = run(std::string("tap ") + target);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << result;
    }
    EXPECT_TRUE(form->tapped.empty());
    form->view()->setY(form->view()->y() + 120);
    EXPECT_EQ(run("tap 北京").rfind("error", 0), std::string::npos);
    EXPECT_EQ(form->tapped, std::vector<std::string> { "北京" });
}

TEST_F(Covered, ASegmentIsChosenByATapOnItOrAClickWhereItIs)
{
    auto screen = open<SegmentsVC>();
    EXPECT_NE(run("show").find("\n(*违章代办*|临时牌照|车辆年检)\n"), std::string::npos);
    EXPECT_NE(run("tap 临时牌照").find("\n(违章代办|*临时牌照*|车辆年检)\n"), std::string::npos);
    EXPECT_EQ(screen->chosen, std::vector<int> { 1 });

    // A click in the window on the third segment's place, and on the first.
    auto third = screen->segments->convertRect(screen->segments->segmentFrame(2), nullptr);
    EXPECT_TRUE(shell.driver().tapAt({ third.midX(), third.midY() }).ok());
    auto first = screen->segments->convertRect(screen->segments->segmentFrame(0), nullptr);
    EXPECT_TRUE(shell.driver().tapAt({ first.minX() + 2, first.midY() }).ok());
    EXPECT_EQ(screen->chosen, (std::vector<int> { 1, 2, 0 }));

    screen->segments->setEnabled(false);
    auto refused = run("tap 车辆年检");
    EXPECT_NE(refused.find("is disabled"), std::string::npos) << refused;
    EXPECT_EQ(screen->chosen, (std::vector<int> { 1, 2, 0 }));
}

TEST_F(Covered, ABarItemIsTouchedWhereTheBarDrawsIt)
{
    auto screen = open<SegmentsVC>();
    run("show");
    EXPECT_EQ(run("tap 保存").rfind("error", 0), std::string::npos);
    EXPECT_EQ(screen->saves, 1);
    auto bar = screen->navigationController()->navigationBar();
    auto item = screen->navigationItem().rightBarButtonItem();
    auto where = bar->convertRect(bar->frameOfItem(*item), nullptr);
    ASSERT_GT(where.width(), 0);
    EXPECT_TRUE(shell.driver().tapAt({ where.midX(), where.midY() }).ok());
    EXPECT_EQ(screen->saves, 2);
    // The bar's empty middle is no item.
    EXPECT_TRUE(shell.driver().tapAt({ 160, bar->frameInWindow().midY() }).ok());
    EXPECT_EQ(screen->saves, 2);
}

TEST_F(Covered, ALongTextReadsAsTheLinesThatShowAndScrollsAsAListDoes)
{
    auto screen = open<NoticeVC>();
    EXPECT_EQ(run("show"), "公告详情\n" + noticeLines(0, 9) + "(20 more below)\n");
    // A screen down, less a little: from 180, lines 9 to 18.
    EXPECT_EQ(run("scroll down"), "公告详情\n(9 more above)\n" + noticeLines(9, 18) + "(11 more below)\n");
    EXPECT_EQ(run("show all"), "公告详情\n" + noticeLines(0, 29));
    // The wheel over it moves it too, to its end and no further.
    EXPECT_TRUE(shell.driver().dragAt({ 160, 150 }, { 0, -1000 }).ok());
    EXPECT_EQ(screen->notice->contentOffset().y, 400);
    EXPECT_EQ(run("show"), "公告详情\n(20 more above)\n" + noticeLines(20, 29));
    EXPECT_EQ(run("scroll down"), "error: the list is at its end\n");
}

TEST_F(Covered, WhatOnlyTheKeyboardHidesIsReachedByPuttingTheKeyboardAway)
{
    auto form = open<KeyboardFormVC>();
    run("type 请输入金额 = 30");
    ASSERT_TRUE(Keyboard::isVisible());
    EXPECT_EQ(run("show").find("[提 交]"), std::string::npos) << "the button lies under the keys";

    auto out = run("tap 提 交");
    EXPECT_EQ(out.rfind("note: put the keyboard away to reach \"提 交\"\n", 0), 0u) << out;
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(form->submittedWhileEditing, std::vector<bool> { false });

    // A miss changes nothing: the keyboard stays for a text nothing shows.
    run("type 请输入金额 = 40");
    EXPECT_EQ(run("tap 确认").rfind("error: no view shows \"确认\"", 0), 0u);
    EXPECT_TRUE(Keyboard::isVisible());
}

// A list keeps a tap where it shows no row (below its last row, between its
// sections), as a phone's list does: the layer behind it gets nothing and
// the menu stays. Outside the list the layer takes the tap. A click and a
// tap by text land alike.
TEST_F(Covered, AListKeepsATapWhereItShowsNoRow)
{
    auto menu = open<DimmedMenuVC>();
    // Rows 44 high: section 0 from 0 to 88, its header gap to 108, section 1
    // to 196, nothing below it down to 300.
    Rect list = menu->list->frameInWindow();
    struct Case {
        const char* name;
        Point where;
        int closes;
        std::vector<IndexPath> chosen;
    };
    const Case cases[] = {
        { "below the last row", { list.midX(), list.minY() + 250 }, 0, {} },
        { "between the sections", { list.midX(), list.minY() + 98 }, 0, {} },
        { "on a row", { list.midX(), list.minY() + 130 }, 0, { IndexPath { 1, 0 } } },
        { "outside the list", { 20, list.maxY() + 40 }, 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu->closes = 0;
        menu->chosen.clear();
        EXPECT_TRUE(shell.driver().tapAt(c.where).ok());
        EXPECT_EQ(menu->closes, c.closes);
        EXPECT_EQ(menu->chosen, c.chosen);
    }
    menu->closes = 0;
    menu->chosen.clear();
    EXPECT_EQ(run("tap 地点0-1").rfind("error", 0), std::string::npos);
    EXPECT_EQ(menu->chosen, (std::vector<IndexPath> { IndexPath { 0, 1 } }));
    EXPECT_EQ(menu->closes, 0);
}

// The keyboard stands over the screen: its keys reach the field being
// edited wherever the screen has moved it, under the keyboard's own bar or
// lifted under the navigation bar, where no finger could touch it.
TEST_F(Covered, KeysReachTheFieldBeingEditedWhereverTheScreenMovedIt)
{
    auto form = open<KeyboardFormVC>();
    auto accessory = std::make_shared<View>(Rect { 0, 0, 320, 44 });
    accessory->setBackgroundColor(Color::white());
    form->field->setInputAccessoryView(accessory);
    run("type 请输入金额 = 30");
    ASSERT_TRUE(Keyboard::inputViewHost());

    Rect bar = Keyboard::inputViewHost()->frameInWindow();
    form->field->setY(form->field->y() + bar.midY() - form->field->frameInWindow().midY());
    ASSERT_EQ(window->hitTest({ 160, bar.midY() })->superview(), Keyboard::inputViewHost());
    EXPECT_TRUE(shell.driver().typeKeys("5").ok());
    EXPECT_EQ(form->field->text(), "305");

    form->field->setY(-40);
    EXPECT_TRUE(shell.driver().deleteBackward().ok());
    EXPECT_EQ(form->field->text(), "30");
    int returns = 0;
    form->field->addTarget(ControlEvent::EditingDidEndOnExit, [&returns] { ++returns; });
    EXPECT_EQ(run("return").rfind("error", 0), std::string::npos);
    EXPECT_EQ(returns, 1);
}
