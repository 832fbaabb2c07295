// "地址管理" as a user meets it: the addresses fetched on every appearance,
// the rows and the bar under each, default mark, delete and edit, the add
// button, and the picker mode the service forms use.

#include "address/AddressFixture.h"

#include "account/KMAddAddressVC.h"
#include "account/KMEditingAddressVC.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/RefreshHeader.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The exact line screenText renders for the first address: name, two spaces, phone, a bar, then
// province, city, district and street. kOfficeRow is the same for the second address, whose
// AddressID is "8".
const char* const kHomeRow = "- 张三  13911112222 | 上海 上海市 徐汇区 漕溪北路88号";
const char* const kOfficeRow = "- 李四  13733334444 | 江苏 苏州市 姑苏区 人民路5号";

// Matches only where the text is followed directly by a line break, so a screen line that carries
// more text after the row does not count as the row.
bool screenHasLine(const std::string& screen, const std::string& line)
{
    return screen.find(line + "\n") != std::string::npos;
}

// The bar under each address is that section's table footer. The cast yields null when the footer
// is some other view, so every caller ASSERT_TRUEs the result before using it.
std::shared_ptr<KMaddressFooterCell> footerOf(KMMeAddressVC& list, int section)
{
    return std::dynamic_pointer_cast<KMaddressFooterCell>(list.tableView()->footerView(section));
}

// An opener that picks an address, as the service forms do.
class PickingForm : public PKViewController, public KMMeAddressVCDelegate {
public:
    // answers is what answersAddressDidClickModel reports. With false, the list treats the
    // delegate as one that takes no address: in the row-tap cases nothing is handed over, and with
    // flag 0 the list stays open.
    explicit PickingForm(bool answers = true)
        : answers_(answers)
    {
    }
    // Keeps each model handed over as the very shared_ptr, so tests can compare it by identity
    // against list->dataSource().
    void addressDidClickModel(const std::shared_ptr<KMAddressListModel>& model) override { picked.push_back(model); }
    bool answersAddressDidClickModel() const override { return answers_; }
    std::string typeName() const override { return "PickingForm"; }

    std::vector<std::shared_ptr<KMAddressListModel>> picked;

private:
    bool answers_;
};

// AddressTester supplies server, openList, screenText and the tap helpers. Each test runs them
// against the two-address reply unless it sets another one.
class AddressList : public AddressTester { };

}

TEST_F(AddressList, ListsTheUsersAddressesOnePerSection)
{
    auto list = openList();
    EXPECT_EQ(title(), "地址管理");
    // Exactly one fetch on appearance. Its form carries nothing but the saved account's UserID,
    // 42.
    ASSERT_EQ(server.count("GetAddressList.ashx"), 1u);
    EXPECT_EQ(server.last("GetAddressList.ashx")->form, (std::map<std::string, std::string> { { "UserID", "42" } }));
    auto screen = screenText();
    EXPECT_TRUE(screenHasLine(screen, kHomeRow)) << screen;
    EXPECT_TRUE(screenHasLine(screen, kOfficeRow)) << screen;
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());

    auto table = list->tableView();
    // One section per address, each holding one row. The address text sits in the row, and the
    // default mark, delete and edit sit in the section's footer bar.
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 1);
    // The first section's header is 20 high and the later ones 10. Every row is 80 high and every
    // footer bar 50.
    EXPECT_EQ(table->rectForHeader(0).height(), 20);
    EXPECT_EQ(table->rectForHeader(1).height(), 10);
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(0, 1)).height(), 80);
    EXPECT_EQ(table->rectForFooter(1).height(), 50);
    ASSERT_EQ(list->dataSource().size(), 2u);
    // The second address has ID "8". This is the ID that the default, delete and edit tests below
    // expect to be sent or handed on.
    EXPECT_EQ(list->dataSource()[1]->AddressID, "8");

    auto row = std::dynamic_pointer_cast<KMAddressTableViewCell>(table->cellForRow(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->reuseIdentifier(), "addressCell");
    EXPECT_EQ(row->labName()->font().size, 16);
    EXPECT_EQ(row->labAddress()->font().size, 14);
    EXPECT_EQ(row->labAddress()->y(), 40);

    auto footer = footerOf(*list, 0);
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->reuseIdentifier(), "addressFooterCell");
    // Delete's right edge sits at 300, and edit's right edge sits 10 points left of delete's left
    // edge.
    EXPECT_EQ(footer->btnDels()->maxX(), 300);
    EXPECT_EQ(footer->btnEdits()->maxX(), footer->btnDels()->x() - 10);
    EXPECT_TRUE(isShown("默认地址"));
    auto texts = this->texts();
    // Two of each label, one per bar. This is why later taps name a bar with "#2" or "#1".
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "删除"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "编辑"), 2);
}

