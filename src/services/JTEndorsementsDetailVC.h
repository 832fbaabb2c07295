#pragma once
// "罚单详情": one violation in six rows of a title and a value, taken from
// the record once, when the screen loads. "违章处理" opens the handling
// order for this one violation. It sends nothing and never reloads.

#include "services/JTEndorsementsListModel.h"
#include "base/JTMyCarListModel.h"
#include "base/PKTableViewVC.h"
#include "base/PKBottomButtonBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// A detail row: the title on the left, the value beside it.
class JTEndorsementsDetailTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "detailCell";

    explicit JTEndorsementsDetailTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<platform::Label>& detailTitle() const { return detailTitle_; }
    const std::shared_ptr<platform::Label>& detail() const { return detail_; }

    std::string typeName() const override { return "JTEndorsementsDetailTableViewCell"; }

private:
    std::shared_ptr<platform::Label> detailTitle_;
    std::shared_ptr<platform::Label> detail_;
};

class JTEndorsementsDetailVC : public PKListVC<std::string> {
public:
    static constexpr int kRowCount = 6;
    static constexpr int kContentRow = 3;
    static constexpr double kRowHeight = 60;
    static constexpr double kMaxValueHeight = 200;

    using PKListVC::PKListVC;

    const std::shared_ptr<JTEndorsementsListModel>& model() const { return model_; }
    void setModel(std::shared_ptr<JTEndorsementsListModel> model) { model_ = std::move(model); }
    const std::shared_ptr<JTMyCarListModel>& carModel() const { return carModel_; }
    void setCarModel(std::shared_ptr<JTMyCarListModel> carModel) { carModel_ = std::move(carModel); }
    // The violation's 1-based row on the list it was opened from, which the
    // order names it by; 0 when it was opened from no list.
    void setRowNumber(int row) { rowNumber_ = row; }

    void viewDidLoad() override;
    // The table and the button below it follow the view's size.
    void viewDidLayoutSubviews() override;

    const std::vector<std::string>& detailTitleArr() const { return detailTitleArr_; }
    const std::vector<std::string>& detailArr() const { return detailArr_; }
    const std::shared_ptr<platform::Button>& dealBtn() const { return dealBtn_; }

    // "违章处理": the order for this one violation.
    void dealCar();
    void backItem();

    // The six values of `record`, in row order.
    static std::vector<std::string> detailValues(const JTEndorsementsListModel& record);
    // The height of a value laid out in the value label's width.
    static double valueHeight(const std::string& value);

    int numberOfRows(platform::TableView&, int) override { return kRowCount; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTEndorsementsDetailVC"; }

private:
    void setupButton();

    std::shared_ptr<JTEndorsementsListModel> model_;
    std::shared_ptr<JTMyCarListModel> carModel_;
    int rowNumber_ = 0;
    std::vector<std::string> detailTitleArr_;
    std::vector<std::string> detailArr_;
    PKBottomButtonBar bottomBar_;
    std::shared_ptr<platform::Button> dealBtn_;
};
