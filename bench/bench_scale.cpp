// How the list screens scale with their rows, used through the shell as
// `carapp --script` uses it: each command acts through the shell's driver,
// lets the network answer, and reads and prints the screen that follows.
// Five lists, each at 1,000, 10,000 and 100,000 rows, against a loopback
// server holding them and answering as the operator's server does:
//   - the order list (我的订单), the wallet's records and the notice list:
//     pages of 10, one `pull up` for each page after the first, so a list
//     of 100,000 rows is reached as a user reaches it, 10,000 pages on;
//   - the violation list: one query reply of every violation;
//   - my cars: one reply of every car.
// On each list, once open: `show`, `pull up` (on the paged lists it brings
// the next page of 10; the other two have nothing to page) and `tap` on a
// row in view, with an untimed `back` after a tap that opened a screen. The
// order list reloads its first page on coming back, so it is tapped once
// per run.
//
// A run that cannot measure what it should (the list holds other than its
// rows, no row to tap, a command that fails) reports an error, and its
// pairs fail.
//
// Goals: a phone keeps cells only for the rows on screen and the reader
// reads only what is on screen, so a command at 100,000 rows may cost at
// most twice the same command at 1,000. Paging grows linearly: a page
// pulled on the way to 100,000 rows may cost on average at most twice one
// pulled on the way to 1,000. The heap the open screen
// holds (over the server's reply, which the loopback server holds before
// the screen opens) may be at most 1.5 KiB a row at 100,000 rows, and so
// may the growth of the resident memory at its peak while the list opens
// (the reply's text on its way, what reading it builds); opening a list of
// one reply ten times as long may take at most 12 times as long. `show all` on the
// violations at 100,000 rows may cost at most twice what it costs on each
// of the other lists of one reply at 100,000, and a `tap` on the last of
// 100,000 rows, named by its text from the list's top, at most 100 ms.

#include "PairedRuns.h"

#include "support/app/AppTester.h"

#include "app/JTAdvertiseVC.h"
#include "base/KLAccountTool.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTWalletVC.h"
#include "services/JTEndorsementsVC.h"
#include "vehicles/JTMyCarVC.h"
#include "platform/shell/Shell.h"
#include "platform/ui/NavigationController.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using Reply = FakeServer::Reply;