TEST_F(AddressList, TheMarkShowsWhichAddressIsTheDefault)
{
    struct Case {
        const char* name;
        // Each case's ifDefault goes to addressJson as IfDefault. Only "0" leaves the mark
        // unselected.
        const char* ifDefault; // null: the key is missing
        bool selected;
    };
    const Case cases[] = {
        { "\"1\" is the default", "1", true },
        { "\"0\" is not", "0", false },
        { "a missing value marks the default", nullptr, true },
        { "any other value marks the default", "yes", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("GetAddressList.ashx",
            Reply::envelope(1, Json::array({ addressJson("7", "张三", "139", "上海", "上海市", "徐汇区", "路", c.ifDefault) })));
        auto list = openList();
        auto footer = footerOf(*list, 0);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->btnDetault()->isSelected(), c.selected);
        // Selected shows image address_03 and unselected address_04. The tests below find the one
        // non-default mark by tapping address_04.
        EXPECT_EQ(footer->btnDetault()->currentImage()->name(), c.selected ? "address_03" : "address_04");
        // Resets the screens and the server so that the next case's openList fetches against that
        // case's reply.
        startOver();
    }
}

TEST_F(AddressList, APullDownReplacesKeepsOrFailsOverTheRowsShown)
{
    struct Case {
        const char* name;
        Reply reply;
        int sections;
        bool overlay;
    };
    const Case cases[] = {
        { "code 1 replaces the rows", Reply::envelope(1, Json::array({ officeAddress() })), 1, false },
        { "code 1 with no addresses empties the list", Reply::envelope(1, Json::array()), 0, false },
        { "another code keeps them", Reply::envelope(0, "系统繁忙"), 2, false },
        { "transport failure keeps them under the overlay", Reply::withStatus(500), 2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from two addresses, so "keeps" is checked as 2 sections and the pull
        // is the second fetch.
        server.reply("GetAddressList.ashx", Reply::envelope(1, twoAddresses()));
        auto list = openList();
        server.reply("GetAddressList.ashx", c.reply);
        ASSERT_TRUE(pullDown());
        settle();
        EXPECT_EQ(server.count("GetAddressList.ashx"), 2u);
        EXPECT_FALSE(list->refreshHeader()->isRefreshing());
        // Only a transport failure clears loadSuccess and covers the list with the reload overlay.
        // A reply with another code leaves the old rows as they were.
        EXPECT_EQ(list->loadSuccess(), !c.overlay);
        EXPECT_EQ(isShown("重新加载"), c.overlay);
        EXPECT_EQ(list->tableView()->numberOfSections(), c.sections);
        // A pull shows no HUD in any case, neither progress nor error.
        EXPECT_FALSE(HUD::isVisible());
        startOver();
    }
}

TEST_F(AddressList, TheReloadButtonFetchesAgainAndPullingUpFetchesNothing)
{
    server.reply("GetAddressList.ashx", Reply::withStatus(500));
    auto list = openList();
    ASSERT_TRUE(isShown("重新加载"));
    // No refresh footer: the list has no pull-up loading, so only the header or the reload button
    // fetches.
    EXPECT_FALSE(list->refreshFooter());
    // The overlay covers the list whole: a finger finds no list to pull.
    EXPECT_NONFATAL_FAILURE(pullUp(), "the screen has no list to pull");
    settle();
    EXPECT_EQ(server.count("GetAddressList.ashx"), 1u);

    server.reply("GetAddressList.ashx", Reply::envelope(1, twoAddresses()));
    ASSERT_TRUE(tap("重新加载"));
    settle();
    EXPECT_EQ(server.count("GetAddressList.ashx"), 2u);
    EXPECT_FALSE(isShown("重新加载"));
    EXPECT_TRUE(screenHasLine(screenText(), kHomeRow));
}

// Shared by the default-mark and delete tests. reloads tells whether the reply leads to a fresh
// GetAddressList request. hudText is the HUD text expected after the reply.
struct FooterActionCase {
    const char* name;
    Reply reply;
    HUDKind hud;
    std::string hudText;
    bool reloads;
};

TEST_F(AddressList, MakingTheSecondAddressTheDefault)
{
    const FooterActionCase cases[] = {
        { "code 1 reloads the list", Reply::envelope(1, "设置成功"), HUDKind::None, "", true },
        { "a refusal shows the server's text", Reply::envelope(0, "地址不存在"), HUDKind::Error, "地址不存在", false },
        { "a transport failure shows its own text", Reply::withStatus(500), HUDKind::Error, "设置默认地址失败", false },
        // A refusal without a reason to show still says it failed.
        { "a refusal with an empty text", Reply::envelope(0, ""), HUDKind::Error, "设置默认地址失败", false },
        { "a refusal without a Result", Reply::json({ { "Code", 0 } }), HUDKind::Error, "设置默认地址失败", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList();
        // Clears the opening fetch so that the request counts below see only what the tap caused.
        server.clear();
        server.reply("SetDefaultAddress.ashx", c.reply);
        // In the two-address reply only the second address is non-default, so the single
        // address_04 mark belongs to ID 8.
        ASSERT_TRUE(tapImage("address_04"));
        settle();
        ASSERT_EQ(server.count("SetDefaultAddress.ashx"), 1u);
        EXPECT_EQ(server.last("SetDefaultAddress.ashx")->form,
            (std::map<std::string, std::string> { { "UserID", "42" }, { "AddressID", "8" } }));
        // The tapped section's model becomes listModel whatever the reply. The size guard avoids
        // indexing past a list that a reload left shorter.
        EXPECT_EQ(list->listModel(), list->dataSource().size() > 1 ? list->dataSource()[1] : nullptr);
        EXPECT_EQ(server.count("GetAddressList.ashx"), c.reloads ? 1u : 0u);
        // Success shows no HUD. A refusal shows the server's Result text, but falls back to
        // "设置默认地址失败" when that text is empty or missing, as on a transport failure.
        EXPECT_EQ(hud().kind, c.hud);
        // With no HUD there is no text to compare, so hudText is read only for the error cases.
        if (c.hud != HUDKind::None) {
            EXPECT_EQ(hud().text, c.hudText);
        }
        startOver();
    }
}

TEST_F(AddressList, DeletingAnAddressAtOnce)
{
    const FooterActionCase cases[] = {
        { "code 1 shows the server's text and reloads", Reply::envelope(1, "删除成功"), HUDKind::Success, "删除成功", true },
        { "a refusal shows the server's text", Reply::envelope(0, "不能删除"), HUDKind::Error, "不能删除", false },
        { "a transport failure shows its own text", Reply::withStatus(500), HUDKind::Error, "删除地址失败", false },
        { "a refusal with an empty text", Reply::envelope(0, ""), HUDKind::Error, "删除地址失败", false },
        { "a refusal with a number for a text", Reply::envelope(0, 3), HUDKind::Error, "删除地址失败", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList();
        server.clear();
        server.reply("DeleteAddress.ashx", c.reply);
        // The reload after a successful delete returns only the first address. A reload therefore
        // shows up as 1 section instead of 2.
        server.reply("GetAddressList.ashx", Reply::envelope(1, Json::array({ homeAddress() })));
        ASSERT_TRUE(tap("删除 #2"));
        settle();
        ASSERT_EQ(server.count("DeleteAddress.ashx"), 1u);
        EXPECT_EQ(server.last("DeleteAddress.ashx")->form,
            (std::map<std::string, std::string> { { "UserID", "42" }, { "AddressID", "8" } }));
        EXPECT_EQ(server.count("GetAddressList.ashx"), c.reloads ? 1u : 0u);
        EXPECT_EQ(list->tableView()->numberOfSections(), c.reloads ? 1 : 2);
        EXPECT_EQ(hud().kind, c.hud);
        // Compared in every case, including success, whose HUD is the server's own text. A Result
        // that is a number (3) gets the fallback text, the same as an empty one.
        EXPECT_EQ(hud().text, c.hudText);
        startOver();
        server.reply("GetAddressList.ashx", Reply::envelope(1, twoAddresses()));
    }
}

// While a default mark or a deletion travels, further taps on the bars
// send nothing; once its reply came they act again.
TEST_F(AddressList, ASecondTapWhileAChangeTravelsSendsNothing)
{
    auto list = openList();
    server.clear();
    server.reply("DeleteAddress.ashx", Reply::envelope(0, "不能删除"));
    server.reply("SetDefaultAddress.ashx", Reply::envelope(1, "设置成功"));
    // The second delete tap and the default tap both arrive while the first deletion awaits its
    // reply.
    ASSERT_TRUE(tap("删除 #2"));
    ASSERT_TRUE(tap("删除 #2"));
    ASSERT_TRUE(tapImage("address_04"));
    settle();
    // Only the first tap went out. The blocked default tap is dropped, not queued, since it still
    // counts 0 after settle.
    EXPECT_EQ(server.count("DeleteAddress.ashx"), 1u);
    EXPECT_EQ(server.count("SetDefaultAddress.ashx"), 0u);
    EXPECT_EQ(hud().text, "不能删除");
    // Moves the clock on by 2 before the bars are tried again.
    advance(2);

    // Once the refusal has arrived, a tap on the bar sends again.
    ASSERT_TRUE(tapImage("address_04"));
    settle();
    EXPECT_EQ(server.count("SetDefaultAddress.ashx"), 1u);
}

TEST_F(AddressList, AReusedBarActsOnItsNewSectionAndSendsOnce)
{
    auto list = openList();
    // The list comes back in the other order: the bars are handed out again.
    server.reply("GetAddressList.ashx", Reply::envelope(1, Json::array({ officeAddress(), homeAddress() })));
    // Two pulls with the reversed order. The bars are handed out to the sections again each time,
    // and the office address, ID 8, now sits first.
    ASSERT_TRUE(pullDown());
    settle();
    ASSERT_TRUE(pullDown());
    settle();
    server.clear();
    server.reply("DeleteAddress.ashx", Reply::envelope(0, "不能删除"));
    ASSERT_TRUE(tap("删除 #1"));
    settle();
    // Exactly one request: a reused bar acts only for the section it now serves, never also for
    // its earlier one.
    ASSERT_EQ(server.count("DeleteAddress.ashx"), 1u);
    EXPECT_EQ(server.last("DeleteAddress.ashx")->field("AddressID"), "8");
    // listModel follows the bar's new section too, so it is the ID-8 model.
    EXPECT_EQ(list->listModel()->AddressID, "8");
}

TEST_F(AddressList, TheBarButtonOpensTheAddFormEvenWithoutAddresses)
{
    // An empty list: the add button must work with no sections at all.
    server.reply("GetAddressList.ashx", Reply::envelope(1, Json::array()));
    auto list = openList();
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    auto item = list->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    auto button = std::dynamic_pointer_cast<Button>(item->customView());
    ASSERT_TRUE(button);
    // A 40 by 40 custom view. It shows address_02 normally, which the tap below finds, and
    // address_01 when highlighted.
    EXPECT_EQ(button->size(), (Size { 40, 40 }));
    EXPECT_EQ(button->imageForState(ControlState::Highlighted)->name(), "address_01");

    ASSERT_TRUE(tapImage("address_02"));
    ASSERT_TRUE(topScreenIs<KMAddAddressVC>());
    EXPECT_EQ(title(), "添加地址");
    // The root screen, the list and the add form, in push order.
    EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "KMMeAddressVC", "KMAddAddressVC" }));
    ASSERT_TRUE(list->navigationItem().backBarButtonItem());
    // The list's back item shifts its title 400 points left for the screen pushed over it.
    EXPECT_EQ(list->navigationItem().backBarButtonItem()->backButtonTitlePositionAdjustment(), (Point { -400, 0 }));

    // Coming back shows the server's list again.
    server.clear();
    // Coming back makes the list appear again, and appearing fetches, so exactly one request goes
    // out after the clear.
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(server.count("GetAddressList.ashx"), 1u);
}

