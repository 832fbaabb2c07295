/*
 * Shows a grouped table with three rows (bank, card number, holder name) and a save button in the
 * footer. The three text fields are made once and reused each time a cell is rebuilt. Selecting
 * the bank row opens a chooser whose pick fills the bank field. The card field accepts only digits
 * and is cleared when editing ends unless it passes the length and Luhn checks. Saving requires
 * all three fields, then posts them with the account's user ID to kBindHandler and pops the screen
 * when the server answers code 1.
 */
#include "payment/JTBankCardManageVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKKeyboardBar.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "payment/WalletAmounts.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {
constexpr Color kBankCardManageTitleGrey { 0.2, 0.2, 0.2, 1 };
constexpr const char* kWrongCardText = "请输入正确的银行卡号";
}

void JTBankCardManageVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("银行卡绑定");
    tableView_ = std::make_shared<TableView>(Screen::mainBounds(), TableViewStyle::Grouped);
    auto screen = sharedSelf(this);
    // The table holds the screen only weakly, so the subview it lives in does not keep the screen
    // alive.
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(screen));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(screen));
    view()->addSubview(tableView_);
    // The order must match cellForRow: row 0 gets the bank field, row 1 the card field, and any
    // later row the name field.
    arrTitle_ = { "银行名称", "银行卡号", "姓名" };
    // Called only to fill menuType_ ahead of the first chooser; the returned list is not needed
    // here.
    menuType();
}

const std::vector<std::string>& JTBankCardManageVC::menuType()
{
    // Built on the first call and kept, so the indexes the chooser reports always line up with the
    // same list.
    if (menuType_.empty())
        menuType_ = { "中国工商银行", "中国农业银行", "中国银行", "中国建设银行" };
    return menuType_;
}

namespace {
std::shared_ptr<TextField> makeField(const char* placeholder)
{
    auto field = std::make_shared<TextField>();
    field->setPlaceholder(placeholder);
    field->setTextAlignment(TextAlignment::Right);
    field->setFont(Font::system(14));
    field->setReturnKeyType(ReturnKeyType::Done);
    return field;
}
}

std::shared_ptr<TextField> JTBankCardManageVC::textBankName()
{
    // Made on first use and then kept, so every rebuilt cell gets this same field and the chosen
    // bank survives table reloads.
    if (!textBankName_) {
        textBankName_ = makeField("请选择银行");
        // Filled from the menu only; a touch goes to the row beneath.
        textBankName_->setUserInteractionEnabled(false);
        textBankName_->setDelegate(std::weak_ptr<TextFieldDelegate>(sharedSelf(this)));
    }
    return textBankName_;
}

std::shared_ptr<TextField> JTBankCardManageVC::textBankNo()
{
    if (!textBankNo_) {
        textBankNo_ = makeField("请输入银行卡号");
        textBankNo_->setKeyboardType(KeyboardType::NumberPad);
        textBankNo_->setDelegate(std::weak_ptr<TextFieldDelegate>(sharedSelf(this)));
        // The keyboard bar is made together with the card field, so accessoryView_ stays null
        // until textBankNo() is first called.
        accessoryView_ = PKKeyboardBar::make(*this, kThemeColor, &JTBankCardManageVC::GoCancel, &JTBankCardManageVC::GoFinish);
        textBankNo_->setInputAccessoryView(accessoryView_);
    }
    return textBankNo_;
}

std::shared_ptr<TextField> JTBankCardManageVC::textUserName()
{
    if (!textUserName_) {
        textUserName_ = makeField("请输入姓名");
        textUserName_->setKeyboardType(KeyboardType::EmailAddress);
        textUserName_->setDelegate(std::weak_ptr<TextFieldDelegate>(sharedSelf(this)));
    }
    return textUserName_;
}

void JTBankCardManageVC::GoCancel()
{
    // Cancel discards the typed number before closing the keyboard; Finish only closes it.
    textBankNo()->setText({});
    textBankNo()->resignFirstResponder();
}

void JTBankCardManageVC::GoFinish()
{
    textBankNo()->resignFirstResponder();
}

