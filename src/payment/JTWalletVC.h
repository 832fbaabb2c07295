#pragma once
// The wallet: the stored balance with "充值" in the first row, the wallet
// records below it page by page, "绑定银行卡" on the bar and "提现申请" at
// the bottom. Each time it comes into view it fetches the user again, so the
// balance is the server's once the reply is in. Its opener gives it the
// title "我的钱包". Coming back into view it reloads the first page of
// records too, so a withdrawal just made is listed. Both requests fail
// silently.

#include "base/JTWalletParam.h"
#include "base/PKTableViewVC.h"
#include "payment/JTWalletModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class JTWalletVC : public PKListVC<JTWalletModel> {
public:
    static constexpr const char* kWalletListHandler = "GetWalletList.ashx";
    static constexpr const char* kUserInfoHandler = "GetUserInfo.ashx";
    static constexpr double kRowHeight = 70;

    using PKListVC::PKListVC;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BeginFresh(int flag) override;

    // The paging parameters; UserID is taken from the stored account at
    // first use.
    JTWalletParam& param();
    // The balance strip and the withdrawal button, made at first use.
    std::shared_ptr<platform::Label> money();
    std::shared_ptr<platform::Button> apply();

    // Bar item "绑定银行卡", button "充值", button "提现申请".
    void bindingBank();
    void topUpBtnClick();
    void goPay();

    // "    余额  88元": the stored balance as received, followed by "元".
    static std::string balanceText(const platform::Text& walletMoney);

    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    // A record's row tells its texts from the record, as its cell shows
    // them; the balance row is read in its cell.
    bool textsForRow(platform::TableView&, platform::IndexPath indexPath, const std::function<void(std::string_view)>& text) override;

    std::string typeName() const override { return "JTWalletVC"; }

private:
    // The first page is loaded with the view; later appearances reload it.
    bool appearedBefore_ = false;
    std::shared_ptr<platform::TableViewCell> balanceCell(platform::TableView& tableView);
    void refreshUser();

    bool paramMade_ = false;
    JTWalletParam param_;
    std::shared_ptr<platform::Label> money_;
    std::shared_ptr<platform::Button> apply_;
};