TEST_F(AddressList, EditOpensTheFormWithThatVeryAddress)
{
    auto list = openList();
    ASSERT_TRUE(tap("编辑 #2"));
    auto edit = topScreenAs<KMEditingAddressVC>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(title(), "编辑地址");
    // The edit form gets the same shared_ptr as the list's second model, and the list records it
    // as listModel too.
    EXPECT_EQ(edit->listModel(), list->dataSource()[1]);
    EXPECT_EQ(list->listModel(), list->dataSource()[1]);
    EXPECT_TRUE(list->navigationItem().backBarButtonItem());
}

TEST_F(AddressList, ARowTapInEachWayTheListIsOpened)
{
    struct Case {
        const char* name;
        bool delegate;
        bool answers;
        int flag;
        bool closes;
        bool handsOver;
        bool keepsListModel;
    };
    // Traced from the cases: a delegate that answers gets the address and the list closes,
    // whatever the flag. Flag 1 without a delegate closes and keeps the model. With flag 0, either
    // no delegate or a delegate that does not answer leaves the list open.
    const Case cases[] = {
        { "management list: the list stays", false, false, 0, false, false, false },
        { "temporary-plate form: handed over, closes", true, true, 0, true, true, false },
        { "inspection form: handed over, closes", true, true, 1, true, true, false },
        { "flag 1 without a delegate: kept, closes", false, false, 1, true, false, true },
        { "a delegate that takes no address, flag 0: stays", true, false, 0, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_shared<PickingForm>(c.answers);
        auto list = std::make_shared<KMMeAddressVC>(Image::named("login_09"));
        if (c.delegate)
            list->setDelegate(form);
        list->setFlag(c.flag);
        // The form is at the bottom with the list pushed over it, so a closing list leaves the
        // form on top.
        navigation = show(form);
        navigation->pushViewController(list, true);
        settle();
        ASSERT_TRUE(tap("李四  13733334444"));
        settle();
        EXPECT_EQ(topScreenIs<KMMeAddressVC>(), !c.closes);
        // In every case the row's selection is cleared after the tap.
        EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
        ASSERT_EQ(form->picked.size(), c.handsOver ? 1u : 0u);
        if (c.handsOver) {
            EXPECT_EQ(form->picked[0], list->dataSource()[1]);
        }
        if (c.keepsListModel) {
            EXPECT_EQ(list->listModel(), list->dataSource()[1]);
        }
        startOver();
    }
}

// A long list: the delete under the 15th address and the row of the 14th
// lie below the screen's edge. Each acts on exactly the address named,
// never on one that happens to show at the edge.
TEST_F(AddressList, ActionsOnAddressesBelowTheEdgeActOnThoseVeryAddresses)
{
    // Fifteen addresses with IDs 101 to 115. The phone for i is "1390000" followed by 1000+i, so i
    // = 14 gives 13900001014. Only the first is marked default.
    auto many = Json::array();
    for (int i = 1; i <= 15; ++i)
        many.push_back(addressJson(std::to_string(100 + i), "收件人" + std::to_string(i), "1390000" + std::to_string(1000 + i), "上海", "上海市",
            "徐汇区", std::to_string(i) + "号", i == 1 ? "1" : "0"));
    server.reply("GetAddressList.ashx", Reply::envelope(1, many));
    server.reply("DeleteAddress.ashx", Reply::envelope(1, "删除成功"));
    auto list = openList();
    ASSERT_EQ(list->dataSource().size(), 15u);
    // "删除 #15" names the fifteenth bar, ID 115, even though it lies below the screen's edge.
    ASSERT_TRUE(tap("删除 #15"));
    settle();
    ASSERT_EQ(server.count("DeleteAddress.ashx"), 1u);
    EXPECT_EQ(server.last("DeleteAddress.ashx")->form.at("AddressID"), "115");

    auto form = std::make_shared<PickingForm>();
    startOver();
    server.reply("GetAddressList.ashx", Reply::envelope(1, many));
    auto picker = std::make_shared<KMMeAddressVC>(Image::named("login_09"));
    picker->setDelegate(form);
    navigation = show(form);
    navigation->pushViewController(picker, true);
    settle();
    // Checked before the tap: the row is off screen when it is tapped, yet the tap still reaches
    // address 114.
    EXPECT_FALSE(isShown("收件人14  13900001014")) << "the row lies below the edge";
    ASSERT_TRUE(tap("收件人14  13900001014"));
    settle();
    ASSERT_EQ(form->picked.size(), 1u);
    EXPECT_EQ(form->picked[0]->AddressID, "114");
}
