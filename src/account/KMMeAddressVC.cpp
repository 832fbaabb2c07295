/*
 * Builds the address list screen, the cell that shows one address and the action bar under each
 * one. The screen keeps the fetched records in dataSource_, one per section. Each section's cell
 * and footer bar get the same shared record through addressAt. The bar's buttons carry the section
 * as their tag, so setDefault, goDelete and setEdit look the record up again when tapped. Default
 * and delete requests go through changing_. On success they call ShowFresh(0), the same call
 * viewWillAppear makes, instead of editing dataSource_ in place.
 */
#include "account/KMMeAddressVC.h"

#include "account/KMAddAddressVC.h"
#include "account/KMEditingAddressVC.h"
#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKBackItem.h"
#include "base/PKRequestTool.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kMeAddressBackgroundColor = Color::rgb(230, 230, 230);
constexpr Color kMeAddressGrey { 0.5, 0.5, 0.5, 1 };
constexpr Color kLineColor { 0.859, 0.859, 0.859, 1 };
constexpr double kNavButtonSize = 40;
constexpr double kFooterButtonWidth = 50;
constexpr double kFooterButtonHeight = 30;

}

// Row.

KMAddressTableViewCell::KMAddressTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    createCell();
}

void KMAddressTableViewCell::createCell()
{
    // The cell may not have its final width when it is built, so a zero width falls back to the
    // screen's width. The labels keep a 20-point margin on each side (w - 40).
    double w = width() > 0 ? width() : Screen::mainBounds().width();
    auto content = contentView();

    labName_ = std::make_shared<Label>(Rect { 20, 20, w - 40, 20 });
    labName_->setFont(Font::system(16));
    labName_->setTextAlignment(TextAlignment::Left);
    content->addSubview(labName_);

    // Sits directly under the name label: y 20 plus height 20 gives y 40.
    labAddress_ = std::make_shared<Label>(Rect { 20, labName_->maxY(), w - 40, 20 });
    labAddress_->setFont(Font::system(14));
    labAddress_->setTextColor(kMeAddressGrey);
    labAddress_->setTextAlignment(TextAlignment::Left);
    content->addSubview(labAddress_);

    // At y 79 with height 1, the line fills the last point of the 80-point row (kRowHeight) and
    // divides the address from its bar.
    line_ = std::make_shared<View>(Rect { 0, 79, w, 1 });
    line_->setBackgroundColor(kLineColor);
    content->addSubview(line_);
}

void KMAddressTableViewCell::setModel(std::shared_ptr<KMAddressListModel> model)
{
    model_ = std::move(model);
    // A null model clears both labels instead of leaving the previous address on screen.
    labName_->setText(model_ ? nameText(*model_) : std::string());
    labAddress_->setText(model_ ? addressText(*model_) : std::string());
}

void KMAddressTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Clears the old record and its text before the table hands this cell to another section.
    setModel(nullptr);
}

std::string KMAddressTableViewCell::nameText(const KMAddressListModel& model)
{
    return model.AddressUserName.str() + "  " + model.AddressTel.str();
}

std::string KMAddressTableViewCell::addressText(const KMAddressListModel& model)
{
    // For a city without districts the district is a single blank, so the text reads like "广东 东莞市
    // street", with three blanks before the street.
    return model.AddressLocation1.str() + " " + model.AddressLocation2.str() + " " + model.AddressLocation3.str() + " "
        + model.AddressLocationDetail.str();
}

// Footer.

KMaddressFooterCell::KMaddressFooterCell(std::string reuseIdentifier)
    : TableViewHeaderFooterView(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white());
    createFooterCell();
}

void KMaddressFooterCell::createFooterCell()
{
    double screenWidth = Screen::mainBounds().width();

    btnDetault_ = std::make_shared<Button>(Rect { 15, 14, 22, 22 });
    btnDetault_->setContentMode(ContentMode::AspectFit);
    btnDetault_->setImage(Image::named("address_04"), ControlState::Normal);
    btnDetault_->setImage(Image::named("address_03"), ControlState::Selected);

    labDefault_ = std::make_shared<Label>(Rect { btnDetault_->maxX() + 5, 15, 80, 20 });
    labDefault_->setFont(Font::system(14));
    labDefault_->setTextAlignment(TextAlignment::Left);
    labDefault_->setText("默认地址");

    // Right-aligned with a 20-point margin. On a 375-point screen the delete button starts at x
    // 305, and the edit button, 10 points to its left, starts at x 245.
    btnDels_ = std::make_shared<Button>(Rect { screenWidth - 20 - kFooterButtonWidth, 10, kFooterButtonWidth, kFooterButtonHeight });
    btnDels_->setImage(Image::named("address_delete1"), ControlState::Normal);
    btnDels_->setImage(Image::named("address_delete2"), ControlState::Highlighted);
    btnDels_->setTitle("删除", ControlState::Normal);
    btnDels_->setTitleColor(kMeAddressGrey, ControlState::Normal);
    btnDels_->titleLabel()->setFont(Font::system(14));

    btnEdits_ = std::make_shared<Button>(Rect { btnDels_->x() - 10 - kFooterButtonWidth, 10, kFooterButtonWidth, kFooterButtonHeight });
    btnEdits_->setImage(Image::named("address_edit1"), ControlState::Normal);
    btnEdits_->setImage(Image::named("address_edit2"), ControlState::Highlighted);
    btnEdits_->setTitle("编辑", ControlState::Normal);
    btnEdits_->setTitleColor(kMeAddressGrey, ControlState::Normal);
    btnEdits_->titleLabel()->setFont(Font::system(14));

    for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>> { btnDetault_, labDefault_, btnDels_, btnEdits_ })
        contentView()->addSubview(part);
}


