// Drawing one screen at the phone's size (320 x 568 points at scale 2, a
// 640 x 1136 picture), the whole window with its bar, as the screenshot
// command and the desktop window draw it:
//   - PaymentScreen: the payment screen (rows, pictures, a two-coloured
//     amount, the pay button);
//   - List/N: a screen that is one list of N rows; drawing follows what is
//     on screen, so 100,000 rows cost what 1,000 do.
// A phone draws a frame in 16.7 ms; the figures are the absolute times.

#include "PairedRuns.h"

#include "support/app/AppTester.h"

#include "base/KLAccountTool.h"
#include "payment/KMGoToPayVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

class Stage : public AppTester {
public:
    void TestBody() override { }
    void begin()
    {
        SetUp();
        KLAccountTool::SaveAccount(recordFromJson<JTUserModel>(
            Json { { "UserID", "42" }, { "UserName", "13800000000" }, { "UserWalletMoney", "12.5" } }));
    }
    void end() { TearDown(); }
    void open(std::shared_ptr<ViewController> screen)
    {
        auto navigation = show(std::make_shared<PKViewController>());
        navigation->pushViewController(std::move(screen), false);
        settle();
    }
    std::shared_ptr<Window> shownWindow() const { return window(); }
};

class Rows : public ViewController, public TableViewDataSource {
public:
    explicit Rows(int count)
        : count_(count)
    {
    }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::rgb(230, 230, 230));
        table_ = std::make_shared<TableView>(view()->bounds());
        table_->setDataSource(std::static_pointer_cast<TableViewDataSource>(std::static_pointer_cast<Rows>(shared_from_this())));
        view()->addSubview(table_);
        table_->reloadData();
    }
    int numberOfRows(TableView&, int) override { return count_; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        cell->setBackgroundColor(Color::white());
        cell->textLabel()->setText("沪A" + std::to_string(10000 + indexPath.row) + " 违章 " + std::to_string(indexPath.row % 7) + " 条");
        cell->detailTextLabel()->setText("2016-02-11 08:30 漕溪北路");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    int count_;
    std::shared_ptr<TableView> table_;
};

void drawShown(benchmark::State& state, Stage& stage)
{
    auto window = stage.shownWindow();
    Canvas canvas(window->bounds().size, Renderer::kScale);
    for (auto _ : state) {
        canvas.clear();
        Renderer::drawScreen(canvas, *window);
        benchmark::DoNotOptimize(canvas.pixels());
    }
}

void PaymentScreen(benchmark::State& state)
{
    Stage stage;
    stage.begin();
    auto pay = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
    pay->setAllPrice(Money::parseOrZero("180"));
    pay->setOrderNo("T20261212001");
    stage.open(pay);
    drawShown(state, stage);
    stage.end();
}

void List(benchmark::State& state)
{
    Stage stage;
    stage.begin();
    stage.open(std::make_shared<Rows>(static_cast<int>(state.range(0))));
    drawShown(state, stage);
    stage.end();
}

}

BENCHMARK(PaymentScreen)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(List)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    // The list's size does not show in the time it takes to draw it.
    return paired::run(argc, argv, { { "List/100000", "List/1000", 1.3 } }) == 0 ? 0 : 1;
}
