// The add and edit address forms: first texts, the area picked from the
// picker, the checks in their order, what is sent, the replies, and the view
// moving for the keyboard.

#include "address/AddressFixture.h"

#include "account/KMAddAddressVC.h"
#include "account/KMEditingAddressVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using Reply = FakeServer::Reply;
using Form = std::map<std::string, std::string>;

namespace {

// Each test opens its form through the address list and keeps that list, so it can read the list's
// records after the form has closed.
class AddressForm : public AddressTester {
protected:
    std::shared_ptr<KMAddAddressVC> openAdd()
    {
        list = openList();
        // address_02 is the image of the list's add button.
        EXPECT_TRUE(tapImage("address_02"));
        return topScreenAs<KMAddAddressVC>();
    }

    // Edits the first address (上海 上海市 徐汇区).
    std::shared_ptr<KMEditingAddressVC> openEdit()
    {
        list = openList();
        EXPECT_TRUE(tap("编辑 #1"));
        return topScreenAs<KMEditingAddressVC>();
    }

    // Opens the picker from the area row and chooses with (column, row) turns.
    void pickArea(std::vector<std::pair<int, int>> turns)
    {
        ASSERT_TRUE(tap("所在地区:"));
        for (auto [column, row] : turns)
            ASSERT_TRUE(pick(column, row));
        ASSERT_TRUE(tap("确定"));
    }

    // The edit of the first address, or the add form with the area its
    // picker first shows, with a street typed in; null (the test failed)
    // where a step could not be done.
    std::shared_ptr<KMAddressFormVC> openFilled(bool edit)
    {
        std::shared_ptr<KMAddressFormVC> form;
        if (edit)
            form = openEdit();
        else
            form = openAdd();
        if (!form)
            return nullptr;
        // The edit form already holds its record's area, so only the add form needs the picker.
        if (!edit)
            pickArea({});
        // pickArea's ASSERTs only return from pickArea, so HasFatalFailure is checked here. The
        // street field is found by its placeholder, which on the edit form ends with "  >".
        if (HasFatalFailure() || !type(edit ? "请输入详细地址  >" : "请输入详细地址", "淮海路1号"))
            return nullptr;
        return form;
    }

    std::shared_ptr<KMMeAddressVC> list;
};

}

TEST_F(AddressForm, TheAddFormStartsFromTheAccount)
{
    auto add = openAdd();
    ASSERT_TRUE(add);
    // Name and phone come from the account that prepareApp signs in: the nickname 小明 and the user
    // name 13800000000.
    EXPECT_EQ(add->textName()->text(), "小明");
    EXPECT_EQ(add->textTel()->text(), "13800000000");
    EXPECT_EQ(add->textArea()->text(), "");
    EXPECT_EQ(add->textArea()->placeholder(), "请选择  >");
    // The area can be set only through the picker, so its field takes no typing.
    EXPECT_FALSE(add->textArea()->isUserInteractionEnabled());
    EXPECT_EQ(add->textAddress()->placeholder(), "请输入详细地址");
    EXPECT_EQ(add->dataSource(), (std::vector<std::string> { "收货人:", "联系方式:", "所在地区:", "详细地址:" }));
    EXPECT_EQ(add->textName()->returnKeyType(), ReturnKeyType::Done);
    EXPECT_EQ(add->textName()->textAlignment(), TextAlignment::Right);
    // 64 points down the screen, under the bar.
    EXPECT_EQ(add->tableView()->frameInWindow().y(), 64);
    EXPECT_EQ(add->tableView()->height(), 230);
    // 314 is the table's top, 64, plus its height, 230, plus a 20-point gap.
    EXPECT_EQ(add->submitButton()->frameInWindow().y(), 314);
    EXPECT_TRUE(isShown("提  交"));
    auto area = add->tableView()->cellForRow(IndexPath::forRow(KMAddressFormVC::AreaRow, 0));
    ASSERT_TRUE(area);
    auto arrows = area->allDescendants();
    auto arrow = std::find_if(arrows.begin(), arrows.end(), [](auto& v) {
        auto image = std::dynamic_pointer_cast<ImageView>(v);
        return image && image->imageName() == "user_cellbtn";
    });
    ASSERT_NE(arrow, arrows.end());
    // The arrow starts at x 289 and is 16 wide, so its right edge sits at 305 in the cell.
    EXPECT_EQ((*arrow)->frame(), (Rect { 289, 12, 16, 16 }));
}

