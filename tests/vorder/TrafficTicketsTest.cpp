// The tickets of a violation-handling order: the list opened from the
// order's detail, and one ticket's detail. Both only show what they get.

#include "support/app/AppTester.h"

#include "base/PKExtension.h"
#include "payment/JTTrafficOrderListModel.h"
#include "services/JTTrafficDetailVC.h"
#include "services/JTTrafficListVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds one ticket's reply fields with every key the record maps. Only the number and the place
// vary, so the rows of one list can be told apart. Fee and score are bare digits, which lets the
// detail test show that they appear without units.
Json ticket(const std::string& number, const std::string& address)
{
    return { { "TrafficTicketID", "7" }, { "TrafficTicketNo", number }, { "TrafficTicketTime", "2016-05-01 08:30:00" },
        { "TrafficTicketAddress", address }, { "TrafficTicketDetail", "违反禁令标志" }, { "TrafficTicketFee", "200" },
        { "TrafficTicketScore", "3" }, { "TrafficTicketAddtime", "2016-05-03 10:00:00" } };
}

// Each test builds its records from JSON, mapped the same way a server reply is, and then opens
// the screens under test.
class TrafficTickets : public AppTester {
protected:
    // As the order detail opens the list: the order's tickets, back image.
    std::shared_ptr<JTTrafficListVC> openList(const JTTrafficOrderListModel& order)
    {
        // The list gets the order's ticket list before it is shown.
        // ChangingTheOrderAfterwardsDoesNotChangeTheList checks that later edits to the order do
        // not reach the table.
        auto list = std::make_shared<JTTrafficListVC>(Image::named("login_09"));
        list->setTrafficTicketList(order.TrafficTicketList);
        // A plain root screen is shown first so the list arrives by a push, as it does from the
        // order's detail, and back() has a screen to return to. settle() lets the push finish
        // before the test looks.
        auto nav = show(std::make_shared<PKViewController>());
        nav->pushViewController(list, true);
        settle();
        return list;
    }
};

TEST_F(TrafficTickets, TheOrderRecordMapsItsTicketsFromTheReply)
{
    // Fields left out of the reply, such as the legal number, stay without a value rather than
    // becoming empty strings.
    auto order = recordFromJson<JTTrafficOrderListModel>(Json { { "TrafficTicketList", Json::array({ ticket("12", "延安路") }) } });
    ASSERT_EQ(order->TrafficTicketList.size(), 1u);
    auto& mapped = *order->TrafficTicketList[0];
    EXPECT_EQ(mapped.TrafficTicketNo, "12");
    EXPECT_EQ(mapped.TrafficTicketAddtime, "2016-05-03 10:00:00");
    EXPECT_FALSE(mapped.TrafficTicketLegalNum.hasValue());
    // Keys match exactly.
    auto other = recordFromJson<JTTrafficTicketModel>(Json { { "trafficticketno", "12" } });
    EXPECT_FALSE(other->TrafficTicketNo.hasValue());
}

TEST_F(TrafficTickets, ListsEachTicketWithNumberPlaceAndRecordedTime)
{
    auto order = recordFromJson<JTTrafficOrderListModel>(
        Json { { "TrafficTicketList", Json::array({ ticket("12", "延安路"), ticket("13", "南京路") }) } });
    openList(*order);
    // Each row shows its number after "违章" and two spaces. The time shown is the ticket's Addtime,
    // not the time of the violation.
    EXPECT_EQ(title(), "违章情况列表");
    for (auto text : { "违章  12", "延安路", "违章  13", "南京路", "2016-05-03 10:00:00" })
        EXPECT_TRUE(isShown(text)) << text;
}

TEST_F(TrafficTickets, OrderWithoutTicketsGivesAnEmptyList)
{
    // An empty array and an absent key must both give a table with no rows rather than a failure.
    const std::pair<const char*, Json> cases[] = {
        { "empty list", Json { { "TrafficTicketList", Json::array() } } },
        { "missing list", Json::object() },
    };
    for (auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        auto list = openList(*recordFromJson<JTTrafficOrderListModel>(reply));
        EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
    }
}

