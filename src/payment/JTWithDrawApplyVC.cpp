/*
 * Builds the withdrawal form: a fixed, non-scrolling table of titled rows, a hint under it and a
 * bottom bar holding "提 交". loadCard fetches the bound card and fills dataSource_ and card_. With
 * no card it sets noCard_ and offers the card screen, and bindingCard_ makes viewWillAppear fetch
 * the card again on return. textMoney makes the amount field once and cellForRow places it in row
 * 0. Typing is kept to digits and the cap is enforced when editing ends. btnSubmitClick checks
 * cap, amount, balance and card, sends the request, and on success lowers the stored balance and
 * pops.
 */
#include "payment/JTWithDrawApplyVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKKeyboardBar.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "payment/JTBankCardManageVC.h"
#include "payment/WalletAmounts.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"


using namespace platform;

namespace {
constexpr Color kWithDrawApplyTitleGrey { 0.2, 0.2, 0.2, 1 };
constexpr Color kSystemGrey { 0.5, 0.5, 0.5, 1 };
constexpr Color kAmountColor { 0.925, 0.09, 0.153, 1 };
constexpr const char* kCapText = "金额不能高于600元";
constexpr const char* kNoAmountText = "请输入现金";

// Whether the typed amount is past the cap. The field takes digits only, so
// a text too long to be read as an amount is far past it as well.
bool exceedsCap(const std::string& text)
{
    // An unreadable text counts as over the cap only when it is non-empty digits. For example
    // "700" parses and 700 > 600 gives true, and "" gives false.
    auto amount = Money::parse(text);
    if (amount)
        return *amount > JTWithDrawApplyVC::kMaxAmount;
    return !text.empty() && wallet_amounts::isDigits(text);
}
}

void JTWithDrawApplyVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("提现申请");
    auto bounds = Screen::mainBounds();
    double width = bounds.width();

    // The table is a fixed 234 points tall; the hint below is placed 5 points under its bottom
    // edge through maxY.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, width, 234 }, TableViewStyle::Grouped);
    tableView_->setScrollEnabled(false);
    auto screen = sharedSelf(this);
    // Data source and delegate are weak pointers to this screen, so the table does not own it.
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(screen));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(screen));
    view()->addSubview(tableView_);

    auto hint = std::make_shared<Label>(Rect { 10, tableView_->maxY() + 5, width - 20, 40 });
    hint->setNumberOfLines(0);
    hint->setFont(Font::system(12));
    hint->setTextColor(kSystemGrey);
    hint->setText(kHintText);
    view()->addSubview(hint);

    // Titles follow the order loadCard uses for dataSource_. A row is drawn only for indexes both
    // vectors have.
    arrTitle_ = { "提现金额", "银行名称", "银行卡号", "姓名" };
    loadCard();

    // The bar takes the bottom 60 points of the screen bounds, below the table and the hint.
    auto bar = std::make_shared<View>(Rect { 0, bounds.height() - 60, width, 60 });
    bar_ = bar;
    auto submit = std::make_shared<Button>(Rect { 10, 10, width - 20, 40 });
    submit->setBackgroundColor(kThemeColor);
    submit->setCornerRadius(5);
    submit->setClipsToBounds(true);
    submit->setTitle("提 交");
    submit->setTitleColor(Color::white());
    submit->setTitleColor(Color { 0.5, 0.5, 0.5, 1 }, ControlState::Highlighted);
    submit->titleLabel()->setFont(Font::system(14));
    submit->addTarget(ControlEvent::TouchUpInside, *this, &JTWithDrawApplyVC::btnSubmitClick);
    bar->addSubview(submit);
    view()->addSubview(bar);
}