TEST_F(AddressForm, AddingRightAwaySendsTheAccountsNameAndPhone)
{
    server.reply("AddAddress.ashx", Reply::envelope(1, "添加成功"));
    auto add = openAdd();
    pickArea({ { 0, 2 }, { 1, 1 }, { 2, 2 } });
    EXPECT_EQ(add->textArea()->text(), "江苏 苏州市 工业园区");
    ASSERT_TRUE(type("请输入详细地址", "干将路1号"));
    // Clearing here drops the list load made when the list opened, so the counts below cover only
    // the submission and what follows it.
    server.clear();
    ASSERT_TRUE(tap("提  交"));
    settle();
    ASSERT_EQ(server.count("AddAddress.ashx"), 1u);
    EXPECT_EQ(server.last("AddAddress.ashx")->form,
        (Form { { "UserID", "42" }, { "UserName", "小明" }, { "Tel", "13800000000" }, { "Location1", "江苏" }, { "Location2", "苏州市" },
            { "Location3", "工业园区" }, { "LocationDetail", "干将路1号" } }));
    EXPECT_EQ(hud().kind, HUDKind::Success);
    EXPECT_EQ(hud().text, "添加成功");
    EXPECT_TRUE(topScreenIs<KMMeAddressVC>());
    // After the success the list asks for its addresses once more.
    EXPECT_EQ(server.count("GetAddressList.ashx"), 1u);
}

TEST_F(AddressForm, ClearedFieldsFallBackToTheAccount)
{
    struct Case {
        const char* name;
        const char* nickname;
        std::string receiver; // typed into the receiver field
        std::string phone;    // typed into the phone field
        const char* error;    // null: sent
        std::string sentName;
        std::string sentTel;
    };
    // A cleared receiver falls back to the nickname and a cleared phone to the account's user
    // name. With neither a receiver nor a nickname, whether the nickname is null or empty, nothing
    // is sent.
    const Case cases[] = {
        { "typed values go as typed", "小明", "王五", "021-5555", nullptr, "王五", "021-5555" },
        { "a cleared receiver sends the nickname", "小明", "", "021-5555", nullptr, "小明", "021-5555" },
        { "a cleared phone sends the account's number", "小明", "王五", "", nullptr, "王五", "13800000000" },
        { "no nickname and no receiver", nullptr, "", "021-5555", "请输入", "", "" },
        { "an empty nickname is no receiver either", "", "", "021-5555", "请输入", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs in again with its own nickname before the form reads the account.
        signIn(c.nickname);
        server.reply("AddAddress.ashx", Reply::envelope(1, "添加成功"));
        auto add = openAdd();
        ASSERT_TRUE(add);
        pickArea({});
        ASSERT_TRUE(type("请输入详细地址", "淮海路1号"));
        ASSERT_TRUE(type("请输入收货人", c.receiver));
        ASSERT_TRUE(type("请输入手机号", c.phone));
        server.clear();
        ASSERT_TRUE(tap("提  交"));
        settle();
        if (c.error) {
            EXPECT_EQ(server.count("AddAddress.ashx"), 0u);
            EXPECT_EQ(hud().kind, HUDKind::Error);
            EXPECT_EQ(hud().text, c.error);
            EXPECT_TRUE(topScreenIs<KMAddAddressVC>());
        } else {
            ASSERT_EQ(server.count("AddAddress.ashx"), 1u);
            EXPECT_EQ(server.last("AddAddress.ashx")->field("UserName"), c.sentName);
            EXPECT_EQ(server.last("AddAddress.ashx")->field("Tel"), c.sentTel);
        }
        startOver();
    }
}

TEST_F(AddressForm, ChecksStopAtTheFirstMissingPart)
{
    struct Case {
        const char* name;
        bool pickArea;
        std::string street;
        const char* error;
    };
    // The area is checked before the street, so a form missing both names the area.
    const Case cases[] = {
        { "no area, even with a street", false, "淮海路1号", "请选择地区" },
        { "no area and no street: the area is asked first", false, "", "请选择地区" },
        { "no street", true, "", "请填写详细地址" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto add = openAdd();
        ASSERT_TRUE(add);
        if (c.pickArea)
            pickArea({});
        if (!c.street.empty()) {
            ASSERT_TRUE(type("请输入详细地址", c.street));
        }
        server.clear();
        ASSERT_TRUE(tap("提  交"));
        settle();
        EXPECT_EQ(server.count("AddAddress.ashx"), 0u);
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.error);
        EXPECT_TRUE(topScreenIs<KMAddAddressVC>());
        // A refused submission keeps what was typed in the street field.
        EXPECT_EQ(add->textAddress()->text(), c.street);
        startOver();
    }
}

TEST_F(AddressForm, ACityWithoutDistrictsIsFiledAlikeOnEachForm)
{
    server.reply("AddAddress.ashx", Reply::envelope(1, "ok"));
    server.reply("UpdateAddress.ashx", Reply::envelope(1, "ok"));
    auto add = openAdd();
    pickArea({ { 0, 4 }, { 1, 2 } });
    // 东莞市 has no districts, so the third part is a single space. Joined with spaces it reads 广东 +
    // " " + 东莞市 + " " + " ", which gives the two trailing spaces.
    EXPECT_EQ(add->textArea()->text(), "广东 东莞市  ");
    ASSERT_TRUE(type("请输入详细地址", "东城路2号"));
    ASSERT_TRUE(tap("提  交"));
    settle();
    ASSERT_EQ(server.count("AddAddress.ashx"), 1u);
    auto sent = server.last("AddAddress.ashx")->form;
    EXPECT_EQ(sent["Location1"], "广东");
    EXPECT_EQ(sent["Location2"], "东莞市");
    // Location3 is sent as that single space; it is not left out.
    EXPECT_EQ(sent["Location3"], " ");

    // The edit form files it the same way, never as "广东 广东 东莞市".
    ASSERT_TRUE(tap("编辑 #1"));
    auto edit = topScreenAs<KMEditingAddressVC>();
    ASSERT_TRUE(edit);
    pickArea({ { 0, 4 }, { 1, 2 } });
    EXPECT_EQ(edit->textArea()->text(), "广东 东莞市  ");
    // On the edit form the street field's placeholder carries the trailing "  >".
    ASSERT_TRUE(type("请输入详细地址  >", "东城路2号"));
    ASSERT_TRUE(tap("提  交"));
    settle();
    ASSERT_EQ(server.count("UpdateAddress.ashx"), 1u);
    sent = server.last("UpdateAddress.ashx")->form;
    EXPECT_EQ(sent["Location1"], "广东");
    EXPECT_EQ(sent["Location2"], "东莞市");
    EXPECT_EQ(sent["Location3"], " ");
}

TEST_F(AddressForm, TheEditFormStartsFromTheWholeRecord)
{
    server.reply("UpdateAddress.ashx", Reply::envelope(1, "修改成功"));
    auto edit = openEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->textName()->text(), "张三");
    EXPECT_EQ(edit->textTel()->text(), "13911112222");
    // The stored area shows joined without spaces, unlike a picked one such as 江苏 苏州市 工业园区.
    EXPECT_EQ(edit->textArea()->text(), "上海上海市徐汇区");
    EXPECT_TRUE(isShown("漕溪北路88号"));
    EXPECT_EQ(edit->textAddress()->placeholder(), "请输入详细地址  >");

    // Changing only the phone needs nothing typed again; the stored street
    // goes back as it was.
    ASSERT_TRUE(type("13911112222", "13933334444"));
    ASSERT_TRUE(tap("提  交"));
    settle();
    ASSERT_EQ(server.count("UpdateAddress.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateAddress.ashx")->field("LocationDetail"), "漕溪北路88号");
    EXPECT_EQ(server.last("UpdateAddress.ashx")->field("Tel"), "13933334444");
}

