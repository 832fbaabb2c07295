/*
 * Builds the profile screen. viewDidLoad makes a fixed, non-scrolling grouped table and the
 * sign-out button under it, and every cell is made anew from the stored account each time the
 * table reloads. A tap on the avatar row or a long press on the picture opens PKPhotoSheet. The
 * picked image goes to avatarPicked, which refreshes infoParam's nickname and image code and hands
 * the image to updateInfo for the upload. Only a reply carrying a record of the stored user is
 * saved as the account, and the table then reloads to show it.
 */
#include "account/JTUserInfoVC.h"

#include "account/JTChangeNickNameVC.h"
#include "base/PKAppRoot.h"
#include "base/KLAccountTool.h"
#include "base/PKExtension.h"
#include "base/PKNetImageView.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr double kUserInfoFontSize = 14;
constexpr Color kPressedTitleColor { 1, 1, 1, 0.529 };

std::shared_ptr<Label> makeLabel(Rect frame, const std::string& text, TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(kUserInfoFontSize));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

}

void JTUserInfoVC::viewDidLoad()
{
    // setupTable must run before setupExitButton, because the button is placed from
    // tableView_->maxY(). With the table at y 10 and 294 high, the button's top is 10 + 294 + 30 =
    // 334.
    PKViewController::viewDidLoad();
    setupTable();
    setupExitButton();
}

void JTUserInfoVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    // tableView_ exists only after viewDidLoad, so the guard keeps a reload from running on null.
    // The reload makes every row read the stored account again, so a nickname saved on
    // JTChangeNickNameVC shows on return.
    if (tableView_)
        tableView_->reloadData();
}

void JTUserInfoVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(Rect { 0, 10, view()->width(), kTableHeight }, TableViewStyle::Grouped);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

void JTUserInfoVC::setupExitButton()
{
    exitButton_ = std::make_shared<Button>();
    exitButton_->setFrame({ 10, tableView_->maxY() + 30, view()->width() - 20, 45 });
    exitButton_->setBackgroundColor(kThemeColor);
    exitButton_->setCornerRadius(5);
    exitButton_->setTitle("退出登录");
    exitButton_->titleLabel()->setFont(Font::system(kUserInfoFontSize));
    exitButton_->setTitleColor(Color::white());
    exitButton_->setTitleColor(kPressedTitleColor, ControlState::Highlighted);
    exitButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTUserInfoVC::exitLogin);
    view()->addSubview(exitButton_);
}

std::shared_ptr<ImageView> JTUserInfoVC::imgIcon()
{
    if (imgIcon_)
        return imgIcon_;
    // The picture sits 90 points from the right edge. A radius of 30, half the 60-point side,
    // together with clipping makes it round. User interaction must be on, or the long press never
    // fires.
    imgIcon_ = std::make_shared<ImageView>(Rect { view()->width() - 90, 10, 60, 60 });
    imgIcon_->setCornerRadius(30);
    imgIcon_->setClipsToBounds(true);
    imgIcon_->setUserInteractionEnabled(true);
    imgIcon_->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>(weakAction(*this, &JTUserInfoVC::iconPressed)));
    return imgIcon_;
}

void JTUserInfoVC::iconPressed(GestureRecognizer& press)
{
    // One sheet per press, not one more when the finger lifts.
    if (press.state() == GestureState::Began)
        changeTitleImage();
}

JTChangeUserInfoParam& JTUserInfoVC::infoParam()
{
    // The record is created once. With no stored account, UserID and NickName keep the record's
    // defaults. Later uploads change fields on this same record, so the ImageCode set for one
    // upload is still there for the next.
    if (!infoParam_) {
        infoParam_ = std::make_shared<JTChangeUserInfoParam>();
        if (auto account = KLAccountTool::GetAccount()) {
            infoParam_->UserID = account->UserID;
            infoParam_->NickName = account->UserNickName;
        }
    }
    return *infoParam_;
}

// MARK: - Table

double JTUserInfoVC::heightForRow(TableView&, IndexPath indexPath)
{
    return indexPath.row == 0 ? kAvatarRowHeight : kRowHeight;
}

