/*
 * Builds the nickname screen: a white strip holding the text field, and a full-width save button
 * below it. Saving reads the field and posts the nickname with the stored user's ID. On a good
 * reply it stores the returned user record and pops the screen. The request callback holds a
 * shared reference to the screen, so the screen stays alive until the reply arrives.
 */
#include "account/JTChangeNickNameVC.h"

#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "platform/ui/Font.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

constexpr double kChangeNickNameFontSize = 14;

}

void JTChangeNickNameVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupField();
    setupSaveButton();
}

void JTChangeNickNameVC::setupField()
{
    auto strip = std::make_shared<View>(Rect { 0, 84, view()->width(), 50 });
    strip->setBackgroundColor(Color::white());
    view()->addSubview(strip);

    textName_ = std::make_shared<TextField>(Rect { 20, 10, view()->width() - 40, 30 });
    textName_->setPlaceholder("请填写昵称");
    textName_->setFont(Font::system(kChangeNickNameFontSize));
    textName_->setKeyboardType(KeyboardType::EmailAddress);
    textName_->setReturnKeyType(ReturnKeyType::Done);
    textName_->setDelegate(sharedSelf(this));
    // An account without a nickname leaves the field empty, so the placeholder shows.
    if (auto account = KLAccountTool::GetAccount(); account && account->UserNickName.hasValue())
        textName_->setText(account->UserNickName.str());
    strip->addSubview(textName_);
}

void JTChangeNickNameVC::setupSaveButton()
{
    saveButton_ = std::make_shared<Button>();
    // The top is the strip's 84, plus its height of 50, plus a 40 gap, which gives 174.
    saveButton_->setFrame({ 10, 84 + 50 + 40, view()->width() - 20, 40 });
    saveButton_->setCornerRadius(3);
    saveButton_->setBackgroundColor(kThemeColor);
    saveButton_->setTitle("保 存");
    saveButton_->titleLabel()->setFont(Font::system(kChangeNickNameFontSize));
    saveButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTChangeNickNameVC::gotoSaveName);
    view()->addSubview(saveButton_);
}

bool JTChangeNickNameVC::shouldReturn(TextField& field)
{
    // Closes the keyboard when Done is pressed.
    if (field.isFirstResponder())
        field.resignFirstResponder();
    return true;
}

// Only an empty text is refused; blanks are a nickname like any other.
void JTChangeNickNameVC::gotoSaveName()
{
    const auto& name = textName_->text();
    if (name.empty()) {
        HUD::showError(kEmptyText);
        return;
    }
    Params param { { "NickName", name } };
    // Without a stored account, the request goes out with the nickname alone.
    if (auto account = KLAccountTool::GetAccount())
        param["UserID"] = account->UserID.str();
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kUpdateHandler, param, ModelClass<JTUserModel>(),
        [screen](RecordList<JTUserModel> users, int code) { screen->saveDidFinish(users, code); },
        [](const HttpError&) { HUD::showError(kFailureText); });
}

// A success without a record of this user would sign the user out, or in
// as somebody else; it is a failure.
void JTChangeNickNameVC::saveDidFinish(const RecordList<JTUserModel>& users, int code)
{
    // Only code 1 counts as success, and the first record must exist and pass the stored-user
    // check before it replaces the account.
    if (code != 1 || users.empty() || !users.front() || !KLAccountTool::isFreshRecordOfStoredUser(*users.front())) {
        HUD::showError(kFailureText);
        return;
    }
    KLAccountTool::SaveAccount(users.front());
    auto stack = navigationController();
    // Pops only while this screen is on top, so a screen pushed over it in the meantime is not
    // closed instead.
    if (stack && stack->topViewController().get() == this)
        stack->popViewController(true);
}