TEST_F(AddressForm, TheEditFormsAreaCanBePickedAgain)
{
    auto edit = openEdit();
    ASSERT_TRUE(edit);

    pickArea({ { 0, 3 }, { 1, 1 }, { 2, 1 } });
    // The turns (0,3), (1,1) and (2,1) give 浙江 宁波市 江北区, which replaces the stored 上海 area.
    EXPECT_EQ(edit->textArea()->text(), "浙江 宁波市 江北区");
}

TEST_F(AddressForm, AnEditThatKeepsTheAreaSendsNoLocation)
{
    server.reply("UpdateAddress.ashx", Reply::envelope(1, "修改成功"));
    auto edit = openEdit();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(type("漕溪北路88号", "漕溪北路90号"));
    server.clear();
    ASSERT_TRUE(tap("提  交"));
    settle();
    ASSERT_EQ(server.count("UpdateAddress.ashx"), 1u);
    EXPECT_EQ(server.last("UpdateAddress.ashx")->form,
        (Form { { "UserID", "42" }, { "AddressID", "7" }, { "UserName", "张三" }, { "Tel", "13911112222" }, { "LocationDetail", "漕溪北路90号" } }));
    EXPECT_EQ(hud().text, "修改成功");
    EXPECT_TRUE(topScreenIs<KMMeAddressVC>());
    // The list's record is only read.
    EXPECT_EQ(list->dataSource().empty() ? "" : list->dataSource()[0]->AddressLocationDetail.str(), "漕溪北路88号");
}

