/*
 * Builds the profile screen: a grouped table whose first section header is a picture showing the
 * avatar, nickname, level and phone number. Below it come three groups of menu rows that push
 * other screens. The table, the menu groups and the header views are each built on first access.
 * The header accessors call bgImage(), so using any one of them builds the whole header. Once the
 * header exists it is refilled from the stored account each time the screen appears, and a tap on
 * the header or the phone button opens the personal-info screen.
 */
#include "account/KMUserCenterVC.h"

#include "account/JTAboutVC.h"
#include "account/JTChangePwdVC.h"
#include "account/JTDataAdminVC.h"
#include "account/JTUserInfoVC.h"
#include "base/KLAccountTool.h"
#include "base/PKNetImageView.h"
#include "payment/JTMyOrderVC.h"
#include "payment/JTWalletVC.h"
#include "vehicles/JTMyCarVC.h"
#include "platform/foundation/Image.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr Color kUserCenterRowTextColor = Color::rgb(61, 61, 61);
constexpr Color kHeaderBackground = Color::rgb(230, 230, 230);
constexpr double kAvatarSize = 60;
constexpr double kAvatarX = 25;
constexpr double kLineWidth = 150;
constexpr double kLineHeight = 20;
constexpr double kHeaderGap = 10;
constexpr const char* kAvatarPlaceholder = "user_02";

// Shared style for the name and level lines: 13-point white text over the header picture.
std::shared_ptr<Label> makeHeaderLabel(Rect frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(13));
    label->setTextColor(Color::white());
    return label;
}

}

void KMUserCenterVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("个人中心");
    // tableview() builds the table on its first call, sized to the view's bounds at that moment.
    view()->addSubview(tableview());
}

void KMUserCenterVC::viewWillAppear(bool animated)
{
    PKViewController::viewWillAppear(animated);
    // Re-reads the stored account on every appearance.
    upDateUserInfo();
}

const std::shared_ptr<TableView>& KMUserCenterVC::tableview()
{
    if (!tableview_) {
        tableview_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
        tableview_->setShowsVerticalScrollIndicator(false);
        tableview_->setDataSource(sharedSelf(this));
        tableview_->setDelegate(sharedSelf(this));
    }
    return tableview_;
}

const std::vector<std::shared_ptr<JTItemGroup>>& KMUserCenterVC::items()
{
    // Built only while empty, so the list is made once; the three groups give sections of 4, 1 and
    // 1 rows.
    if (items_.empty()) {
        items_ = {
            JTItemGroup::groupWithItems({
                JTItemModel::itemModelWithImage("user_03", "我的订单", {}, screenClass<JTMyOrderVC>()),
                JTItemModel::itemModelWithImage("user_04", "我的钱包", {}, screenClass<JTWalletVC>()),
                JTItemModel::itemModelWithImage("user_05", "资料管理", {}, screenClass<JTDataAdminVC>()),
                JTItemModel::itemModelWithImage("user_06", "我的车辆", {}, screenClass<JTMyCarVC>()),
            }),
            JTItemGroup::groupWithItems({
                JTItemModel::itemModelWithImage("user_08", "修改密码", {}, screenClass<JTChangePwdVC>()),
            }),
            JTItemGroup::groupWithItems({
                JTItemModel::itemModelWithImage("user_09", "关于", {}, screenClass<JTAboutVC>()),
            }),
        };
    }
    return items_;
}

std::shared_ptr<JTItemModel> KMUserCenterVC::itemAt(IndexPath indexPath)
{
    const auto& sections = items();
    // Checks the section, then the row; either one out of range yields null, which cellForRow and
    // didSelectRow treat as nothing to show or open.
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections.size())
        return nullptr;
    const auto& rows = sections[static_cast<std::size_t>(indexPath.section)]->groups;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size())
        return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)];
}

// MARK: header

const std::shared_ptr<ImageView>& KMUserCenterVC::bgImage()
{
    // The header is built as a whole the first time any header accessor is used.
    if (!bgImage_)
        buildHeader();
    return bgImage_;
}

const std::shared_ptr<ImageView>& KMUserCenterVC::icon()
{
    // Called for its side effect: it builds the header, so icon_ is set when this returns.
    bgImage();
    return icon_;
}

const std::shared_ptr<Label>& KMUserCenterVC::userName()
{
    bgImage();
    return userName_;
}

const std::shared_ptr<Label>& KMUserCenterVC::userLevel()
{
    bgImage();
    return userLevel_;
}

const std::shared_ptr<Button>& KMUserCenterVC::userTel()
{
    bgImage();
    return userTel_;
}

