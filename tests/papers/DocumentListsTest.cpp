// The two document lists, "行驶证" and "交强险第三联", as a user meets them:
// page 1 on every appearance, paging up with the page stepped back after a
// failure, swipe to delete, the picker mode and the forms they open. Both
// lists behave alike, so most stories run over a table of the two.

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "vehicles/JTDriverCardVC.h"
#include "vehicles/JTInsuranceVC.h"
#include "vehicles/JTUpdateDriverCardVC.h"
#include "vehicles/JTUpdateInsuranceVC.h"
#include "platform/shell/Driver.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// What tells the two lists apart.
struct ListKind {
    // Each field holds the data that differs between the licence list and the paper list, so one
    // test body can drive both.
    const char* name;
    // Builds a new list for every open, so no state is shared between cases.
    std::function<std::shared_ptr<PKTableViewVC>()> make;
    const char* title;
    const char* listHandler;
    const char* deleteHandler;
    // Names the form field that a delete request uses to identify the record.
    const char* idKey;
    // Builds one row in the shape that the list handler returns, always with an empty picture URL.
    std::function<Json(const std::string& id, const std::string& number)> record;
    // The row as the screen reads: "- ...".
    std::function<std::string(const std::string& number)> row;
    // The text of the row's label that a finger lands on.
    std::function<std::string(const std::string& number)> label;
    // The type name that stack() must show after a row is tapped or the add button is pressed.
    const char* formType;
};

const std::vector<ListKind>& listKinds()
{
    // The row texts differ: a licence reads "- 行驶证编号  <number>" and is tapped by the same text
    // without the dash, while a paper reads "- 车牌号 | <number>" but is tapped by the bare number.
    static const std::vector<ListKind> kinds {
        { "licences", [] { return std::make_shared<JTDriverCardVC>(); }, "行驶证", "GetDLicense.ashx", "DeleteDLicense.ashx", "DLicenseID",
            [](const std::string& id, const std::string& number) {
                return Json { { "DLicenseID", id }, { "DLicenseUserID", "42" }, { "DLicenseNo", number }, { "DLicensePic", "" } };
            },
            [](const std::string& number) { return "- 行驶证编号  " + number; },
            [](const std::string& number) { return "行驶证编号  " + number; }, "JTUpdateDriverCardVC" },
        { "insurance papers", [] { return std::make_shared<JTInsuranceVC>(); }, "交强险第三联", "GetInsurance.ashx", "DeleteInsurance.ashx",
            "InsuranceID",
            [](const std::string& id, const std::string& number) {
                return Json { { "InsuranceID", id }, { "InsuranceUserID", "42" }, { "InsuranceCarNo", number }, { "InsurancePic", "" } };
            },
            [](const std::string& number) { return "- 车牌号 | " + number; },
            [](const std::string& number) { return number; }, "JTUpdateInsuranceVC" },
    };
    return kinds;
}

bool screenHasLine(const std::string& screen, const std::string& line)
{
    // The text must be followed by a newline, so it has to end a screen line; anything before it
    // on that line is not checked.
    return screen.find(line + "\n") != std::string::npos;
}

class DocumentLists : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        // Every list request and every delete request is expected to carry this UserID "42".
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }

    // Assigns ids one after another from firstId, for example page(kind, {"a", "b"}) gives ids "1"
    // and "2", and firstId 3 continues after a two-row first page.
    Json page(const ListKind& kind, std::initializer_list<const char*> numbers, int firstId = 1) const
    {
        auto rows = Json::array();
        int id = firstId;
        for (auto number : numbers)
            rows.push_back(kind.record(std::to_string(id++), number));
        return rows;
    }

    // Pushed over a plain screen, as a picker caller would.
    std::shared_ptr<PKTableViewVC> open(const ListKind& kind, Reply firstPage)
    {
        // The reply is registered before the push so that the load started by the list appearing
        // is the one that receives it.
        server.reply(kind.listHandler, std::move(firstPage));
        auto list = kind.make();
        navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(list, true);
        settle();
        return list;
    }

    std::shared_ptr<NavigationController> navigation;
};

