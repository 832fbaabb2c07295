#pragma once
// The violations of one car. Its opener makes it grouped, gives it the car
// with setModel and the plate as title. Every time it comes into view it
// asks getTraffic.ashx afresh (its own exchange, not the request layer) and
// lists what comes back, each row with a tick button. A row opens its
// detail; "违章处理" hands the ticked violations to the handling order, or
// first to the vehicle-licence photo step when the car has none on file.
//
// The ticks (chooseNum) are row indexes in the order the user ticked them;
// they survive every query, and those that no longer name a row are dropped
// when the rows are replaced.

#include "services/JTEndorsementsListModel.h"
#include "base/JTMyCarListModel.h"
#include "base/PKTableViewVC.h"
#include "base/PKBottomButtonBar.h"
#include "platform/foundation/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A violation row: tick button, "违章 n", the time with a clock picture and
// the address.
class JTEndorsementsTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "endorsementsCell";
    static constexpr int kChoiceTagBase = 1000;

    explicit JTEndorsementsTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    // A reusable row of `tableView`, made when it has none to give.
    static std::shared_ptr<JTEndorsementsTableViewCell> cellWithTableView(platform::TableView& tableView);

    const std::shared_ptr<JTEndorsementsListModel>& model() const { return model_; }
    // `number`: the row's place in the list, shown as "违章 n"; the record's
    // own number (`illegalid`) is the server's and stays as it is. The
    // address label keeps the width it has: see setAddressWidth.
    void setModel(std::shared_ptr<JTEndorsementsListModel> model, int number);
    // The address label is as wide as its text (addressWidthOf), which takes
    // a measurement of the text: the list measures a row's address once, when
    // the row first comes near the screen, and gives each cell of the row the
    // width it keeps for it.
    void setAddressWidth(double width);
    static double addressWidthOf(const std::string& address);
    // "违章 n".
    static std::string numberText(int number);

    // Shows the tick button ticked or not.
    void setChosen(bool chosen);

    const std::shared_ptr<platform::Button>& choice() const { return choice_; }
    std::weak_ptr<platform::TableView> tableview;

    // The first 19 characters of a violation time, the whole text when shorter.
    static std::string shortTime(const std::string& time);

    std::string typeName() const override { return "JTEndorsementsTableViewCell"; }

private:
    std::shared_ptr<JTEndorsementsListModel> model_;
    std::shared_ptr<platform::Button> choice_;
    std::shared_ptr<platform::Label> numberLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::ImageView> clock_;
    std::shared_ptr<platform::Label> addressLabel_;
};

class JTEndorsementsVC : public PKListVC<JTEndorsementsListModel> {
public:
    static constexpr double kRowHeight = 75;
    static constexpr const char* kQueryHandler = "getTraffic.ashx";
    static constexpr const char* kNoDataText = "没有关于违章的数据";
    // A reply that is not the query's own answer: the query failed.
    static constexpr const char* kQueryFailedText = "违章查询失败";
    static constexpr const char* kEmptyResultLog = "获取结果为空";
    static constexpr const char* kNothingChosenText = "没有选择违章项...";

    using PKListVC::PKListVC;

    // The opener's own record: changes it makes after the push are what the
    // next query reads. This screen never changes it.
    const std::shared_ptr<JTMyCarListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTMyCarListModel> model) { model_ = std::move(model); }

    void viewDidLoad() override;
    // The table and the button below it follow the view's size.
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void loadAgain() override;
    // 0 queries the violations again; there is no next page.
    void BeginFresh(int flag) override;

    // The chosen rows, in the order they were ticked. A tick belongs to its
    // violation: a query that brings other rows keeps the ticks of the
    // violations still listed, at their new rows, and drops the others.
    const std::vector<int>& chooseNum() const { return chooseNum_; }
    const std::shared_ptr<platform::Button>& dealBtn() const { return dealBtn_; }

    // A tick button was tapped.
    void choose(const std::shared_ptr<platform::Button>& sender);
    // "违章处理".
    void dealCar();
    // Gives this screen's navigation item the app's back item, for the
    // screens it pushes without a back button of their own.
    void backItem();

    // The form of a query for `car`: plate parts, type, area and numbers; a
    // missing value leaves its key out.
    static platform::Params queryParams(const JTMyCarListModel& car);
    // "%.2f" of the exact sum of the records' prices, each the decimal its
    // text begins with ("200元" is 200; 0 when it does not begin with a
    // number): the order screen prices both speeds from it, as it
    // does a single fine opened from its detail.
    static std::string moneyOf(const platform::RecordList<JTEndorsementsListModel>& records);

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    // A row's texts come from its record alone: the number, the short time
    // and the address.
    bool textsForRow(platform::TableView&, platform::IndexPath indexPath, const std::function<void(std::string_view)>& text) override;
    // A row about to show gets its address measured, the first time only.
    void willDisplayCell(platform::TableView& tableView, platform::TableViewCell& cell, platform::IndexPath indexPath) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTEndorsementsVC"; }

private:
    void setupButton();
    void queryViolations();
    // `rows`: the reply's list of violations, when it holds one.
    void queryDidAnswer(const platform::Json& reply, std::optional<platform::RecordList<JTEndorsementsListModel>> rows);
    // A transport failure, or a reply that is no answer: the network-failure
    // overlay, worded for the failure.
    void queryDidFail(const platform::HttpError& error);
    void replaceRows(const platform::RecordList<JTEndorsementsListModel>& records);
    // `row`: the record's row, counted from 0.
    void showDetail(const std::shared_ptr<JTEndorsementsListModel>& record, int row);

    // The width of a row's address label, measured the first time the row
    // comes near the screen, with the address it was measured for: every
    // violation's address differs, so a long list read command after command
    // (a search, `show all`) would otherwise measure each of them each time.
    // Only the rows that have shown have one.
    struct MeasuredAddress {
        std::string address;
        double width = 0;
    };
    // The kept width of the row's address, when the row shows the address it
    // was measured for.
    std::optional<double> keptAddressWidth(std::size_t row, const JTEndorsementsListModel& record) const;

    std::shared_ptr<JTMyCarListModel> model_;
    std::unordered_map<std::size_t, MeasuredAddress> addressWidths_;
    std::vector<int> chooseNum_;
    // Counts the queries sent; only the answer of the latest one is shown.
    unsigned querySerial_ = 0;
    PKBottomButtonBar bottomBar_;
    std::shared_ptr<platform::Button> dealBtn_;
};
