// How the list screens scale with their rows: each screen opened as a user
// opens it, against a loopback server holding its rows, until it has settled
// and its text has been read, at two sizes ten times apart. The larger size
// may cost at most 12 times the time of the smaller one, and the heap the
// shown screen holds may grow at most linearly (at most 12 times, too).
//   - my cars: one reply of every car;
//   - the order list: pages of 100 orders, the list dragged up past its end
//     for each next page;
//   - the violation list: one query reply of every violation;
//   - the notice list: one page of every notice.
// And one shell command on a list of 1,000, 10,000 and 100,000 notices,
// through the shell's own read and print: `show`, a `pull up` that finds
// no more, and a `tap` on a row. A phone keeps cells only for the rows on
// screen, so the command at 100,000 rows may cost at most twice the same at
// 1,000; "perRow" is the heap the open list holds per row (goal: 1.5 KiB).

#include "PairedRuns.h"

#include "support/app/AppTester.h"

#include "app/JTAdvertiseVC.h"
#include "base/KLAccountTool.h"
#include "payment/JTMyOrderVC.h"
#include "services/JTEndorsementsVC.h"
#include "vehicles/JTMyCarVC.h"
#include "platform/shell/Shell.h"
#include "platform/ui/NavigationController.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

constexpr int kOrderPage = 100;

// A fresh app ground (server, clock, data folder) per run, as a test has.
class Stage : public AppTester {
public:
    void TestBody() override { }
    void begin()
    {
        SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" } }));
    }
    void end() { TearDown(); }
    void settleAll() { settle(); }
    FakeServer& fake() { return server; }
    std::shared_ptr<NavigationController> navigation;
};

Json car(int i)
{
    auto id = std::to_string(100000 + i);
    return { { "CarID", id }, { "CarUserID", "42" }, { "CarNo", "沪A" + id.substr(1) }, { "CarEngineNo", "E" + id },
        { "CarFrameNo", "LSVAB2BF5EN" + id }, { "CarType", "小型车" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } };
}

Json order(int i)
{
    auto no = std::to_string(i);
    return { { "TrafficTicketOrderID", no }, { "TrafficTicketCarNo", "沪A" + no }, { "TrafficTicketOrderNo", "T" + no },
        { "TrafficTicketOrderSpeed", "2" }, { "TrafficTicketOrderFee", "200" }, { "TrafficTicketOrderExtra", "15" },
        { "TrafficTicketOrderTotal", "215" }, { "TrafficTicketOrderStatus", i % 2 ? "1" : "5" },
        { "TrafficTicketOrderAddtime", "2016-02-01 10:00" }, { "TrafficTicketList", Json::array() } };
}

// Short enough that 100,000 of them stay under the reply size limit.
Json violation(int i)
{
    return { { "time", "2016-02-11 08:30" }, { "address", "路" + std::to_string(i) }, { "content", "违停" }, { "legalnum", "1345" },
        { "price", "100" }, { "illegalid", std::to_string(i) }, { "score", "3" } };
}

Json notice(int i)
{
    return { { "NoticeID", std::to_string(i) }, { "NoticeTitle", "通知" + std::to_string(i) }, { "NoticeAddtime", "2016-02-28 10:00" },
        { "NoticeContent", "内容" } };
}

Json list(int count, Json (*row)(int), int first = 1)
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back(row(i));
    return rows;
}