TEST_F(AddressForm, RefusalsAndFailuresKeepTheEntries)
{
    struct Case {
        const char* name;
        bool edit;
        Reply reply;
        std::string text;
    };
    // Transport failures, and refusals without a usable reason, show the fallback 添加地址失败, on the
    // edit form as well.
    const Case cases[] = {
        { "add refused", false, Reply::envelope(0, "地址已满"), "地址已满" },
        { "add transport failure", false, Reply::withStatus(500), "添加地址失败" },
        { "edit refused", true, Reply::envelope(2, "地址不存在"), "地址不存在" },
        { "edit transport failure", true, Reply::withStatus(500), "添加地址失败" },
        { "add refused without a reason", false, Reply::envelope(0, ""), "添加地址失败" },
        { "edit refused without a Result", true, Reply::json({ { "Code", 0 } }), "添加地址失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("AddAddress.ashx", c.reply);
        server.reply("UpdateAddress.ashx", c.reply);
        // Both handlers get the case's reply, so openFilled can open either form.
        auto form = openFilled(c.edit);
        ASSERT_TRUE(form);
        ASSERT_TRUE(tap("提  交"));
        settle();
        EXPECT_EQ(hud().kind, HUDKind::Error);
        EXPECT_EQ(hud().text, c.text);
        // The form stays on top with its street and area kept for another try.
        EXPECT_EQ(topScreen(), form);
        EXPECT_EQ(form->textAddress()->text(), "淮海路1号");
        EXPECT_FALSE(form->textArea()->text().empty());
        startOver();
    }
}

// A second tap while the first submission travels would store the address
// twice; once the reply came, the form takes the tap again.
TEST_F(AddressForm, ASecondTapWhileSubmittingSendsNothing)
{
    struct Case {
        const char* name;
        bool edit;
        const char* handler;
    };
    const Case cases[] = {
        { "add", false, "AddAddress.ashx" },
        { "edit", true, "UpdateAddress.ashx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        // The first reply refuses, so the form stays open; the second succeeds, so the later tap
        // can finish.
        server.replySequence(c.handler, { Reply::envelope(0, "稍后再试"), Reply::envelope(1, "保存成功") });
        auto form = openFilled(c.edit);
        ASSERT_TRUE(form);
        ASSERT_TRUE(tap("提  交"));
        // This second tap comes before settle lets the first reply arrive.
        ASSERT_TRUE(tap("提  交"));
        settle();
        EXPECT_EQ(server.count(c.handler), 1u);
        EXPECT_EQ(hud().text, "稍后再试");
        EXPECT_EQ(topScreen(), form);
        advance(2);

        // Once the refusal has come back and time has moved on, a new tap sends again, and the
        // success takes the form off the stack.
        ASSERT_TRUE(tap("提  交"));
        settle();
        EXPECT_EQ(server.count(c.handler), 2u);
        EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController", "KMMeAddressVC" }));
        startOver();
    }
}

TEST_F(AddressForm, TheViewMovesUpOnceForTheKeyboardAndBack)
{
    auto add = openAdd();
    ASSERT_TRUE(add);
    double resting = add->view()->y();
    EXPECT_EQ(resting, 0);
    View::clearAnimationLog();
    ASSERT_TRUE(add->textName()->becomeFirstResponder());
    // While the keyboard shows, the view moves up by 20 points, animated over the keyboard's own
    // duration.
    EXPECT_EQ(add->view()->y(), resting - 20);
    EXPECT_TRUE(add->isKeyboardShown());
    ASSERT_FALSE(View::animationLog().empty());
    EXPECT_DOUBLE_EQ(View::animationLog().back().duration, Keyboard::kAnimationDuration);

    ASSERT_TRUE(add->textTel()->becomeFirstResponder());
    // Moving to another field leaves the view where it is instead of moving it up a second time.
    EXPECT_EQ(add->view()->y(), resting - 20);
    ASSERT_TRUE(pressReturn());
    // Return hides the keyboard and puts the view back at 0.
    EXPECT_EQ(add->view()->y(), resting);
    EXPECT_FALSE(add->isKeyboardShown());

    ASSERT_TRUE(add->textAddress()->becomeFirstResponder());
    // Tapping outside the fields also hides the keyboard and leaves the view at rest.
    ASSERT_TRUE(tapBackground());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(add->view()->y(), resting);
}

TEST_F(AddressForm, AGoneFormNoLongerHearsTheKeyboard)
{
    auto& center = NotificationCenter::defaultCenter();
    auto before = center.observerCount(Keyboard::kWillShowNotification);
    auto add = openAdd();
    ASSERT_TRUE(add);
    // The open form adds one will-show observer, and popping it removes that observer again.
    EXPECT_EQ(center.observerCount(Keyboard::kWillShowNotification), before + 1);
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(center.observerCount(Keyboard::kWillShowNotification), before);
    EXPECT_EQ(center.observerCount(Keyboard::kWillHideNotification), 0u);
}