namespace {

// The operator's server pages the orders, the wallet's records and the
// notices by 10.
constexpr int kPage = 10;
// Each command is timed this many times on one open list (a `tap` fewer
// times: the `back` after it reloads the whole list on some screens); the
// run's figure is the median.
constexpr int kRepeats = 9;
constexpr int kTapRepeats = 3;

// A fresh app ground (server, clock, data folder) per run, as a test has.
class Stage : public AppTester {
public:
    void TestBody() override { }
    void begin()
    {
        SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", "88" } }));
    }
    void end() { TearDown(); }
    FakeServer& fake() { return server; }
    std::shared_ptr<NavigationController> navigation;
};

// Without the frame number, so that 100,000 cars stay under the reply size
// limit.
Json car(int i)
{
    auto id = std::to_string(100000 + i);
    return { { "CarID", id }, { "CarUserID", "42" }, { "CarNo", "沪A" + id.substr(1) }, { "CarEngineNo", "E" + id },
        { "CarType", "小型车" }, { "QueryProvince", "上海" }, { "carorg", "shanghai" } };
}

Json order(int i)
{
    auto no = std::to_string(i);
    return { { "TrafficTicketOrderID", no }, { "TrafficTicketCarNo", "沪A" + no }, { "TrafficTicketOrderNo", "T" + no },
        { "TrafficTicketOrderSpeed", "2" }, { "TrafficTicketOrderFee", "200" }, { "TrafficTicketOrderExtra", "15" },
        { "TrafficTicketOrderTotal", "215" }, { "TrafficTicketOrderStatus", i % 2 ? "1" : "5" },
        { "TrafficTicketOrderAddtime", "2016-02-01 10:00" }, { "TrafficTicketList", Json::array() } };
}

Json walletRecord(int i)
{
    auto id = std::to_string(i);
    return { { "WalletID", id }, { "WalletUserID", "42" }, { "WalletTitle", "充值" + id }, { "WalletCategoryID", "1" },
        { "WalletMoney", "300" }, { "WalletAddtime", "2016-02-21 10:00" } };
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

// Replies are built once per size and kept across rounds: building 100,000
// records is the bench's cost, not the app's.
const Reply& cachedReply(const std::string& key, const std::function<Reply()>& make)
{
    static std::map<std::string, Reply> replies;
    auto found = replies.find(key);
    if (found == replies.end())
        found = replies.emplace(key, make()).first;
    return found->second;
}

const Reply& envelopeOf(const char* name, Json (*row)(int), int rows)
{
    return cachedReply(std::string(name) + "/" + std::to_string(rows), [&] { return Reply::envelope(1, list(rows, row)); });
}

// The pages of `rows` rows, then the further pages the timed pulls bring,
// then an empty page for any page past them.
std::vector<Reply> pagesOf(const char* name, Json (*row)(int), int rows)
{
    std::vector<Reply> pages;
    int total = rows + kRepeats * kPage;
    for (int first = 1; first <= total; first += kPage) {
        pages.push_back(cachedReply(std::string(name) + " page " + std::to_string(first),
            [&] { return Reply::envelope(1, list(kPage, row, first)); }));
    }
    pages.push_back(Reply::envelope(1, Json::array()));
    return pages;
}

std::size_t heapInUse()
{
    auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident memory now ("VmRSS") or at its peak ("VmHWM"), in
// bytes; the peak starts again from the present with restartResidentPeak.
std::size_t resident(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(line.find(':') + 1)) * 1024;
    }
    return 0;
}

// False where the system does not let the peak start again (the figure is
// then left out).
bool restartResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    return clear.good();
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double medianOf(std::vector<double> values) { return paired::median(std::move(values)); }

// A row of the list in the middle of those in view, named by a text that
// nothing else on screen shows: what a user reads and taps.
std::string rowInView(const ScreenSnapshot& shown)
{
    std::vector<const ScreenElement*> rows;
    for (auto& element : shown.elements) {
        if (element.kind == ElementKind::Row && !element.offscreenIn)
            rows.push_back(&element);
    }
    auto texts = shown.texts();
    for (std::size_t i = rows.size() / 2; i < rows.size(); ++i) {
        for (auto& child : rows[i]->children) {
            if (child.kind == ElementKind::Text && !child.text.empty() && std::count(texts.begin(), texts.end(), child.text) == 1)
                return child.text;
        }
    }
    return {};
}

// A text of the list's last row that no other row shows, found over the
// whole list (untimed): what a user names to reach the end of the list.
std::string lastRowText(const ScreenSnapshot& shown)
{
    std::vector<std::string> candidates;
    ScreenReader::forEachWholeContent(shown, [&](const ScreenElement& element) {
        if (element.kind != ElementKind::Row)
            return true;
        candidates.clear();
        for (auto& child : element.children) {
            if (child.kind == ElementKind::Text && !child.text.empty())
                candidates.push_back(child.text);
        }
        return true;
    });
    for (auto& text : candidates) {
        int seen = 0;
        ScreenReader::forEachWholeContent(shown, [&](const ScreenElement& element) {
            for (auto& each : element.texts)
                seen += ScreenReader::trimmed(each) == ScreenReader::trimmed(text) ? 1 : 0;
            return seen < 2;
        });
        if (seen == 1)
            return text;
    }
    return {};
}

struct ListCase {
    // The server's replies for `rows` rows (untimed).
    std::function<void(Stage&, int rows)> script;
    std::function<std::shared_ptr<ViewController>()> open;
    // A paged list opens with its first page and pulls up for the others.
    bool paged = false;
    // The order list loads its first page again when it comes back into
    // view: after a tap that left it, it no longer holds what was measured.
    bool reloadsOnComingBack = false;
};

// A shell that prints into a string, as carapp's prints to the terminal.
class Run {
public:
    Run()
        : shell_(out_)
    {
    }
    // One command, timed from its action to the print of the screen after
    // it.
    double timed(const std::string& command)
    {
        auto start = std::chrono::steady_clock::now();
        execute(command);
        return millisecondsSince(start);
    }
    void untimed(const std::string& command) { execute(command); }
    Shell& shell() { return shell_; }
    // What the first command that failed printed; empty while none did.
    const std::string& failure() const { return failure_; }

private:
    void execute(const std::string& command)
    {
        out_.str({});
        shell_.execute(command);
        if (failure_.empty() && out_.str().find("error:") != std::string::npos)
            failure_ = command + " failed: " + out_.str();
    }

    std::ostringstream out_;
    Shell shell_;
    std::string failure_;
};

// Opens the list as its opener does and has the shell print it, then, for
// a paged list, pulls up a page at a time until it holds `rows`. Returns
// the time of those pulls alone (the paging), in milliseconds.
double openList(Stage& stage, Run& run, const ListCase& list, const std::shared_ptr<ViewController>& screen, int rows, int& pulls)
{
    stage.navigation = stage.show(std::make_shared<PKViewController>());
    stage.navigation->pushViewController(screen, true);
    RunLoop::main().settle();
    run.shell().show();
    pulls = list.paged ? rows / kPage - 1 : 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pulls; ++i)
        run.untimed("pull up");
    return millisecondsSince(start);
}