std::size_t heapInUse()
{
    auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One scenario: script the server (untimed), then open the screen and use
// it (timed), then read what is shown (timed).
struct Scenario {
    std::function<void(Stage&, int rows)> script;
    std::function<void(Stage&, int rows)> use;
};

void runScenario(benchmark::State& state, const Scenario& scenario)
{
    int rows = static_cast<int>(state.range(0));
    double held = 0;
    std::size_t shownLength = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        stage->begin();
        scenario.script(*stage, rows);
        auto before = heapInUse();
        state.ResumeTiming();

        scenario.use(*stage, rows);
        auto shown = stage->screenText();

        state.PauseTiming();
        auto after = heapInUse();
        held = static_cast<double>(after - std::min(after, before));
        shownLength = shown.size();
        stage->end();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["heap"] = held;
    state.counters["shown"] = static_cast<double>(shownLength);
}

void pushOverOpener(Stage& stage, std::shared_ptr<ViewController> screen)
{
    stage.navigation = stage.show(std::make_shared<PKViewController>());
    stage.navigation->pushViewController(std::move(screen), true);
    stage.settleAll();
}

// A finger dragging the list up past its end, as the driver's pull does
// once it has found the list (the driver reads the whole screen for that on
// every pull, which is the tester's cost, not the screen's).
void pullUp(ScrollView& list)
{
    double offset = list.contentOffset().y;
    list.userDrag({ 0, -(list.maximumContentOffset().y - offset + 80) });
}

void MyCars(benchmark::State& state)
{
    runScenario(state, {
        [](Stage& stage, int rows) { stage.fake().reply("GetCarList.ashx", Reply::envelope(1, list(rows, car))); },
        [](Stage& stage, int) {
            auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
            cars->setTitle("我的车辆");
            pushOverOpener(stage, cars);
        },
    });
}

void OrderList(benchmark::State& state)
{
    runScenario(state, {
        [](Stage& stage, int rows) {
            std::vector<Reply> pages;
            for (int first = 1; first <= rows; first += kOrderPage)
                pages.push_back(Reply::envelope(1, list(kOrderPage, order, first)));
            stage.fake().replySequence("GetTrafficOrderList.ashx", std::move(pages));
        },
        [](Stage& stage, int rows) {
            auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
            orders->setTitle("我的订单");
            pushOverOpener(stage, orders);
            for (int page = 1; page < rows / kOrderPage; ++page) {
                pullUp(*orders->tableView());
                stage.settleAll();
            }
            if (orders->dataArray().size() != static_cast<std::size_t>(rows))
                std::fprintf(stderr, "the order list holds %zu rows, not %d\n", orders->dataArray().size(), rows);
        },
    });
}

void ViolationList(benchmark::State& state)
{
    runScenario(state, {
        [](Stage& stage, int rows) {
            stage.fake().reply("getTraffic.ashx",
                Reply::json({ { "status", 0 }, { "msg", "查询成功" }, { "result", { { "list", list(rows, violation) } } } }));
        },
        [](Stage& stage, int) {
            auto screen = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
            screen->setModel(recordFromJson<JTMyCarListModel>(car(1)));
            screen->setTitle("沪A00001");
            pushOverOpener(stage, screen);
        },
    });
}

void NoticeList(benchmark::State& state)
{
    runScenario(state, {
        [](Stage& stage, int rows) { stage.fake().reply("GetNoticeList.ashx", Reply::envelope(1, list(rows, notice))); },
        [](Stage& stage, int) { pushOverOpener(stage, std::make_shared<JTAdvertiseVC>(Image::named("login_09"))); },
    });
}

// The notice list open with `rows` notices (a second page brings none),
// then `command` through a shell, timed alone.
void shellCommand(benchmark::State& state, const std::string& command)
{
    int rows = static_cast<int>(state.range(0));
    double perRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        stage->begin();
        stage->fake().replySequence("GetNoticeList.ashx", { Reply::envelope(1, list(rows, notice)), Reply::envelope(1, Json::array()) });
        auto before = heapInUse();
        pushOverOpener(*stage, std::make_shared<JTAdvertiseVC>(Image::named("login_09")));
        auto after = heapInUse();
        perRow = static_cast<double>(after - std::min(after, before)) / rows;
        std::ostringstream out;
        // Ended with the stage, outside the timing: the screen it printed
        // last holds the views, and with them the list's rows.
        auto shell = std::make_unique<Shell>(out);
        shell->show();
        // The reply's parse left freed blocks that the allocator would
        // otherwise merge on the next large request, inside the timing:
        // that is the opening's cost, not the command's.
        malloc_trim(0);
        state.ResumeTiming();

        shell->execute(command);

        state.PauseTiming();
        if (out.str().find("error:") != std::string::npos)
            std::fprintf(stderr, "%s failed:\n%s\n", command.c_str(), out.str().c_str());
        shell.reset();
        stage->end();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["perRow"] = perRow;
}

void ShellShow(benchmark::State& state) { shellCommand(state, "show"); }
void ShellPullUp(benchmark::State& state) { shellCommand(state, "pull up"); }
void ShellTap(benchmark::State& state) { shellCommand(state, "tap 通知3"); }

}

// Short runs repeat until they add up to half a second, so that the small
// size is not one short sample against the large one.
BENCHMARK(MyCars)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(OrderList)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(ViolationList)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(NoticeList)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// Opening a list of 100,000 rows takes seconds, outside the timing: a few
// commands each.
BENCHMARK(ShellShow)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ShellPullUp)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ShellTap)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    std::vector<paired::Pair> pairs;
    auto add = [&](const std::string& name, int small) {
        auto large = name + "/" + std::to_string(small * 10);
        auto base = name + "/" + std::to_string(small);
        pairs.push_back({ large, base, 12 });
        pairs.push_back({ large, base, 12, "heap" });
    };
    add("MyCars", 1'000);
    add("OrderList", 1'000);
    add("ViolationList", 10'000);
    add("NoticeList", 1'000);
    for (const char* command : { "ShellShow", "ShellPullUp", "ShellTap" })
        pairs.push_back({ std::string(command) + "/100000", std::string(command) + "/1000", 2 });
    return paired::run(argc, argv, pairs) == 0 ? 0 : 1;
}