void JTWithDrawApplyVC::loadCard()
{
    auto account = KLAccountTool::GetAccount();
    auto screen = sharedSelf(this);
    // With no stored account the request carries an empty UserID.
    PKRequestTool::requestWithURL(
        kBankAccountHandler, Params { { "UserID", account ? account->UserID.str() : std::string() } }, ModelClass<JTGetBankCardModel>(),
        [screen](RecordList<JTGetBankCardModel> cards, int code) {
            // Without a card there is nothing to pay out to: the form keeps
            // no rows, so no request can name an empty card.
            if (code != 1)
                return;
            // A null first entry is treated the same as no card at all.
            if (cards.empty() || !cards.front()) {
                screen->noCard_ = true;
                screen->askToBindCard();
                return;
            }
            screen->noCard_ = false;
            auto card = cards.front();
            auto stored = KLAccountTool::GetAccount();
            // What may be paid out: the cap, or the balance below it.
            Money balance = stored ? Money::parseOrZero(stored->UserWalletMoney.str()) : Money();
            // For example a balance of 250.5 gives a limit of 250.5, and a balance of 800 gives
            // 600.
            Money limit = balance < kMaxAmount ? balance : kMaxAmount;
            // card_ is set before the rows appear, so a submit always names the card whose rows
            // are shown.
            screen->card_ = card;
            screen->dataSource_ = {
                "不能超过" + limit.format() + "元",
                card->BankAccountCompany.str(),
                card->BankAccountNo.str(),
                card->BankAccountUserName.str(),
            };
            // numberOfRows follows dataSource_.size(), so this reload is what makes the four rows
            // appear.
            screen->tableView_->reloadData();
        },
        [](const HttpError&) { HUD::showError("获取绑定银行卡信息失败"); });
}

void JTWithDrawApplyVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    // Back from the card screen: the form can be filled now. (Closing the
    // alert brings the form into view too; that asks nothing again.)
    if (bindingCard_) {
        bindingCard_ = false;
        loadCard();
    }
}

void JTWithDrawApplyVC::askToBindCard()
{
    auto alert = AlertController::create("提示", kNoCardText, AlertControllerStyle::Alert);
    alert->addAction({ "取消", AlertActionStyle::Cancel, {} });
    // The action holds only a weak pointer. If the screen is gone when it is tapped, nothing
    // happens.
    std::weak_ptr<JTWithDrawApplyVC> weak = sharedSelf(this);
    alert->addAction({ kBindCardText, AlertActionStyle::Default, [weak] {
                          auto screen = weak.lock();
                          if (!screen)
                              return;
                          // Set before the push, so the viewWillAppear on return knows to reload
                          // the card.
                          screen->bindingCard_ = true;
                          if (auto stack = screen->navigationController())
                              stack->pushViewController(std::make_shared<JTBankCardManageVC>(Image::named("login_09")), true);
                      } });
    presentViewController(alert, true);
}

std::shared_ptr<TextField> JTWithDrawApplyVC::textMoney()
{
    // The field is made once and reused. Each reload adds this same field to the new row-0 cell,
    // and the keyboard bar is wired to GoCancel and GoFinish here.
    if (!textMoney_) {
        textMoney_ = std::make_shared<TextField>();
        textMoney_->setPlaceholder("请输入金额");
        textMoney_->setTextAlignment(TextAlignment::Right);
        textMoney_->setTextColor(kAmountColor);
        textMoney_->setFont(Font::system(14));
        textMoney_->setKeyboardType(KeyboardType::NumberPad);
        textMoney_->setReturnKeyType(ReturnKeyType::Done);
        textMoney_->setDelegate(std::weak_ptr<TextFieldDelegate>(sharedSelf(this)));
        accessoryView_ = PKKeyboardBar::make(*this, kAmountColor, &JTWithDrawApplyVC::GoCancel, &JTWithDrawApplyVC::GoFinish);
        textMoney_->setInputAccessoryView(accessoryView_);
    }
    return textMoney_;
}

void JTWithDrawApplyVC::GoCancel()
{
    // Empties the amount before editing ends; an empty text never trips the cap check in
    // didEndEditing.
    textMoney()->setText({});
    textMoney()->resignFirstResponder();
}

void JTWithDrawApplyVC::GoFinish()
{
    textMoney()->resignFirstResponder();
}

