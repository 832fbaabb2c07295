#pragma once
// The violation-handling order: lists the chosen violations of one car, lets
// the user pick normal or urgent processing, shows the member-discounted
// total and creates the order, which the payment screen then pays. Going
// back from payment returns here unchanged, so a second "去支付" makes a
// second order.
//
// The opener sets money (the undiscounted fine total, a text whose leading
// decimal is read exactly; both speeds price from it), carModel and
// endorsementsArr before the push, and the rows the violations had on the
// list the user ticked them in (rowNumbers). The violation records are the
// opener's own: missing fields are filled in on them when the order's Data
// is built.
//
// A violation is known to the user and to the operator's server by its row
// on that list: its ticket here reads "违章 n" of that row, and Data's
// "illegalid" carries it. The record's own number stays the server's.

#include "base/PKTableViewVC.h"
#include "platform/foundation/Money.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/JTTrafficOrderParam.h"
#include "base/JTMyCarListModel.h"

#include <memory>
#include <string>
#include <vector>

struct JTEndorsementsListModel;

class JTDealEndorsementsVC : public PKListVC<JTEndorsementsListModel> {
public:
    using PKListVC::PKListVC;

    void viewDidLoad() override;
    // The list and the pay button follow the view's size (the stack sizes
    // the view after it loads).
    void viewWillLayoutSubviews() override;

    const platform::Text& money() const { return money_; }
    void setMoney(platform::Text money) { money_ = std::move(money); }
    const std::shared_ptr<JTMyCarListModel>& carModel() const { return carModel_; }
    void setCarModel(std::shared_ptr<JTMyCarListModel> car) { carModel_ = std::move(car); }
    const std::vector<std::shared_ptr<JTEndorsementsListModel>>& endorsementsArr() const { return endorsementsArr_; }
    void setEndorsementsArr(std::vector<std::shared_ptr<JTEndorsementsListModel>> list) { endorsementsArr_ = std::move(list); }
    // The 1-based row of each violation of endorsementsArr, in the same
    // order. A violation without one goes by its record's illegalid.
    void setRowNumbers(std::vector<int> rows) { rowNumbers_ = std::move(rows); }
    // The number the violation at `index` of endorsementsArr goes by.
    std::string violationNumber(std::size_t index) const;
    const std::shared_ptr<JTTrafficOrderParam>& param() const { return param_; }
    void setParam(std::shared_ptr<JTTrafficOrderParam> param) { param_ = std::move(param); }

    const std::shared_ptr<platform::Button>& dealCategory() const { return dealCategory_; }
    const std::shared_ptr<platform::Label>& priceDetail() const { return priceDetail_; }
    const std::shared_ptr<platform::Label>& totalPrice() const { return totalPrice_; }
    const std::shared_ptr<platform::Button>& goToPayBtn() const { return goToPayBtn_; }

    // The compact JSON array of the order's Data for `list`, filling missing
    // fields on the records themselves; `fines` receives the sum of the
    // fines' whole yuan: the integer each fine's text begins with ("200.5元"
    // is 200; 0 when it does not begin with a number): the order's Fee, as
    // the operator's server reads it.
    // `rows`, when it holds an entry for a record, gives that record's
    // "illegalid".
    static std::string dataForEndorsements(const std::vector<std::shared_ptr<JTEndorsementsListModel>>& list, platform::Money& fines,
        const std::vector<int>& rows = {});
    // The discounted total shown, which the payment screen is given.
    platform::Money total() const { return total_; }

    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView&, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 100; }

    std::string typeName() const override { return "JTDealEndorsementsVC"; }

private:
    void setupTable();
    void setupParam();
    void setupHeader();
    void setupPayButton();
    void checkDriveLicenseOnLoad();
    void buildOrderData();

    void showSpeedSheet();
    void applyNormalProcessing();
    void applyUrgentProcessing();
    void showTotal(platform::Money undiscounted);
    void goToPay();
    void orderCreated(const std::string& orderNo);

    platform::Text money_;
    platform::Money total_;
    std::shared_ptr<JTMyCarListModel> carModel_;
    std::vector<std::shared_ptr<JTEndorsementsListModel>> endorsementsArr_;
    std::vector<int> rowNumbers_;
    std::shared_ptr<JTTrafficOrderParam> param_;

    std::shared_ptr<platform::Button> dealCategory_;
    std::shared_ptr<platform::Label> priceDetail_;
    std::shared_ptr<platform::Label> totalPrice_;
    std::shared_ptr<platform::Button> goToPayBtn_;
};
