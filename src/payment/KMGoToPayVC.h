#pragma once
// The payment screen: the amount of one order of the operator and the three
// ways to pay it (Alipay, WeChat Pay, the wallet balance). The opener sets
// the amount, the order number and the order kind and pushes it. Alipay and
// WeChat Pay hand the order to the payment service's client app; the app
// (PaymentHandOver) records the payment and confirms it to the server
// whichever screen is showing, and this screen returns to the home screen
// on the success of its own hand-over (PKFreshPaySuccessNotification). The
// wallet balance is paid by the confirmation PayProcess.ashx alone, which
// this screen sends, never twice at once.

#include "base/PKViewController.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Money.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class TableView;
}
class KMGoToPayTableSource;

class KMGoToPayVC : public PKViewController {
public:
    static constexpr const char* kSubject = "Quelvo订单";
    // Shown instead of paying, or of opening this screen, for an amount
    // that cannot be paid.
    static constexpr const char* kUnpayableText = "金额有误,无法支付";

    // Only an amount above 0 is paid; openers check it before the push.
    static bool isPayable(platform::Money amount) { return amount.isPositive(); }

    // Row of each method in the method section, also its radio button's tag.
    enum MethodRow : int { AlipayRow = 0, WeChatRow = 1, BalanceRow = 2 };

    KMGoToPayVC();
    explicit KMGoToPayVC(std::shared_ptr<platform::Image> backImage);
    ~KMGoToPayVC() override;

    void viewDidLoad() override;

    platform::Money allPrice() const { return allPrice_; }
    void setAllPrice(platform::Money allPrice) { allPrice_ = allPrice; }
    const std::string& orderNo() const { return orderNo_; }
    void setOrderNo(std::string orderNo) { orderNo_ = std::move(orderNo); }
    // Unset until the opener gives the order kind; a success notification
    // is ignored while it is unset.
    const std::optional<std::string>& CategoryID() const { return CategoryID_; }
    void setCategoryID(std::string categoryID) { CategoryID_ = std::move(categoryID); }
    // 1 preselects the wallet-balance row, anything else the Alipay row.
    int flag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }

    // "立即支付": starts the selected method.
    void GoTopay(const std::shared_ptr<platform::Button>& sender);
    // A method row's radio button: makes it the selected one.
    void btnCheck(const std::shared_ptr<platform::Button>& sender);
    void Alipay();
    void httpService();
    void QMBgoToPay();
    // Pays the order from the wallet balance (PayMethod "3").
    void PayProcess();
    // Observer of PKFreshPaySuccessNotification: returns to the home screen
    // when the success answers this screen's own hand-over.
    void back(const platform::Notification& notification);

    // The row of the selected method, -1 before the rows are built.
    int selectedRow() const;
    // "1", "2" or "3" for the selected row.
    std::string payMethod() const;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Button>& selectBtn() const { return selectBtn_; }
    const std::vector<std::string>& arrImage() const { return arrImage_; }
    const std::vector<std::string>& arrStyle() const { return arrStyle_; }
    const std::vector<std::string>& arrPrompt() const { return arrPrompt_; }

    std::string typeName() const override { return "KMGoToPayVC"; }

private:
    friend class KMGoToPayTableSource;

    void setupTable();
    void setupPayButton();
    void observePaySuccess();

    platform::Money allPrice_;
    std::string orderNo_;
    std::optional<std::string> CategoryID_;
    int flag_ = 0;
    // The number of this screen's latest hand-over to a payment app, 0
    // when there is none waiting.
    std::uint64_t handOver_ = 0;
    // The balance payment is out.
    bool paying_ = false;

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<KMGoToPayTableSource> source_;
    std::shared_ptr<platform::Button> selectBtn_;
    std::shared_ptr<platform::Button> payButton_;
    std::vector<std::string> arrImage_;
    std::vector<std::string> arrStyle_;
    std::vector<std::string> arrPrompt_;
    std::shared_ptr<void> observer_;
};