// A tap on a row in view, then (untimed) back to the list when it opened
// another screen, as often as the list stays as it was measured. Sets
// `failure` when no row can be tapped.
std::vector<double> tapRows(Stage& stage, Run& run, const std::shared_ptr<ViewController>& screen, std::size_t rows, std::string& failure)
{
    std::vector<double> taps;
    auto* listScreen = dynamic_cast<PKTableViewVC*>(screen.get());
    for (int i = 0; i < kTapRepeats; ++i) {
        auto target = rowInView(run.shell().driver().snapshot());
        if (target.empty()) {
            failure = "no row in view to tap:\n" + run.shell().driver().snapshot().render();
            break;
        }
        taps.push_back(run.timed("tap " + target));
        if (stage.navigation->topViewController() == screen)
            continue;
        run.untimed("back");
        // The order list reloads its first page on coming back: the list
        // it was measured on is gone.
        if (listScreen && listScreen->rowCount() < rows)
            break;
    }
    return taps;
}

// What a command that reads the whole list costs: its time, and the growth
// of the resident memory at its peak while it runs, a row (none where the
// system does not let the peak start again).
struct WholeListCost {
    double milliseconds = 0;
    std::optional<double> peakPerRow;
};

WholeListCost wholeListCommand(Run& run, const std::string& command, int rows)
{
    malloc_trim(0);
    bool restarted = restartResidentPeak();
    auto before = resident("VmRSS");
    WholeListCost cost;
    cost.milliseconds = run.timed(command);
    auto peak = resident("VmHWM");
    if (restarted)
        cost.peakPerRow = static_cast<double>(peak - std::min(peak, before)) / rows;
    return cost;
}

void runList(benchmark::State& state, const ListCase& list)
{
    int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto stage = std::make_unique<Stage>();
        stage->begin();
        list.script(*stage, rows);
        // Free pages go back to the system, so that what the opening
        // touches shows in the resident peak.
        malloc_trim(0);
        bool peakRestarted = restartResidentPeak();
        auto residentBefore = resident("VmRSS");
        auto before = heapInUse();

        auto start = std::chrono::steady_clock::now();
        auto screen = list.open();
        auto run = std::make_unique<Run>();
        int pulls = 0;
        double paging = openList(*stage, *run, list, screen, rows, pulls);
        double opened = millisecondsSince(start);
        auto after = heapInUse();
        auto residentPeak = resident("VmHWM");
        auto* listScreen = dynamic_cast<PKTableViewVC*>(screen.get());
        std::string failure;
        if (!listScreen || listScreen->rowCount() != static_cast<std::size_t>(rows))
            failure = "the list holds " + std::to_string(listScreen ? listScreen->rowCount() : 0) + " rows, not " + std::to_string(rows);
        // The reply's parse left freed blocks that the allocator would
        // otherwise merge inside the first command's timing: that is the
        // opening's cost, not the command's.
        malloc_trim(0);

        std::vector<double> shows, pullUps;
        for (int i = 0; i < kRepeats; ++i)
            shows.push_back(run->timed("show"));
        for (int i = 0; i < kRepeats; ++i)
            pullUps.push_back(run->timed("pull up"));
        // The whole list, printed as it is read.
        std::optional<WholeListCost> showAll = wholeListCommand(*run, "show all", rows);
        auto taps = tapRows(*stage, *run, screen, static_cast<std::size_t>(rows), failure);
        // A tap on the last row, found by reading every row (to be sure no
        // other shows its text). The order list reloads its first page on
        // coming back from a tap: it is measured only on the other lists.
        if (stage->navigation->topViewController() != screen)
            run->untimed("back");
        std::optional<WholeListCost> tapLast;
        if (!list.reloadsOnComingBack) {
            // From the list's top (the pulls left it at its end), as a user
            // who names a row far below.
            for (auto& extent : run->shell().driver().snapshot().scrollViews)
                extent.scroll->setContentOffset({ 0, extent.scroll->minimumContentOffset().y });
            run->shell().show();
            auto last = lastRowText(run->shell().driver().snapshot());
            if (last.empty())
                failure = "no text names the last row alone";
            else
                tapLast = wholeListCommand(*run, "tap " + last, rows);
        }
        if (failure.empty())
            failure = run->failure();

        state.SetIterationTime(opened / 1000);
        state.counters["open"] = opened;
        if (pulls > 0)
            state.counters["page"] = paging / pulls;
        state.counters["show"] = medianOf(shows);
        state.counters["pullUp"] = medianOf(pullUps);
        state.counters["tap"] = taps.empty() ? 0 : medianOf(taps);
        if (showAll) {
            state.counters["showAll"] = showAll->milliseconds;
            if (showAll->peakPerRow)
                state.counters["showAllRow"] = *showAll->peakPerRow;
        }
        if (tapLast) {
            state.counters["tapLast"] = tapLast->milliseconds;
            if (tapLast->peakPerRow)
                state.counters["tapLastRow"] = *tapLast->peakPerRow;
        }
        state.counters["perRow"] = static_cast<double>(after - std::min(after, before)) / rows;
        if (peakRestarted)
            state.counters["peakRow"] = static_cast<double>(residentPeak - std::min(residentPeak, residentBefore)) / rows;

        // The shell goes before the stage: the screen it printed last
        // holds views.
        run.reset();
        screen.reset();
        stage->end();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
}