TEST_F(DocumentLists, FirstPageOfTheStoredUsersRecords)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        server.clear();
        auto list = open(kind, Reply::envelope(1, page(kind, { "沪A12345", "苏E6B789" })));
        EXPECT_EQ(title(), kind.title);
        ASSERT_EQ(server.count(kind.listHandler), 1u);
        // The first request sends exactly UserID and PageNum "1" and no other field.
        EXPECT_EQ(server.last(kind.listHandler)->form, (std::map<std::string, std::string> { { "UserID", "42" }, { "PageNum", "1" } }));
        auto screen = screenText();
        EXPECT_TRUE(screenHasLine(screen, kind.row("沪A12345"))) << screen;
        EXPECT_TRUE(screenHasLine(screen, kind.row("苏E6B789"))) << screen;
        // The first row is placed 10 from the top and is 50 tall.
        EXPECT_EQ(list->tableView()->rectForRow(IndexPath::forRow(0, 0)).y(), 10);
        EXPECT_EQ(list->tableView()->rectForRow(IndexPath::forRow(0, 0)).height(), 50);
        auto cell = list->tableView()->cellForRow(IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "cell");
        EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_FALSE(list->refreshHeader()->isRefreshing());
    }
}

TEST_F(DocumentLists, ReloadsPageOneEachTimeItComesIntoView)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        server.clear();
        open(kind, Reply::envelope(1, page(kind, { "沪A12345" })));
        // This reply is used by the reload that happens when the list comes back into view.
        server.reply(kind.listHandler, Reply::envelope(1, page(kind, { "沪A12345", "浙B11111" })));
        ASSERT_TRUE(tap(kind.label("沪A12345")));
        EXPECT_EQ(stack().back(), kind.formType);
        // Tapping a row pushes the form without animation.
        EXPECT_EQ(snapshot().navigation->moves().back(), (NavigationMove { NavigationMove::Push, false, kind.formType }));
        settle();
        ASSERT_TRUE(back());
        settle();
        // Coming back from the form sends a second request, which again asks for page 1 and shows
        // the new row.
        EXPECT_EQ(server.count(kind.listHandler), 2u);
        EXPECT_EQ(server.last(kind.listHandler)->field("PageNum"), "1");
        EXPECT_TRUE(screenHasLine(screenText(), kind.row("浙B11111")));
    }
}

// A failed next page keeps the rows, and the next pull asks for that same
// page again instead of skipping it.
TEST_F(DocumentLists, PullingUpAppendsAndAFailedPageIsAskedForAgain)
{
    struct Case {
        const char* name;
        bool fails;
        std::function<Reply(const ListKind&)> reply;
    };
    const std::vector<Case> cases {
        { "next page", false, [this](const ListKind& kind) { return Reply::envelope(1, page(kind, { "浙B22222" }, 3)); } },
        { "another code", true, [](const ListKind&) { return Reply::envelope(0, "系统繁忙"); } },
        { "transport failure", true, [](const ListKind&) { return Reply::withStatus(500); } },
    };
    for (const auto& kind : listKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            server.clear();
            auto list = open(kind, Reply::envelope(1, page(kind, { "沪A12345", "苏E6B789" })));
            server.reply(kind.listHandler, c.reply(kind));
            ASSERT_TRUE(pullUp());
            settle();
            ASSERT_EQ(server.count(kind.listHandler), 2u);
            EXPECT_EQ(server.last(kind.listHandler)->field("PageNum"), "2");
            EXPECT_FALSE(list->refreshFooter()->isRefreshing());
            // A successful page appends its row to give 3 rows; a failure keeps the 2 rows already
            // shown.
            EXPECT_EQ(list->tableView()->numberOfRows(0), c.fails ? 2 : 3);
            // A failed page shows no HUD.
            EXPECT_FALSE(hud().visible);

            // An empty page is enough here, because only the page number this pull asks for
            // matters.
            server.reply(kind.listHandler, Reply::envelope(1, Json::array()));
            ASSERT_TRUE(pullUp());
            settle();
            EXPECT_EQ(server.last(kind.listHandler)->field("PageNum"), c.fails ? "2" : "3");

            // Pulling down starts again from page 1 and replaces the rows.
            server.reply(kind.listHandler, Reply::envelope(1, page(kind, { "皖C33333" })));
            ASSERT_TRUE(pullDown());
            settle();
            EXPECT_EQ(server.last(kind.listHandler)->field("PageNum"), "1");
            EXPECT_EQ(list->tableView()->numberOfRows(0), 1);
        }
    }
}