bool JTBankCardManageVC::checkCardNo(const std::string& cardNo)
{
    // Luhn sum from the rightmost digit (position 1): digits at even positions are doubled, and 9
    // is subtracted when the double exceeds 9. For "79927398713" the odd positions add
    // 3+7+9+7+9+7=42 and the doubled ones 2+7+6+4+9=28, giving 70, which passes. An empty string
    // sums to 0 and passes, so callers must test the length.
    int sum = 0;
    int position = 1;
    for (auto it = cardNo.rbegin(); it != cardNo.rend(); ++it, ++position) {
        int digit = (*it >= '0' && *it <= '9') ? *it - '0' : 0;
        if (position % 2 == 0) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

std::shared_ptr<TableViewCell> JTBankCardManageVC::cellForRow(TableView&, IndexPath indexPath)
{
    // A fresh cell on every call with no reuse; the kept text fields are added into it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    auto index = static_cast<std::size_t>(indexPath.row);
    // A row past the three titles gets a bare cell.
    if (index >= arrTitle_.size())
        return cell;
    double width = Screen::mainBounds().width();
    auto title = std::make_shared<Label>(Rect { 10, 10, 70, 20 });
    title->setText(arrTitle_[index]);
    title->setFont(Font::system(14));
    title->setTextColor(kBankCardManageTitleGrey);
    cell->contentView()->addSubview(title);

    std::shared_ptr<TextField> field;
    double margin = 30;
    if (index == 0) {
        field = textBankName();
        // The bank row leaves 10 more points for the disclosure arrow: on a 375-wide screen its
        // field is 375-80-40=255 wide, while the others are 265.
        margin = 40;
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        field = index == 1 ? textBankNo() : textUserName();
        // Only the bank row highlights on tap, since didSelectRow acts on row 0 alone.
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    field->setFrame(Rect { 90, 5, width - 80 - margin, 30 });
    cell->contentView()->addSubview(field);
    return cell;
}

std::shared_ptr<View> JTBankCardManageVC::viewForFooter(TableView&, int)
{
    double width = Screen::mainBounds().width();
    auto footer = std::make_shared<View>(Rect { 0, 0, width, 60 });
    // The footer, and with it the save button, is built anew each time the table asks for it.
    auto save = std::make_shared<Button>(Rect { 10, 10, width - 20, 40 });
    save->setBackgroundColor(kThemeColor);
    save->setCornerRadius(5);
    save->setClipsToBounds(true);
    save->setTitle("保 存");
    save->setTitleColor(Color::white());
    save->setTitleColor(Color { 0.5, 0.5, 0.5, 1 }, ControlState::Highlighted);
    save->titleLabel()->setFont(Font::system(14));
    save->addTarget(ControlEvent::TouchUpInside, *this, &JTBankCardManageVC::btnSubmitClick);
    footer->addSubview(save);
    return footer;
}

void JTBankCardManageVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    // Editing ends first, so a pending card-number check runs before the chooser appears.
    view()->endEditing(true);
    tableView.deselectRow(indexPath, true);
    if (indexPath.row != 0)
        return;
    // An open chooser is dismissed before a new one replaces it, so at most one is shown.
    if (chooserList_)
        chooserList_->dismissChooserList();
    // Pinned to the right edge and 120 wide: on a 375-wide view its x is 255.
    chooserList_ = std::make_shared<PKChooserView>(Rect { view()->bounds().width() - 120, 114, 120, 152 }, menuType());
    chooserList_->setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate>(sharedSelf(this)));
    chooserList_->showInView(view());
}

void JTBankCardManageVC::chooserList(PKChooserView& chooser, int index)
{
    // Every pick dismisses the chooser, but an index outside the menu leaves the bank field
    // unchanged.
    chooser.dismissChooserList();
    if (index >= 0 && static_cast<std::size_t>(index) < menuType().size())
        textBankName()->setText(menuType()[static_cast<std::size_t>(index)]);
}

void JTBankCardManageVC::didEndEditing(TextField& field)
{
    // Only the card field is checked; the bank and name fields end editing with no test.
    if (&field != textBankNo_.get())
        return;
    auto length = field.text().size();
    // The number must be 16 or 19 characters long with a passing Luhn sum; anything else shows the
    // error and empties the field.
    if ((length == 16 || length == 19) && checkCardNo(field.text()))
        return;
    HUD::showError(kWrongCardText);
    field.setText({});
}

bool JTBankCardManageVC::shouldReturn(TextField& field)
{
    // Return closes the keyboard for whichever field has it.
    field.resignFirstResponder();
    return true;
}

bool JTBankCardManageVC::shouldChangeCharacters(TextField& field, TextRange, const std::string& replacement)
{
    // A card number is digits; the Luhn test would read anything else as 0.
    return &field != textBankNo_.get() || wallet_amounts::isDigits(replacement);
}

void JTBankCardManageVC::btnSubmitClick()
{
    // Editing ends first, so the card check runs and may clear a bad number before the emptiness
    // tests see it.
    view()->endEditing(true);
    const char* missing = nullptr;
    // Checked in row order, and only the first missing field is reported.
    if (textBankName()->text().empty())
        missing = "请选择银行";
    else if (textBankNo()->text().empty())
        missing = "请输入银行卡号";
    else if (textUserName()->text().empty())
        missing = "请输入姓名";
    if (missing) {
        HUD::showError(missing);
        return;
    }
    // With no signed-in account, the user ID is sent empty rather than the request being stopped.
    auto account = KLAccountTool::GetAccount();
    // The captured shared pointer keeps the screen alive until the reply arrives, so it can still
    // pop itself.
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kBindHandler,
        Params {
            { "UserID", account ? account->UserID.str() : std::string() },
            { "BankName", textBankName()->text() },
            { "CardNo", textBankNo()->text() },
            { "RealName", textUserName()->text() },
        },
        [screen](const Json& result, int code) {
            // Any code other than 1 is a refusal; its text comes from the reply, with a fixed
            // fallback.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, "绑定银行卡失败"));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            // Pops only if the screen is still on a navigation stack.
            if (auto stack = screen->navigationController())
                stack->popViewController(true);
        },
        [](const HttpError&) { HUD::showError("绑定银行卡失败"); });
}