std::shared_ptr<TableViewCell> JTWithDrawApplyVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Rows past either vector get a blank cell.
    auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= dataSource_.size() || index >= arrTitle_.size())
        return cell;
    double width = Screen::mainBounds().width();

    auto title = std::make_shared<Label>(Rect { 10, 10, 70, 20 });
    title->setText(arrTitle_[index]);
    title->setFont(Font::system(14));
    title->setTextColor(kWithDrawApplyTitleGrey);
    cell->contentView()->addSubview(title);

    // Row 0, the limit text, uses the smaller grey font; the card rows use 14-point dark text.
    Font font = Font::system(index == 0 ? 12 : 14);
    // The value label is as wide as its text and ends 10 points from the right edge.
    double w = PKExtension::sizeWithFont(dataSource_[index], font, Size { 0, 20 }).width;
    auto value = std::make_shared<Label>(Rect { width - 10 - w, 10, w, 20 });
    value->setText(dataSource_[index]);
    value->setFont(font);
    value->setTextColor(index == 0 ? kSystemGrey : kWithDrawApplyTitleGrey);
    value->setTextAlignment(TextAlignment::Right);
    cell->contentView()->addSubview(value);

    if (index == 0) {
        auto field = textMoney();
        // The field stops 10 points short of the value label. For example, width 375 and w 100
        // give a field from 90 to 255, with the value starting at 265.
        field->setFrame(Rect { 90, 5, width - w - 110, 30 });
        cell->contentView()->addSubview(field);
    }
    return cell;
}

// The cap holds whenever the amount is finished with.
void JTWithDrawApplyVC::didEndEditing(TextField& field)
{
    // Only the amount field is checked.
    if (&field != textMoney_.get())
        return;
    if (exceedsCap(field.text())) {
        HUD::showError(kCapText);
        // An amount over the cap is cleared, not trimmed.
        field.setText({});
    }
}

bool JTWithDrawApplyVC::shouldReturn(TextField& field)
{
    // The return key just ends editing, for any field.
    field.resignFirstResponder();
    return true;
}

bool JTWithDrawApplyVC::shouldChangeCharacters(TextField& field, TextRange, const std::string& replacement)
{
    // The amount is whole yuan typed on a digit pad; anything else would
    // reach the server as typed.
    return &field != textMoney_.get() || wallet_amounts::isDigits(replacement);
}

void JTWithDrawApplyVC::btnSubmitClick()
{
    // A second tap while the application is out would pay out twice.
    if (submitting_.isOut())
        return;
    // A user with no card is asked again to bind one instead of sending.
    if (noCard_) {
        askToBindCard();
        return;
    }
    // The cap holds for an amount still being typed too: it is checked
    // here before the editing ends, so nothing over it is ever sent.
    auto field = textMoney_;
    // field is null when row 0 was never built. Then the amount below is empty and kNoAmountText
    // is shown.
    if (field && exceedsCap(field->text())) {
        field->setText({});
        field->resignFirstResponder();
        HUD::showError(kCapText);
        return;
    }
    if (field)
        field->resignFirstResponder();
    // Nothing, 0 or a text that is no amount asks for nothing to be paid out.
    auto amount = field ? Money::parse(field->text()) : std::nullopt;
    // For example "0" parses but is not positive, so it is refused.
    if (!amount || !amount->isPositive()) {
        HUD::showError(kNoAmountText);
        return;
    }
    auto account = KLAccountTool::GetAccount();
    Money balance = account ? Money::parseOrZero(account->UserWalletMoney.str()) : Money();
    // For example a stored balance of 50 and an amount of 80 are refused here.
    if (*amount > balance) {
        HUD::showError("提现不能超出余额");
        return;
    }
    // Without a loaded card nothing is sent and nothing is shown.
    if (!card_)
        return;
    // The server gets the typed digits as they are. paidOut keeps the parsed amount for the
    // balance update.
    std::string money = field->text();
    Money paidOut = *amount;
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kWithDrawHandler,
        Params {
            { "UserID", account ? account->UserID.str() : std::string() },
            { "BankName", card_->BankAccountCompany.str() },
            { "CardNo", card_->BankAccountNo.str() },
            { "Money", money },
            { "RealName", card_->BankAccountUserName.str() },
        },
        submitting_.ending([screen, paidOut](const Json& result, int code) {
            // On a refusal the reply's own text is shown when it has one, else "提现申请失败"; the
            // stored balance stays unchanged.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, "提现申请失败"));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            // The amount sent, not the field now: the user may have typed
            // on while the request was out.
            if (auto stored = KLAccountTool::GetAccount()) {
                // For example a stored 250.5 minus a paid-out 100 is saved as 150.5.
                auto left = Money::parseOrZero(stored->UserWalletMoney.str()) - paidOut;
                stored->UserWalletMoney = left.format();
                KLAccountTool::SaveAccount(stored);
            }
            // On success the form closes back to the screen that opened it.
            if (auto stack = screen->navigationController())
                stack->popViewController(true);
        }),
        submitting_.ending([](const HttpError&) { HUD::showError("提现申请失败"); }));
}
