#pragma once
// The common ground of the user's document lists (vehicle licences,
// insurance papers): a paged list of the server's records for the stored
// user, reloaded from page 1 each time it comes into view, with swipe to
// delete, a bar button that opens the empty form and a custom back button.
// A subclass names its handlers, draws its cells and says what a tap does.
//
// Pulling up asks for the next page and appends it; a failed next page steps
// the page number back so the next pull asks for the same page again. After
// a successful delete page 1 is reloaded; when a pull is still running then,
// the reload follows once it has ended, so the deleted row never stays.

#include "base/JTWalletParam.h"
#include "base/PKReplyText.h"
#include "base/KLAccountTool.h"
#include "base/PKRequestTool.h"
#include "base/PKTableViewVC.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

template <platform::RecordType Row>
class JTDocumentListVC : public PKListVC<Row> {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kBarButtonSize = 40;
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeletingText = "提交中...";
    static constexpr const char* kDeletedText = "删除成功";
    static constexpr const char* kDeleteFailedText = "删除失败";

    using PKListVC<Row>::PKListVC;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BeginFresh(int flag) override;
    // The right bar button: the form without a record.
    void add() { pushForm(nullptr); }
    // The left bar button.
    void back() { this->BackPopController(); }

    // The paged request, made on first use with the stored account's UserID.
    JTWalletParam& param();

    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeader(platform::TableView&, int) override { return kHeaderHeight; }
    platform::TableViewCellEditingStyle editingStyleForRow(platform::TableView&, platform::IndexPath) override
    {
        return platform::TableViewCellEditingStyle::Delete;
    }
    std::string titleForDeleteConfirmationButton(platform::TableView&, platform::IndexPath) override { return kDeleteTitle; }
    void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style, platform::IndexPath indexPath) override;
    void didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath) override;

protected:
    virtual std::string listTitle() const = 0;
    virtual std::string listHandler() const = 0;
    virtual std::string deleteHandler() const = 0;
    // The row's identifier under its form key, e.g. {"DLicenseID", "7"}.
    virtual std::pair<std::string, std::string> rowKey(const Row& row) const = 0;
    // Hands the row to the delegate; false when there is none that takes it.
    virtual bool handToDelegate(const std::shared_ptr<Row>& row) = 0;
    // Pushes the form for `row`, or the empty form for null.
    virtual void pushForm(const std::shared_ptr<Row>& row) = 0;
    // A cell dequeued under "cell" (made when none is free), styled as the
    // list wants.
    std::shared_ptr<platform::TableViewCell> dequeueCell(platform::TableView& tableView, platform::IndexPath indexPath,
        platform::TableViewCellStyle style);

private:
    void setupNavigationBar();
    void loadPage(int flag);
    void pageDidEnd(int flag);
    void reloadFirstPage();
    void deleteRow(const std::shared_ptr<Row>& row);
    std::shared_ptr<platform::BarButtonItem> imageItem(const char* imageName, void (JTDocumentListVC::*action)());

    std::unique_ptr<JTWalletParam> param_;
    bool reloadAfterPull_ = false;
};

// The members, here because the list is a template over its row record.

template <platform::RecordType Row>
void JTDocumentListVC<Row>::viewDidLoad()
{
    PKTableViewVC::viewDidLoad();
    this->setTitle(listTitle());
    this->dataArray().clear();
    this->tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
    setupNavigationBar();
}

