#pragma once
// "提现申请": asks the operator to pay part of the wallet out to the bound
// bank card. The card is loaded once, when the view loads; until it is in,
// the form has no rows. The amount must be above 0 and may not exceed 600
// yuan (checked when its editing ends and on "提 交") nor the stored balance
// (checked on "提 交"). An accepted request lowers the stored balance at
// once, exactly to the fen.

#include "base/PKViewController.h"
#include "payment/JTGetBankCardModel.h"
#include "platform/foundation/Money.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

class JTWithDrawApplyVC : public PKViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate {
public:
    static constexpr const char* kBankAccountHandler = "GetBankAccount.ashx";
    static constexpr const char* kWithDrawHandler = "WithDrawApply.ashx";
    static constexpr const char* kHintText = "提示:绑定的银行卡只有审核通过后才会在我的钱包里生成提现记录";
    static constexpr platform::Money kMaxAmount = platform::Money::fromYuan(600);

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    // Empty until the card is in, then the limit text, bank, number, holder.
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    // The card the request names; null until loaded.
    const std::shared_ptr<JTGetBankCardModel>& card() const { return card_; }
    std::shared_ptr<platform::TextField> textMoney();
    const std::shared_ptr<platform::View>& AccessoryView() const { return accessoryView_; }

    void btnSubmitClick();
    // The keyboard bar: "取消" empties the amount, "完成" ends its editing.
    void GoCancel();
    void GoFinish();

    int numberOfRows(platform::TableView&, int) override { return static_cast<int>(dataSource_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& tableView, platform::IndexPath indexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 40; }
    double heightForHeader(platform::TableView&, int) override { return 10; }
    double heightForFooter(platform::TableView&, int) override { return 0.01; }

    void didEndEditing(platform::TextField& field) override;
    bool shouldReturn(platform::TextField& field) override;
    bool shouldChangeCharacters(platform::TextField& field, platform::TextRange range, const std::string& replacement) override;

    std::string typeName() const override { return "JTWithDrawApplyVC"; }

private:
    void loadCard();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> arrTitle_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<JTGetBankCardModel> card_;
    std::shared_ptr<platform::TextField> textMoney_;
    std::shared_ptr<platform::View> accessoryView_;
    // WithDrawApply.ashx is out.
    bool submitting_ = false;
    std::shared_ptr<platform::View> bar_;
};