void Orders(benchmark::State& state)
{
    runList(state, {
        [](Stage& stage, int rows) { stage.fake().replyPages("GetTrafficOrderList.ashx", pagesOf("orders", order, rows)); },
        [] {
            auto orders = std::make_shared<JTMyOrderVC>(Image::named("login_09"));
            orders->setTitle("我的订单");
            return orders;
        },
        true,
        true,
    });
}

void Wallet(benchmark::State& state)
{
    runList(state, {
        [](Stage& stage, int rows) {
            stage.fake().reply("GetUserInfo.ashx", Reply::envelope(1, Json::array({ { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", "88" } } })));
            stage.fake().replyPages("GetWalletList.ashx", pagesOf("wallet", walletRecord, rows));
        },
        [] {
            auto wallet = std::make_shared<JTWalletVC>(Image::named("login_09"));
            wallet->setTitle("我的钱包");
            return wallet;
        },
        true,
    });
}

void Notices(benchmark::State& state)
{
    runList(state, {
        [](Stage& stage, int rows) { stage.fake().replyPages("GetNoticeList.ashx", pagesOf("notices", notice, rows)); },
        [] { return std::make_shared<JTAdvertiseVC>(Image::named("login_09")); },
        true,
    });
}

void Violations(benchmark::State& state)
{
    runList(state, {
        [](Stage& stage, int rows) {
            stage.fake().reply("getTraffic.ashx", cachedReply("violations/" + std::to_string(rows), [&] {
                return Reply::json({ { "status", 0 }, { "msg", "查询成功" }, { "result", { { "list", list(rows, violation) } } } });
            }));
        },
        [] {
            auto screen = std::make_shared<JTEndorsementsVC>(TableViewStyle::Grouped);
            screen->setModel(recordFromJson<JTMyCarListModel>(car(1)));
            screen->setTitle("沪A00001");
            return screen;
        },
    });
}

void MyCars(benchmark::State& state)
{
    runList(state, {
        [](Stage& stage, int rows) { stage.fake().reply("GetCarList.ashx", envelopeOf("cars", car, rows)); },
        [] {
            auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
            cars->setTitle("我的车辆");
            return cars;
        },
    });
}

}

// One run per list and size per round; the time Google Benchmark reports
// is the opening (with the order list's paging).
BENCHMARK(Orders)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Wallet)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Notices)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Violations)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(MyCars)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    std::vector<paired::Pair> pairs;
    for (const char* name : { "Orders", "Wallet", "Notices", "Violations", "MyCars" }) {
        std::string list = name;
        for (const char* command : { "show", "pullUp", "tap" })
            pairs.push_back({ list + "/100000", list + "/1000", 2, command });
    }
    for (const char* name : { "Orders", "Wallet", "Notices" }) {
        pairs.push_back({ std::string(name) + "/10000", std::string(name) + "/1000", 2, "page" });
        pairs.push_back({ std::string(name) + "/100000", std::string(name) + "/1000", 2, "page" });
    }
    for (const char* name : { "Violations", "MyCars" })
        pairs.push_back({ std::string(name) + "/100000", std::string(name) + "/10000", 12, "open" });
    for (const char* name : { "Orders", "Wallet", "Notices", "Violations", "MyCars" }) {
        pairs.push_back({ std::string(name) + "/100000", "", 1.5, "perRow", 1.0 / 1024, "(KiB a row, held)" });
        pairs.push_back({ std::string(name) + "/100000", "", 1.5, "peakRow", 1.0 / 1024, "(KiB a row, at the peak)" });
        pairs.push_back({ std::string(name) + "/100000", "", 1.5, "showAllRow", 1.0 / 1024, "(KiB a row, show all)" });
    }
    // Every list reads its rows in cells alike: the violations' whole list
    // costs at most twice another's.
    for (const char* other : { "Wallet", "Notices", "MyCars" })
        pairs.push_back({ "Violations/100000", std::string(other) + "/100000", 2, "showAll" });
    for (const char* name : { "Wallet", "Notices", "Violations", "MyCars" }) {
        pairs.push_back({ std::string(name) + "/100000", "", 1.5, "tapLastRow", 1.0 / 1024, "(KiB a row, tap last)" });
        pairs.push_back({ std::string(name) + "/100000", "", 100, "tapLast", 1, "(ms, tap on the last row)" });
    }
    return paired::run(argc, argv, pairs) == 0 ? 0 : 1;
}