std::shared_ptr<TableViewCell> JTUserInfoVC::cellForRow(TableView&, IndexPath indexPath)
{
    // A new cell is made on each call, so each reload rebuilds the row from the current account. A
    // row past arrLeft_ gets a blank cell.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
    auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= arrLeft_.size())
        return cell;
    // This is the title's y offset. 30 centres a 20-point label in the 80-point avatar row (30 +
    // 20 + 30), and 12 places it near the middle of the 50-point rows.
    double left = row == 0 ? 30 : 12;
    cell->contentView()->addSubview(makeLabel({ 20, left, 80, 20 }, arrLeft_[row], TextAlignment::Left));

    auto account = KLAccountTool::GetAccount();
    double screenWidth = Screen::mainBounds().width();
    switch (row) {
    case 0:
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->contentView()->addSubview(imgIcon());
        // With no account, an empty URL is passed beside the placeholder image.
        ImageWithUrl(imgIcon(), account ? account->UserIcon.str() : std::string(), Image::named(kAvatarPlaceholder));
        break;
    case 1:
        cell->contentView()->addSubview(makeLabel({ 110, 12, screenWidth - 130, 20 }, account ? account->UserName.str() : std::string(), TextAlignment::Right));
        break;
    case 2: {
        // The level row shows the account's first level name, or nothing when there is no account
        // or no level.
        auto level = account ? account->firstLevel() : nullptr;
        cell->contentView()->addSubview(makeLabel({ 110, 12, screenWidth - 130, 20 }, level ? level->LevelName.str() : std::string(), TextAlignment::Right));
        break;
    }
    default:
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->contentView()->addSubview(makeLabel({ 110, 12, view()->width() - 140, 20 }, account ? account->UserNickName.str() : std::string(), TextAlignment::Right));
        break;
    }
    return cell;
}

void JTUserInfoVC::didSelectRow(TableView& table, IndexPath indexPath)
{
    // Rows 1 and 2 (user name and level) only deselect.
    table.deselectRow(indexPath, true);
    if (indexPath.row == 0)
        changeTitleImage();
    else if (indexPath.row == 3)
        pushChangeNickName();
}

void JTUserInfoVC::pushChangeNickName()
{
    auto next = std::make_shared<JTChangeNickNameVC>(Image::named("login_09"));
    next->setTitle("修改昵称");
    // Nothing is pushed when the screen is not in a navigation stack.
    if (auto stack = navigationController())
        stack->pushViewController(next, true);
}

// MARK: - Avatar

void JTUserInfoVC::changeTitleImage()
{
    // Cropping is offered for both album and camera, and avatarPicked receives the edited image
    // when there is one.
    PKPhotoSheet::upload(*this, { .editingForLibrary = true, .editingForCamera = true, .picture = PKPhotoSheet::Picture::EditedIfAny },
        &JTUserInfoVC::avatarPicked);
}

// The crop the user accepted; the code names the photo on the server. The
// nickname is read again now: one saved since this screen opened must not be
// sent back as the old one.
void JTUserInfoVC::avatarPicked(const std::shared_ptr<Image>& image)
{
    auto& param = infoParam();
    if (auto account = KLAccountTool::GetAccount())
        param.NickName = account->UserNickName;
    param.ImageCode = PKImageCode();
    updateInfo(image);
}

void JTUserInfoVC::updateInfo(const std::shared_ptr<Image>& image)
{
    // A null image sends nothing and shows no message.
    if (!image)
        return;
    // The callbacks hold a strong reference to the screen, so it lives until the reply. A
    // transport error shows the same failure text as a refusal.
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        kUpdateHandler, PKImages { image }, infoParam().toParams(), ModelClass<JTUserModel>(),
        [screen](RecordList<JTUserModel> users, int code) { screen->updateDidFinish(users, code); },
        [](const HttpError&) { HUD::showError(kFailureText); });
}

// A success without a record of this user would sign the user out, or in
// as somebody else; it is a failure.
void JTUserInfoVC::updateDidFinish(const RecordList<JTUserModel>& users, int code)
{
    if (code != 1 || users.empty() || !users.front() || !KLAccountTool::isFreshRecordOfStoredUser(*users.front())) {
        HUD::showError(kFailureText);
        return;
    }
    // The server's record replaces the stored account before the reload, so the avatar row then
    // reads the new UserIcon.
    KLAccountTool::SaveAccount(users.front());
    tableView_->reloadData();
    HUD::showSuccess(kSuccessText);
}

// MARK: - Log-out

void JTUserInfoVC::exitLogin()
{
    KLAccountTool::SaveAccount(nullptr);
    PKAppRoot::loginOutOfApp();
}
