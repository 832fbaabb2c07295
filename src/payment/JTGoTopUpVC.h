#pragma once
// "充值": tops up the wallet. The user picks one of nine amounts from a menu
// and Alipay or WeChat Pay, and "立即充值" has the server create a top-up
// order (AddDeposit.ashx) whose number is then paid like any order, as
// order kind "6"; a second tap while that order is being made does nothing.
// The app confirms the payment (PaymentHandOver); the success of this
// screen's own hand-over (PKFreshPaySuccessNotification) returns it to the
// home screen.

#include "base/PKChooserView.h"
#include "base/PKViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Money.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JTGoTopUpVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public PKChooserViewDelegate {
public:
    static constexpr const char* kDepositHandler = "AddDeposit.ashx";
    static constexpr const char* kSubject = "Quelvo充值订单";

    using PKViewController::PKViewController;
    ~JTGoTopUpVC() override;

    void viewDidLoad() override;

    platform::Money allPrice() const { return allPrice_; }
    const std::string& orderNo() const { return orderNo_; }
    const std::string& CategoryID() const { return categoryID_; }
    const std::vector<std::string>& menuDrugType() const { return menuDrugType_; }
    const std::shared_ptr<PKChooserView>& chooserList() const { return chooserList_; }
    const std::shared_ptr<platform::TextField>& labPayNum() const { return labPayNum_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The row of the chosen method: 0 Alipay, 1 WeChat Pay.
    int selectedRow() const { return selectedRow_; }

    void btnDrugClick();
    void chooserList(PKChooserView& chooser, int index) override;
    void GoTopay();
    void btnCheck(int row);
    void Alipay();
    void httpService();
    // The payment-success observer: returns home when the success answers
    // this screen's own hand-over.
    void back(const platform::Notification& notification);

    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRows(platform::TableView&, int section) override { return section == 0 ? 1 : 2; }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath indexPath) override { return indexPath.section == 0 ? 40 : 78; }
    double heightForHeader(platform::TableView&, int section) override { return section == 0 ? 0.01 : 40; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }
    std::shared_ptr<platform::View> viewForHeader(platform::TableView&, int section) override;

    std::string typeName() const override { return "JTGoTopUpVC"; }

private:

    platform::Money allPrice_;
    std::string orderNo_;
    std::string categoryID_;
    std::vector<std::string> menuDrugType_;
    std::shared_ptr<PKChooserView> chooserList_;
    std::shared_ptr<platform::TextField> labPayNum_;
    std::shared_ptr<platform::TableView> tableView_;
    int selectedRow_ = 0;
    // The number of this screen's latest hand-over to a payment app, 0
    // when none waits.
    std::uint64_t handOver_ = 0;
    // AddDeposit.ashx is out.
    bool ordering_ = false;
    std::vector<std::shared_ptr<platform::Button>> radioButtons_;
};