TEST_F(DocumentLists, AFailedFirstPageKeepsTheRows)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        auto list = open(kind, Reply::envelope(1, page(kind, { "沪A12345" })));
        // Both a refusal and an HTTP 500 keep the old rows, stop the header and show no HUD.
        for (auto reply : { Reply::envelope(0, "系统繁忙"), Reply::withStatus(500) }) {
            server.reply(kind.listHandler, reply);
            ASSERT_TRUE(pullDown());
            settle();
            EXPECT_TRUE(screenHasLine(screenText(), kind.row("沪A12345")));
            EXPECT_FALSE(list->refreshHeader()->isRefreshing());
            EXPECT_FALSE(hud().visible);
        }
    }
}

TEST_F(DocumentLists, SwipeToDeleteAsksTheServerAndReloads)
{
    struct Case {
        const char* name;
        Reply reply;
        HUDKind kind;
        const char* text;
        bool reloads;
    };
    // Only "deleted" reloads the list; a refusal without a message and a transport failure both
    // fall back to "删除失败".
    const std::vector<Case> cases {
        { "deleted", Reply::envelope(1, "ok"), HUDKind::Success, "删除成功", true },
        { "refused", Reply::envelope(0, "记录不存在"), HUDKind::Error, "记录不存在", false },
        { "refused without a reason", Reply::envelope(0, nullptr), HUDKind::Error, "删除失败", false },
        { "transport failure", Reply::withStatus(502), HUDKind::Error, "删除失败", false },
    };
    for (const auto& kind : listKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            server.clear();
            auto list = open(kind, Reply::envelope(1, page(kind, { "沪A12345", "苏E6B789" })));
            server.reply(kind.deleteHandler, c.reply);
            // This list reply is used only by the reload that follows a successful delete.
            server.reply(kind.listHandler, Reply::envelope(1, page(kind, { "苏E6B789" }, 2)));
            ASSERT_TRUE(swipeToDelete(kind.label("沪A12345")));
            EXPECT_EQ(hud().kind, HUDKind::Progress);
            EXPECT_EQ(hud().text, "提交中...");
            // The progress HUD "提交中..." appears at once, but the row stays until the server
            // answers.
            EXPECT_EQ(list->tableView()->numberOfRows(0), 2);
            settle();

            ASSERT_EQ(server.count(kind.deleteHandler), 1u);
            // The id is "1" because the swiped row is the first row that page() built.
            EXPECT_EQ(server.last(kind.deleteHandler)->form, (std::map<std::string, std::string> { { "UserID", "42" }, { kind.idKey, "1" } }));
            EXPECT_EQ(hud().kind, c.kind);
            EXPECT_EQ(hud().text, c.text);
            EXPECT_EQ(server.count(kind.listHandler), c.reloads ? 2u : 1u);
            EXPECT_EQ(screenHasLine(screenText(), kind.row("沪A12345")), !c.reloads);
            advance(2);
        }
    }
}

// The reload after a delete must not be lost while a pull-up still runs:
// the deleted row would stay on screen.
TEST_F(DocumentLists, ADeleteAnsweredDuringAPullUpIsFollowedByAReload)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        server.clear();
        auto list = open(kind, Reply::envelope(1, page(kind, { "沪A12345", "苏E6B789" })));
        server.replySequence(kind.listHandler,
            { Reply::envelope(1, page(kind, { "浙B22222" }, 3)).delayed(0.3), Reply::envelope(1, page(kind, { "苏E6B789" }, 2)) });
        server.reply(kind.deleteHandler, Reply::envelope(1, "ok"));
        ASSERT_TRUE(pullUp());
        ASSERT_TRUE(swipeToDelete(kind.label("沪A12345")));
        settle();
        // There are three list requests: the opening load, the pull-up and the reload after the
        // delete, with the reload last.
        EXPECT_EQ(server.count(kind.listHandler), 3u);
        EXPECT_EQ(server.last(kind.listHandler)->field("PageNum"), "1");
        EXPECT_FALSE(screenHasLine(screenText(), kind.row("沪A12345")));
        // Only the reloaded row remains; the row from the delayed page 2 is not on screen.
        EXPECT_EQ(list->tableView()->numberOfRows(0), 1);
        advance(2);
    }
}