template <platform::RecordType Row>
std::shared_ptr<platform::BarButtonItem> JTDocumentListVC<Row>::imageItem(const char* imageName, void (JTDocumentListVC::*action)())
{
    auto button = std::make_shared<platform::Button>(platform::Rect { 0, 0, kBarButtonSize, kBarButtonSize });
    button->setImage(platform::Image::named(imageName), platform::ControlState::Normal);
    button->setImage(platform::Image::named(imageName), platform::ControlState::Highlighted);
    button->addTarget(platform::ControlEvent::TouchUpInside, *this, action);
    return std::make_shared<platform::BarButtonItem>(button);
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::setupNavigationBar()
{
    this->navigationItem().setRightBarButtonItem(imageItem("address_02", &JTDocumentListVC::add));
    this->navigationItem().setLeftBarButtonItem(imageItem("login_09", &JTDocumentListVC::back));
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::viewWillAppear(bool animated)
{
    PKTableViewVC::viewWillAppear(animated);
    reloadFirstPage();
}

template <platform::RecordType Row>
JTWalletParam& JTDocumentListVC<Row>::param()
{
    if (!param_) {
        param_ = std::make_unique<JTWalletParam>();
        if (auto account = KLAccountTool::GetAccount())
            param_->UserID = account->UserID;
    }
    return *param_;
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::BeginFresh(int flag)
{
    if (flag == 0)
        param().PageNum = 1;
    else
        ++param().PageNum;
    loadPage(flag);
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::loadPage(int flag)
{
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        listHandler(), param().toParams(), ModelClass<Row>(),
        [screen, flag](platform::RecordList<Row> rows, int code) {
            if (code == 1) {
                if (flag == 0) {
                    screen->setRows(rows);
                    screen->tableView()->reloadData();
                } else {
                    screen->appendPage(rows);
                }
            } else if (flag != 0) {
                --screen->param().PageNum;
            }
            screen->pageDidEnd(flag);
        },
        [screen, flag](const platform::HttpError&) {
            if (flag != 0)
                --screen->param().PageNum;
            screen->pageDidEnd(flag);
        });
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::pageDidEnd(int flag)
{
    this->EndFresh(flag);
    if (!reloadAfterPull_)
        return;
    reloadAfterPull_ = false;
    reloadFirstPage();
}

// A reload asked for while a pull runs would be refused by the base list;
// it is made once that pull has ended instead.
template <platform::RecordType Row>
void JTDocumentListVC<Row>::reloadFirstPage()
{
    auto header = this->refreshHeader();
    auto footer = this->refreshFooter();
    if ((header && header->isRefreshing()) || (footer && footer->isRefreshing())) {
        reloadAfterPull_ = true;
        return;
    }
    this->ShowFresh(0);
}

template <platform::RecordType Row>
std::shared_ptr<platform::TableViewCell> JTDocumentListVC<Row>::dequeueCell(platform::TableView& tableView, platform::IndexPath indexPath,
    platform::TableViewCellStyle style)
{
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(style, kCellIdentifier);
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::didSelectRow(platform::TableView& tableView, platform::IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    auto row = this->template rowAt<Row>(static_cast<std::size_t>(indexPath.row));
    if (!row)
        return;
    if (handToDelegate(row)) {
        if (auto stack = this->navigationController())
            stack->popViewController(true);
        return;
    }
    pushForm(row);
}

template <platform::RecordType Row>
void JTDocumentListVC<Row>::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style, platform::IndexPath indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete)
        return;
    if (auto row = this->template rowAt<Row>(static_cast<std::size_t>(indexPath.row)))
        deleteRow(row);
}

// The row stays until page 1 comes back: only the server's list says
// whether the record is gone.
template <platform::RecordType Row>
void JTDocumentListVC<Row>::deleteRow(const std::shared_ptr<Row>& row)
{
    platform::HUD::showProgress(kDeletingText);
    auto [key, value] = rowKey(*row);
    platform::Params params { { "UserID", param().UserID.str() }, { key, value } };
    auto screen = sharedSelf(this);
    PKRequestTool::requestResultCodeWithURL(
        deleteHandler(), params,
        [screen](const platform::Json& result, int code) {
            if (code == 1) {
                platform::HUD::showSuccess(kDeletedText);
                screen->reloadFirstPage();
                return;
            }
            // A refusal without a text still reads as a failure.
            platform::HUD::showError(PKReplyText::refusalText(result, kDeleteFailedText));
        },
        [](const platform::HttpError&) { platform::HUD::showError(kDeleteFailedText); });
}
