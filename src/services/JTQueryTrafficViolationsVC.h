#pragma once
// "违章处理": the user's cars, the way into the violation query. A tap on a
// car opens the car-area screen with that very record, where the user
// completes the query area and the numbers; "添加车辆" below the list opens
// the add-car form. The cars are fetched again every time the list comes
// into view, so a car added or completed meanwhile shows at once.

#include "base/JTMyCarListModel.h"
#include "base/PKTableViewVC.h"
#include "base/PKBottomButtonBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A car row: the plate, a disclosure mark and a line at the bottom.
class JTQueryTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "queryCell";

    explicit JTQueryTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    void setTitle(const std::string& title);
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

    std::string typeName() const override { return "JTQueryTableViewCell"; }

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> line_;
};

class JTQueryTrafficViolationsVC : public PKListVC<JTMyCarListModel> {
public:
    static constexpr double kRowHeight = 60;
    static constexpr const char* kCarListHandler = "GetCarList.ashx";

    using PKListVC::PKListVC;

    void viewDidLoad() override;
    // The table and the button below it follow the view's size.
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void loadAgain() override;
    // Only the first page: the list has no paging.
    void BeginFresh(int flag) override;

    // The "添加车辆" button's action: the add-car form, when `sender` is
    // that button.
    void addCar(const std::shared_ptr<platform::Button>& sender);
    const std::shared_ptr<platform::Button>& addCarBtn() const { return addCarBtn_; }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string typeName() const override { return "JTQueryTrafficViolationsVC"; }

private:
    void setupButton();

    PKBottomButtonBar bottomBar_;
    std::shared_ptr<platform::Button> addCarBtn_;
};
