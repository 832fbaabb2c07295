/*
 * Lays out a fixed three-row table whose cells carry password fields as accessory views, with a
 * save button below it. The getters make the fields and the button on first use and keep them in
 * members, so the table can rebuild cells without losing typed text. Saving checks the fields
 * locally, then posts the user ID with the old and new passwords. The reply's code decides between
 * showing the server's refusal text and closing the screen.
 */
#include "account/JTChangePwdVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKRequestTool.h"
#include "base/PKStatusHUD.h"
#include "base/PKTheme.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr Color kChangePwdTitleColor = Color::rgb(67, 67, 67);
constexpr Color kChangePwdFieldColor = Color::rgb(86, 86, 86);

struct Row {
    const char* title;
    const char* placeholder;
};
// Rows are in table order, and each placeholder also serves as the message when that field is left
// empty.
constexpr Row kRows[] = {
    { "原密码", "请输入原密码" },
    { "新密码", "请输入新密码" },
    { "再输一遍", "请再次输入新密码" },
};

}

void JTChangePwdVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    // The table sits at a fixed y of 70, so no automatic inset is added above it.
    setAutomaticallyAdjustsScrollViewInsets(false);

    double width = Screen::mainBounds().width();
    // The height of 150 fits three rows of kRowHeight 50, so scrolling is turned off.
    tableView_ = std::make_shared<TableView>(Rect { 0, 70, width, 150 }, TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf(this)));
    tableView_->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this)));
    view()->addSubview(tableView_);

    // Placed 30 below the table: a table maxY of 220 gives a button top of 250.
    apply()->setFrame({ 10, tableView_->maxY() + 30, width - 20, 40 });
    view()->addSubview(apply());
}

std::shared_ptr<TableViewCell> JTChangePwdVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Rows outside the three get a blank cell rather than indexing past kRows.
    if (indexPath.row < 0 || indexPath.row >= 3)
        return cell;
    cell->textLabel()->setText(kRows[indexPath.row].title);
    cell->textLabel()->setTextColor(kChangePwdTitleColor);
    cell->textLabel()->setFont(Font::system(14));
    const std::shared_ptr<TextField>* fields[] = { &oldPwd(), &newpwd(), &againPwd() };
    // The same field object is attached each time the row is built, so its text survives reloads.
    cell->setAccessoryView(*fields[indexPath.row]);
    return cell;
}

std::shared_ptr<TextField> JTChangePwdVC::makeField(const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(Rect { 0, 0, 150, 30 });
    field->setSecureTextEntry(true);
    field->setFont(Font::system(14));
    field->setTintColor(kChangePwdFieldColor);
    field->setTextAlignment(TextAlignment::Right);
    field->setAttributedPlaceholder(AttributedString(placeholder, Font::system(13), kChangePwdFieldColor));
    return field;
}

const std::shared_ptr<TextField>& JTChangePwdVC::oldPwd()
{
    if (!oldPwd_)
        oldPwd_ = makeField(kRows[0].placeholder);
    return oldPwd_;
}

const std::shared_ptr<TextField>& JTChangePwdVC::newpwd()
{
    if (!newpwd_)
        newpwd_ = makeField(kRows[1].placeholder);
    return newpwd_;
}

const std::shared_ptr<TextField>& JTChangePwdVC::againPwd()
{
    if (!againPwd_)
        againPwd_ = makeField(kRows[2].placeholder);
    return againPwd_;
}

const std::shared_ptr<Button>& JTChangePwdVC::apply()
{
    if (apply_)
        return apply_;
    apply_ = std::make_shared<Button>();
    apply_->setBackgroundColor(kThemeColor);
    apply_->setCornerRadius(3);
    apply_->setClipsToBounds(true);
    apply_->setTitle("保 存", ControlState::Normal);
    apply_->setTitleColor(Color::white(), ControlState::Normal);
    apply_->titleLabel()->setFont(Font::system(15));
    apply_->addTarget(ControlEvent::TouchUpInside, *this, &JTChangePwdVC::save);
    return apply_;
}

// The new password may equal the old one; further rules are the server's.
void JTChangePwdVC::save()
{
    const auto& oldText = oldPwd()->text();
    const auto& newText = newpwd()->text();
    const auto& againText = againPwd()->text();
    const char* failure = nullptr;
    // Checks run in row order and the first failing one wins. For example, with the old password
    // filled and the new one empty, the message is "请输入新密码"; with all three filled but the last
    // two different, it is the mismatch text.
    if (oldText.empty())
        failure = kRows[0].placeholder;
    else if (newText.empty())
        failure = kRows[1].placeholder;
    else if (againText.empty())
        failure = kRows[2].placeholder;
    else if (againText != newText)
        failure = kMismatchText;
    if (failure) {
        PKStatusHUD::showStatus(failure);
        return;
    }

    // The user centre opens this screen only for a stored account; without
    // one there is no user to change, and a request without UserID would
    // only be refused.
    auto account = KLAccountTool::GetAccount();
    if (!account) {
        HUD::showError(kFailureText);
        return;
    }
    // Shown with a black mask while the request is out.
    HUD::showProgress(kProgressText, HUDMaskType::Black);
    Params params { { "UserID", account->UserID.str() }, { "OriginalPassword", oldText }, { "Password", newText } };
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kHandler, params, [screen](const Json& result, int code) { screen->saveDidFinish(PKReplyText::refusalText(result, kFailureText), code); },
        [](const HttpError&) { HUD::showError(kFailureText); });
}

// A refusal shows the server's reason; one without a reason still says the
// save failed rather than showing an empty message.
void JTChangePwdVC::saveDidFinish(const std::string& result, int code)
{
    // Only code 1 counts as a changed password.
    if (code != 1) {
        HUD::showError(result.empty() ? kFailureText : result);
        return;
    }
    HUD::showSuccess(kSuccessText);
    auto stack = navigationController();
    // Pops only when this screen is still on top of its stack.
    if (stack && stack->topViewController().get() == this)
        stack->popViewController(true);
}