void KMUserCenterVC::buildHeader()
{
    double width = Screen::width();
    double height = headerPictureHeight(width);
    // Centres the 60-point avatar vertically: with a header 150 points high, top is (150 - 60) / 2
    // = 45.
    double top = (height - kAvatarSize) / 2;
    bgImage_ = std::make_shared<ImageView>(Rect { 0, 0, width, height });

    icon_ = std::make_shared<ImageView>(Rect { kAvatarX, top, kAvatarSize, kAvatarSize });
    icon_->setCornerRadius(kAvatarSize / 2);
    icon_->setClipsToBounds(true);
    // The person's photo is content, though it takes no tap.
    icon_->setShowsContent(true);
    bgImage_->addSubview(icon_);

    // The text column starts 20 points right of the avatar: 25 + 60 + 20 = 105.
    double textX = icon_->maxX() + 20;
    userName_ = makeHeaderLabel({ textX, top, kLineWidth, kLineHeight });
    bgImage_->addSubview(userName_);
    userLevel_ = makeHeaderLabel({ textX, userName_->maxY(), kLineWidth, kLineHeight });
    bgImage_->addSubview(userLevel_);

    // The three 20-point lines below top (name, level, phone) span 60 points, matching the
    // avatar's height.
    userTel_ = std::make_shared<Button>(Rect { textX, userLevel_->maxY(), kLineWidth, kLineHeight });
    userTel_->setImage(Image::named("user_14"), ControlState::Normal);
    userTel_->setAdjustsImageWhenHighlighted(false);
    userTel_->titleLabel()->setFont(Font::system(10));
    userTel_->setTitleColor(Color::white(), ControlState::Normal);
    userTel_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    userTel_->addTarget(ControlEvent::TouchUpInside, *this, &KMUserCenterVC::openUserInfo);
    bgImage_->addSubview(userTel_);

    bgImage_->setImage(Image::named("user_01"));
    // The 7 by 11 arrow sits 32 points from the right edge and is centred vertically, like the
    // avatar.
    auto arrow = std::make_shared<ImageView>(Rect { width - 32, (height - 11) / 2, 7, 11 });
    arrow->setImage(Image::named("user_00"));
    bgImage_->addSubview(arrow);

    // bgImage_ was assigned above, so upDateUserInfo's guard passes and the header is filled as
    // soon as it is built.
    upDateUserInfo();

    bgImage_->setUserInteractionEnabled(true);
    // The whole picture takes taps and opens the same screen as the phone button.
    bgImage_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(weakAction(*this, &KMUserCenterVC::openUserInfo)));
}

std::string KMUserCenterVC::levelText(const JTUserModel& account)
{
    // With no first level, the line stays empty instead of showing a bare label prefix.
    auto level = account.firstLevel();
    if (!level)
        return {};
    return "等级: " + level->LevelName.str();
}

void KMUserCenterVC::upDateUserInfo()
{
    // The header fills itself when it is first built; until then there is
    // nothing to refill.
    if (!bgImage_)
        return;
    auto account = KLAccountTool::GetAccount();
    if (!account)
        return;
    // An empty nickname leaves whatever the name label showed before.
    if (!account->UserNickName.str().empty())
        userName_->setText(account->UserNickName.str());
    // The leading blank separates the phone number from the button's icon.
    userTel_->setTitle(" " + account->UserName.str(), ControlState::Normal);
    // Loads the avatar from the account's URL, with kAvatarPlaceholder passed as the fallback
    // image.
    ImageWithUrl(icon_, account->UserIcon.str(), Image::named(kAvatarPlaceholder));
    userLevel_->setText(levelText(*account));
}

void KMUserCenterVC::openUserInfo()
{
    auto info = std::make_shared<JTUserInfoVC>(Image::named("login_09"));
    info->setTitle("个人资料");
    // Pushed without animation, as the menu rows are.
    if (auto stack = navigationController())
        stack->pushViewController(info, false);
}

// MARK: table

int KMUserCenterVC::numberOfSections(TableView&)
{
    return static_cast<int>(items().size());
}

int KMUserCenterVC::numberOfRows(TableView&, int section)
{
    const auto& sections = items();
    // An out-of-range section reports no rows.
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size())
        return 0;
    return static_cast<int>(sections[static_cast<std::size_t>(section)]->groups.size());
}

std::shared_ptr<TableViewCell> KMUserCenterVC::cellForRow(TableView& table, IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // Styling is applied only when a cell is made; reused cells keep it and only get a new image
    // and text below.
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->textLabel()->setFont(Font::system(14));
        cell->textLabel()->setTextColor(kUserCenterRowTextColor);
        cell->setSeparatorInset({ 0, -15, 0, 0 });
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (auto item = itemAt(indexPath)) {
        cell->imageView()->setImage(Image::named(item->image));
        cell->textLabel()->setText(item->title.str());
    }
    return cell;
}

double KMUserCenterVC::heightForHeader(TableView&, int section)
{
    // The first section's header holds the picture plus a 10-point gap below it, where the grey
    // header background shows.
    if (section == 0)
        return headerPictureHeight(Screen::width()) + kHeaderGap;
    return kSectionGap;
}

std::shared_ptr<View> KMUserCenterVC::viewForHeader(TableView&, int section)
{
    // Only section 0 has a header view; the other sections get only the kSectionGap height.
    if (section != 0)
        return nullptr;
    // Built once and then reused, so the header picture is only ever added to one parent.
    if (!headerView_) {
        headerView_ = std::make_shared<View>();
        headerView_->setBackgroundColor(kHeaderBackground);
        headerView_->addSubview(bgImage());
    }
    return headerView_;
}

void KMUserCenterVC::didSelectRow(TableView&, IndexPath indexPath)
{
    auto item = itemAt(indexPath);
    // Rows without a target screen do nothing when tapped.
    if (!item || !item->targetVC)
        return;
    // Each target screen is made with the login_09 back image and takes its title from the row.
    auto next = item->targetVC(Image::named("login_09"));
    next->setTitle(item->title.str());
    if (auto stack = navigationController())
        stack->pushViewController(next, false);
}