TEST_F(TrafficTickets, ChangingTheOrderAfterwardsDoesNotChangeTheList)
{
    auto order = recordFromJson<JTTrafficOrderListModel>(Json { { "TrafficTicketList", Json::array({ ticket("12", "延安路") }) } });
    auto list = openList(*order);
    // The order's first ticket is renamed and then the order's list is cleared. After a reload the
    // table must still show the ticket as it was when the list opened.
    order->TrafficTicketList[0]->TrafficTicketNo = "99";
    order->TrafficTicketList.clear();
    list->tableView()->reloadData();
    EXPECT_TRUE(isShown("违章  12"));
    EXPECT_FALSE(isShown("违章  99"));
}

TEST_F(TrafficTickets, TappingATicketOpensItsDetailWithValuesAsReceived)
{
    auto order = recordFromJson<JTTrafficOrderListModel>(Json { { "TrafficTicketList", Json::array({ ticket("12", "延安路") }) } });
    openList(*order);
    ASSERT_TRUE(tap("违章  12"));
    settle();
    ASSERT_TRUE(topScreenIs<JTTrafficDetailVC>());
    EXPECT_EQ(title(), "违章情况");
    // Each label is followed by its value exactly as received.
    auto expected = std::vector<std::string> { "违章编号", "12", "违章时间", "2016-05-01 08:30:00", "违章地点", "延安路", "违章内容",
        "违反禁令标志", "罚款金额", "200", "扣分", "3" };
    for (auto& text : expected)
        EXPECT_TRUE(isShown(text)) << text;
    // The fee and the score carry no unit suffix.
    EXPECT_FALSE(isShown("200元"));
    EXPECT_FALSE(isShown("3分"));
    ASSERT_TRUE(back());
    EXPECT_TRUE(topScreenIs<JTTrafficListVC>());
}

TEST_F(TrafficTickets, DetailRowsOfPlaceAndContentGrowWithTheirText)
{
    // A 60-character place and a 300-character content, with the fee removed, test the growing
    // rows and an absent value in one screen.
    auto fields = ticket("12", std::string(60, 'x'));
    fields["TrafficTicketDetail"] = std::string(300, 'y');
    fields.erase("TrafficTicketFee");
    auto detail = std::make_shared<JTTrafficDetailVC>(Image::named("login_09"));
    detail->setModel(recordFromJson<JTTrafficTicketModel>(fields));
    auto nav = show(std::make_shared<PKViewController>());
    nav->pushViewController(detail, true);
    settle();

    auto& table = *detail->tableView();
    // The value column is the screen width less 110 points. Expected heights are measured with the
    // same 14-point system font and unbounded height, so the test follows whatever the font
    // measures.
    double valueWidth = Screen::mainBounds().size.width - 110;
    auto textHeight = [&](const std::string& text) {
        return PKExtension::sizeWithFont(text, Font::system(14), { valueWidth, 0 }).height;
    };
    // Row 0, the number, keeps a fixed height of 40. Rows 2 and 3, place and content, take their
    // text height plus 20.
    EXPECT_DOUBLE_EQ(detail->heightForRow(table, { 0, 0 }), 40);
    EXPECT_DOUBLE_EQ(detail->heightForRow(table, { 0, 2 }), textHeight(std::string(60, 'x')) + 20);
    EXPECT_DOUBLE_EQ(detail->heightForRow(table, { 0, 3 }), textHeight(std::string(300, 'y')) + 20);
    // Three hundred characters must wrap past 100 points, so a fixed row height would fail here.
    EXPECT_GT(detail->heightForRow(table, { 0, 3 }), 100);
    // The missing fine leaves its value empty, and the long text stays whole.
    EXPECT_TRUE(isShown(std::string(300, 'y')));
    EXPECT_TRUE(isShown("罚款金额"));
    // The fee was the only field holding "200", so that text must appear nowhere on the screen.
    EXPECT_FALSE(isShown("200"));
}

}