void KMaddressFooterCell::setListModel(std::shared_ptr<KMAddressListModel> model)
{
    listModel_ = std::move(model);
    // A null model leaves the mark unselected. isDefault treats any value other than "0", even an
    // empty one, as the default.
    btnDetault_->setSelected(listModel_ && listModel_->isDefault());
}

// Screen.

KMMeAddressVC::KMMeAddressVC() = default;

KMMeAddressVC::KMMeAddressVC(std::shared_ptr<Image> backImage)
    : PKTableViewVC(std::move(backImage))
{
}

KMMeAddressVC::KMMeAddressVC(TableViewStyle style)
    : PKTableViewVC(style)
{
}

void KMMeAddressVC::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    setTitle("地址管理");
    view()->setBackgroundColor(kMeAddressBackgroundColor);
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    // Addresses come in one list: there is no next page to pull up.
    if (auto footer = refreshFooter())
        footer->remove();
    createRightNavBar();
    tableView()->registerCellClass<KMAddressTableViewCell>(KMAddressTableViewCell::kReuseIdentifier);
    tableView()->registerHeaderFooterView(KMaddressFooterCell::kReuseIdentifier, [] { return std::make_shared<KMaddressFooterCell>(); });
}

void KMMeAddressVC::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    ShowFresh(0);
}

void KMMeAddressVC::createRightNavBar()
{
    auto button = std::make_shared<Button>(Rect { 0, 0, kNavButtonSize, kNavButtonSize });
    button->setImage(Image::named("address_02"), ControlState::Normal);
    button->setImage(Image::named("address_01"), ControlState::Highlighted);
    button->setContentMode(ContentMode::AspectFit);
    button->addTarget(ControlEvent::TouchUpInside, *this, &KMMeAddressVC::myAddress);
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(button));
}

void KMMeAddressVC::myAddress()
{
    auto add = std::make_shared<KMAddAddressVC>();
    add->setTitle("添加地址");
    if (auto stack = navigationController())
        stack->pushViewController(add, true);
    backItem();
}

void KMMeAddressVC::setEdit(Button& sender)
{
    auto address = addressAt(sender.tag());
    if (!address)
        return;
    listModel_ = address;
    auto edit = std::make_shared<KMEditingAddressVC>();
    edit->setListModel(address);
    edit->setTitle("编辑地址");
    if (auto stack = navigationController())
        stack->pushViewController(edit, true);
    backItem();
}

void KMMeAddressVC::backItem()
{
    PKBackItem::installOn(*this);
}

void KMMeAddressVC::BackToParent()
{
    if (auto stack = navigationController())
        stack->popViewController(true);
}

void KMMeAddressVC::BeginFresh(int flag)
{
    // A non-zero flag asks for a next page; with no paging, that refresh is ended at once and no
    // request is sent.
    if (flag != 0) {
        EndFresh(flag);
        return;
    }
    loadAddresses();
}

void KMMeAddressVC::loadAddresses()
{
    auto account = KLAccountTool::GetAccount();
    // Without an account, UserID is sent as an empty string; the request still goes out.
    Params params { { "UserID", account ? account->UserID.str() : std::string() } };
    // The callbacks hold a shared reference to the screen, so it stays alive until the reply
    // arrives even if it has been popped.
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kListHandler, params, ModelClass<KMAddressListModel>(),
        [screen](RecordList<KMAddressListModel> addresses, int code) {
            // Another code keeps the rows shown before.
            if (code == 1) {
                screen->dataSource_ = std::move(addresses);
                screen->tableView()->reloadData();
            }
            // Any reply, including one that keeps the old rows, marks the load as successful and
            // ends the refresh.
            screen->setLoadSuccess(true);
            screen->EndFresh(0);
        },
        [screen](const HttpError& error) {
            screen->EndFresh(0);
            screen->setLoadFailure(error);
        });
}

void KMMeAddressVC::loadAgain()
{
    PKTableViewVC::loadAgain();
    ShowFresh(0);
}