TEST_F(DocumentLists, TheBarButtonsOpenAnEmptyFormAndGoBack)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        open(kind, Reply::envelope(1, page(kind, { "沪A12345" })));
        // The add button opens an empty form, and the back button pops the list with animation to
        // the screen below it.
        ASSERT_TRUE(tapImage("address_02"));
        EXPECT_EQ(stack().back(), kind.formType);
        settle();
        ASSERT_TRUE(back());
        settle();
        ASSERT_TRUE(tapImage("login_09"));
        EXPECT_EQ(stack(), (std::vector<std::string> { "PKViewController" }));
        EXPECT_EQ(snapshot().navigation->moves().back().kind, NavigationMove::Pop);
        EXPECT_TRUE(snapshot().navigation->moves().back().animated);
    }
}

template <class Delegate, class Model>
class Picker : public PKViewController, public Delegate {
public:
    explicit Picker(bool answers)
        : answers_(answers)
    {
    }
    std::vector<std::shared_ptr<Model>> picked;

protected:
    bool answers_;
};

class LicencePicker : public Picker<JTDriverCardDelegate, JTDriveCardModel> {
public:
    using Picker::Picker;
    void JTDriverCardVCDidSelectCard(const std::shared_ptr<JTDriveCardModel>& card) override { picked.push_back(card); }
    bool answersJTDriverCardVCDidSelectCard() const override { return answers_; }
    // The name that stack() shows for this screen.
    std::string typeName() const override { return "LicencePicker"; }
};

class PaperPicker : public Picker<JTInsuranceVCDelegate, JTInsuranceModel> {
public:
    using Picker::Picker;
    void JTInsuranceVCDidSelectModel(const std::shared_ptr<JTInsuranceModel>& model) override { picked.push_back(model); }
    bool answersJTInsuranceVCDidSelectModel() const override { return answers_; }
    std::string typeName() const override { return "PaperPicker"; }
};

TEST_F(DocumentLists, APickerGetsTheTappedRecordAndTheListCloses)
{
    for (bool answers : { true, false }) {
        SCOPED_TRACE(answers ? "delegate takes records" : "delegate takes none");
        {
            auto& kind = listKinds()[0];
            server.reply(kind.listHandler, Reply::envelope(1, page(kind, { "沪A12345" })));
            auto opener = std::make_shared<LicencePicker>(answers);
            auto list = std::make_shared<JTDriverCardVC>();
            // The delegate is set before the push so the list is already in picker mode when its
            // rows appear.
            list->setDelegate(opener);
            navigation = show(opener);
            navigation->pushViewController(list, true);
            settle();
            ASSERT_TRUE(tap("行驶证编号  沪A12345"));
            // A delegate that takes records receives the tapped one and the list closes; otherwise
            // the tap opens the form, as in a plain list.
            if (answers) {
                ASSERT_EQ(opener->picked.size(), 1u);
                EXPECT_EQ(opener->picked[0]->DLicenseNo, "沪A12345");
                EXPECT_EQ(stack(), (std::vector<std::string> { "LicencePicker" }));
            } else {
                EXPECT_TRUE(opener->picked.empty());
                EXPECT_EQ(stack().back(), "JTUpdateDriverCardVC");
            }
            settle();
        }
        {
            auto& kind = listKinds()[1];
            server.reply(kind.listHandler, Reply::envelope(1, page(kind, { "沪A12345" })));
            auto opener = std::make_shared<PaperPicker>(answers);
            auto list = std::make_shared<JTInsuranceVC>();
            list->setDelegate(opener);
            navigation = show(opener);
            navigation->pushViewController(list, true);
            settle();
            // A paper row is tapped by its bare plate, while a licence row is tapped by its full
            // label text.
            ASSERT_TRUE(tap("沪A12345"));
            if (answers) {
                ASSERT_EQ(opener->picked.size(), 1u);
                EXPECT_EQ(opener->picked[0]->InsuranceCarNo, "沪A12345");
                EXPECT_EQ(stack(), (std::vector<std::string> { "PaperPicker" }));
            } else {
                EXPECT_TRUE(opener->picked.empty());
                EXPECT_EQ(stack().back(), "JTUpdateInsuranceVC");
            }
            settle();
        }
    }
}

}
