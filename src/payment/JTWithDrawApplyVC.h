#pragma once
// "提现申请": asks the operator to pay part of the wallet out to the bound
// bank card. The card is loaded when the view loads; until it is in, the
// form has no rows. A user with no card bound is told so and offered the
// card screen ("去绑定"), and the card is loaded again when the form comes
// back into view. The limit row shows what may be paid out: 600 yuan, or
// the balance when that is less. The amount must be above 0 and may not
// exceed 600 yuan (checked when its editing ends and on "提 交") nor the
// stored balance (checked on "提 交"). An accepted request lowers the stored
// balance at once, exactly to the fen.

#include "base/PKRequestInFlight.h"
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
    static constexpr const char* kNoCardText = "请先绑定银行卡";
    static constexpr const char* kBindCardText = "去绑定";

    using PKViewController::PKViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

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
    // Says that a card must be bound first and offers the card screen.
    void askToBindCard();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> arrTitle_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<JTGetBankCardModel> card_;
    // The server said the user has no card bound.
    bool noCard_ = false;
    // The card screen was opened from here.
    bool bindingCard_ = false;
    std::shared_ptr<platform::TextField> textMoney_;
    std::shared_ptr<platform::View> accessoryView_;
    // WithDrawApply.ashx is out.
    PKRequestInFlight submitting_;
    std::shared_ptr<platform::View> bar_;
};