void KMMeAddressVC::setDefault(Button& sender)
{
    auto address = addressAt(sender.tag());
    // Taps that arrive while a default or delete request is pending are dropped.
    if (!address || changing_.isOut())
        return;
    listModel_ = address;
    auto screen = sharedSelf(this);
    // The record's own AddressUserID is sent as UserID, not the signed-in account's. Both reply
    // paths are wrapped in changing_.ending, so the pending mark clears whether the server answers
    // or the request fails.
    PKRequestTool::requestResultCodeWithURL(
        kDefaultHandler, Params { { "UserID", address->AddressUserID.str() }, { "AddressID", address->AddressID.str() } },
        changing_.ending([screen](const Json& result, int code) {
            // Only code 1 counts as accepted. Success reloads the list so the default mark moves;
            // a refusal shows the server's text, or kDefaultFailedText when there is none.
            if (code == 1)
                screen->ShowFresh(0);
            else
                HUD::showError(PKReplyText::refusalText(result, kDefaultFailedText));
        }),
        changing_.ending([](const HttpError&) { HUD::showError(kDefaultFailedText); }));
}

void KMMeAddressVC::goDelete(Button& sender)
{
    auto address = addressAt(sender.tag());
    if (!address || changing_.isOut())
        return;
    listModel_ = address;
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        kDeleteHandler, Params { { "UserID", address->AddressUserID.str() }, { "AddressID", address->AddressID.str() } },
        changing_.ending([screen](const Json& result, int code) {
            if (code == 1) {
                // Success shows the server's own result text, then reloads so the deleted section
                // disappears.
                HUD::showSuccess(PKRequestTool::resultText(result));
                screen->ShowFresh(0);
            } else {
                HUD::showError(PKReplyText::refusalText(result, kDeleteFailedText));
            }
        }),
        changing_.ending([](const HttpError&) { HUD::showError(kDeleteFailedText); }));
}

std::shared_ptr<KMAddressListModel> KMMeAddressVC::addressAt(int section) const
{
    // Checks both bounds, so a negative tag or one from a stale bar returns null instead of
    // reading past dataSource_.
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size())
        return nullptr;
    return dataSource_[static_cast<std::size_t>(section)];
}

// Table.

int KMMeAddressVC::numberOfSections(TableView&)
{
    return static_cast<int>(dataSource_.size());
}

int KMMeAddressVC::numberOfRows(TableView&, int)
{
    // Each address gets its own section so its footer bar can sit under it; the section number is
    // the address's index.
    return 1;
}

double KMMeAddressVC::heightForHeader(TableView&, int section)
{
    // The first section gets a 20-point gap above it; every later one gets 10.
    return section == 0 ? kFirstHeaderHeight : kHeaderHeight;
}

std::shared_ptr<TableViewCell> KMMeAddressVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    // If dequeueing yields nothing, or a view of another type, a fresh cell is made with the
    // default identifier.
    auto cell = std::dynamic_pointer_cast<KMAddressTableViewCell>(tableView.dequeueReusableCell(KMAddressTableViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<KMAddressTableViewCell>();
    // listModel_ is overwritten for every row drawn, so it also follows the last cell or footer
    // built, not only the last tap.
    listModel_ = addressAt(indexPath.section);
    cell->setModel(listModel_);
    return cell;
}

std::shared_ptr<View> KMMeAddressVC::viewForFooter(TableView& tableView, int section)
{
    auto footer = std::dynamic_pointer_cast<KMaddressFooterCell>(tableView.dequeueReusableHeaderFooterView(KMaddressFooterCell::kReuseIdentifier));
    if (!footer)
        footer = std::make_shared<KMaddressFooterCell>();
    // Retags and rewires the buttons on every call, including for reused bars.
    connectFooter(*footer, section);
    listModel_ = addressAt(section);
    footer->setListModel(listModel_);
    return footer;
}

// A reused bar was connected before: its old targets go first, so one tap
// sends one request, and the tags say which section it now acts on.
void KMMeAddressVC::connectFooter(KMaddressFooterCell& footer, int section)
{
    // Tags are set on each call, so after a reload a button of a reused bar reports its new
    // section.
    auto connect = [this, section](const std::shared_ptr<Button>& button, void (KMMeAddressVC::*action)(Button&)) {
        button->setTag(section);
        button->removeTargets(ControlEvent::TouchUpInside);
        button->addTarget(ControlEvent::TouchUpInside, *this, action);
    };
    connect(footer.btnDetault(), &KMMeAddressVC::setDefault);
    connect(footer.btnDels(), &KMMeAddressVC::goDelete);
    connect(footer.btnEdits(), &KMMeAddressVC::setEdit);
}

void KMMeAddressVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto address = addressAt(indexPath.section);
    if (!address)
        return;
    // The delegate is held weakly. If its screen is gone, lock() gives null and flag_ decides what
    // a tap does.
    auto listener = delegate_.lock();
    if (listener && listener->answersAddressDidClickModel()) {
        listener->addressDidClickModel(address);
    } else if (flag_ != 1) {
        return;
    } else {
        listModel_ = address;
    }
    // Both picker cases end here by popping this screen.
    if (auto stack = navigationController())
        stack->popViewController(true);
}
