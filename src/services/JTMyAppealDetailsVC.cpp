/*
 * Builds the appeal detail screen from the model it was given. viewDidLoad fills dataSource_ with
 * row titles grouped in sections, and the table callbacks turn each title into a cell through
 * valueText, so the titles are the keys that tie sections, rows and values together. The "取消" bar
 * button and the "支 付" button each read the model's own checks, isCancellable and isPayable, once
 * at load. cancel is static so the appeal list can share it. The photo row hands a loaded image to
 * SJAvatarBrowser, and this screen also answers that browser's zoom callbacks.
 */
#include "services/JTMyAppealDetailsVC.h"

#include "base/PKTheme.h"
#include "services/JTServiceForm.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKRequestTool.h"
#include "base/SJAvatarBrowser.h"
#include "payment/KMGoToPayVC.h"
#include "payment/PaymentHandOver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"


using namespace platform;

namespace {


// Prefixes the fullwidth "￥" sign to Money::format's text; only the fee row uses it.
std::string yuanText(Money amount)
{
    return "￥" + amount.format();
}

}

void JTMyAppealDetailsVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    // Without a model, an empty default JTAppealListModel is made so every later model_ access has
    // an object; setModel must run before the view loads for a real record to show.
    if (!model_)
        model_ = std::make_shared<JTAppealListModel>();
    setupNavigationBar();
    // Section 0 holds the five fact rows and section 1 the status. This order is load-bearing:
    // didSelectRow finds the photo at section 0, row 4, and heightForRow treats section 2 as the
    // reply.
    dataSource_ = { { "费用", "订单编号", "时间", "地址", "照片" }, { "处理状态" } };
    // The third section exists only when there is a reply, so section 2 is always the "处理结果" row.
    if (model_->hasReply())
        dataSource_.push_back({ "处理结果" });
    // dataSource_ is complete before the table is made and wired to this screen, so its first
    // queries see every section.
    setupTable();
    setupPayButton();
}

void JTMyAppealDetailsVC::setupNavigationBar()
{
    btnRight_ = std::make_shared<Button>(Rect { 0, 0, 40, 20 });
    btnRight_->setTitle("取消");
    btnRight_->titleLabel()->setFont(Font::system(14));
    btnRight_->setTitleColor(kThemeColor);
    btnRight_->setTitleColor(Color::rgb(128, 128, 128), ControlState::Highlighted);
    btnRight_->addTarget(ControlEvent::TouchUpInside, *this, &JTMyAppealDetailsVC::cancelAppeal);
    // An appeal the status table does not let the user cancel has no
    // "取消" at all: a hidden button left in the bar could still be found
    // and tapped.
    btnRight_->setHidden(!model_->isCancellable());
    // With no bar item set, the bar shows no right button at all; the button object still exists,
    // so btnRight() never returns null.
    if (btnRight_->isHidden())
        return;
    auto item = std::make_shared<BarButtonItem>();
    item->setCustomView(btnRight_);
    navigationItem().setRightBarButtonItem(item);
}

void JTMyAppealDetailsVC::setupTable()
{
    auto bounds = Screen::mainBounds();
    // The table stops 60 above the screen's bottom, which leaves room for the pay button placed 50
    // from the bottom with height 40.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, view()->width(), bounds.height() - 60 }, TableViewStyle::Grouped);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

void JTMyAppealDetailsVC::setupPayButton()
{
    auto bounds = Screen::mainBounds();
    // For example, on a 375×667 screen the frame is x 10, y 617, width 355, height 40, ending 10
    // above the bottom.
    payButton_ = std::make_shared<Button>(Rect { 10, bounds.height() - 50, bounds.width() - 20, 40 });
    payButton_->setTitle("支 付");
    payButton_->titleLabel()->setFont(Font::system(14));
    payButton_->setTitleColor(Color::white());
    payButton_->setTitleColor(Color::rgb(128, 128, 128), ControlState::Highlighted);
    payButton_->setCornerRadius(3);
    const bool payable = model_->isPayable();
    // The enabled state is set only here; pay() checks the model again when tapped.
    payButton_->setEnabled(payable);
    payButton_->setBackgroundColor(payable ? kThemeColor : Color::rgb(102, 102, 102));
    payButton_->addTarget(ControlEvent::TouchUpInside, *this, &JTMyAppealDetailsVC::pay);
    view()->addSubview(payButton_);
}

// Table.

int JTMyAppealDetailsVC::numberOfRows(TableView&, int section)
{
    // A section outside dataSource_ gives 0 rows instead of indexing past the vector.
    if (section < 0 || section >= static_cast<int>(dataSource_.size()))
        return 0;
    return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].size());
}

std::string JTMyAppealDetailsVC::valueText(const std::string& title) const
{
    // Matching on the title rather than the index path keeps the values right however the sections
    // are arranged.
    if (title == "费用")
        return yuanText(model_->feeValue());
    if (title == "订单编号")
        return model_->AppealOrderNo.str();
    if (title == "时间")
        return model_->AppealTime.str();
    if (title == "地址")
        return model_->AppealAddress.str();
    if (title == "照片")
        return "查看";
    if (title == "处理状态")
        return model_->statusText();
    // Any other title falls through to the reply text; in the shown layout, that is only "处理结果".
    return model_->AppealReply.str();
}

double JTMyAppealDetailsVC::replyLabelHeight() const
{
    // This is the same width the reply label gets in cellForRow: screen width − 80 − 20. The very
    // large height limit lets the text wrap fully, so the result fits every line.
    const double width = Screen::mainBounds().width() - 100;
    return PKExtension::sizeWithFont(model_->AppealReply.str(), Font::system(14), { width, 100000 }).height;
}

std::shared_ptr<TableViewCell> JTMyAppealDetailsVC::cellForRow(TableView&, IndexPath indexPath)
{
    const std::string& title = dataSource_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
    // A new cell is made on every call with no reuse, so value labels never pile up in a reused
    // content view.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, std::string());
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(Font::system(15));
    const bool isPhoto = title == "照片";
    const bool isReply = title == "处理结果";
    // Only the photo and reply rows keep a selection highlight.
    if (!isPhoto && !isReply)
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (isPhoto)
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    const double width = Screen::mainBounds().width();
    // The photo row leaves 30 on the right for the disclosure mark; the others leave 20.
    const double right = isPhoto ? 30 : 20;
    // For example, on a 375-wide screen a plain row's label sits at x 80, y 15, 275 wide and 20
    // high. The reply label starts at y 10 with the measured height, matching heightForRow's +20.
    auto label = std::make_shared<Label>(Rect { 80, isReply ? 10.0 : 15.0, width - 80 - right, isReply ? replyLabelHeight() : 20 });
    label->setTextAlignment(TextAlignment::Right);
    label->setFont(Font::system(14));
    label->setText(valueText(title));
    if (isReply)
        label->setNumberOfLines(0);
    if (title == "费用" || isPhoto || title == "处理状态")
        label->setTextColor(kThemeColor);
    cell->contentView()->addSubview(label);
    return cell;
}

double JTMyAppealDetailsVC::heightForRow(TableView&, IndexPath indexPath)
{
    if (indexPath.section == 2)
        return replyLabelHeight() + 20;
    return kRowHeight;
}

void JTMyAppealDetailsVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    // Row 4 of section 0 is "照片" in viewDidLoad's order; both places must change together.
    if (indexPath.section == 0 && indexPath.row == 4)
        showPhoto();
}

// Actions.

void JTMyAppealDetailsVC::cancelAppeal()
{
    // The strong reference keeps the screen alive until the cancel request answers.
    auto screen = sharedSelf(this);
    cancel(model_, [screen] {
        // A screen the user already left pops nothing.
        auto stack = screen->navigationController();
        if (stack && stack->topViewController() == screen)
            stack->popViewController(true);
    });
}

void JTMyAppealDetailsVC::cancel(const std::shared_ptr<JTAppealListModel>& appeal, std::function<void()> cancelled)
{
    if (!appeal)
        return;
    // A payment of the fee waiting at a payment app could still take the
    // money of a cancelled appeal: it is closed first.
    if (!appeal->AppealOrderNo.str().empty() && !PaymentHandOver::makeRoomForCancel(appeal->AppealOrderNo.str()))
        return;
    // With no signed-in account, the request still goes out with an empty UserID.
    auto account = KLAccountTool::GetAccount();
    Params params {
        { "UserID", account ? account->UserID.str() : std::string() },
        { "AppealID", appeal->AppealID.str() },
    };
    PKRequestTool::requestResultCodeWithURL(
        kCancelHandler, params,
        [cancelled](const Json& result, int code) {
            // Only code 1 counts as success. Any other code shows the server's refusal text,
            // falling back to kCancelFailedText, and `cancelled` is not run.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, kCancelFailedText));
                return;
            }
            HUD::showSuccess(PKRequestTool::resultText(result));
            if (cancelled)
                cancelled();
        },
        [](const HttpError&) { HUD::showError(kCancelFailedText); });
}

void JTMyAppealDetailsVC::pay()
{
    // The model is checked again at tap time, since the button's state was fixed at load.
    if (!model_->isPayable())
        return;
    auto payment = std::make_shared<KMGoToPayVC>(Image::named("login_09"));
    payment->setOrderNo(model_->AppealOrderNo.str());
    // The category tells the payment screen that the order is an appeal.
    payment->setCategoryID(JTServiceForm::kOrderAppeal);
    payment->setAllPrice(model_->feeValue());
    if (auto stack = navigationController())
        stack->pushViewController(payment, true);
}

void JTMyAppealDetailsVC::showPhoto()
{
    auto shown = std::make_shared<ImageView>();
    // The viewer starts from the placeholder, so something shows when the URL is invalid or the
    // load yields no image.
    shown->setImage(Image::named(kPlaceholderImage));
    // The weak reference keeps the load from holding the screen; if the screen is gone when the
    // image arrives, no viewer opens.
    auto weak = weakSelf(this);
    auto open = [weak, shown](std::shared_ptr<Image> picture) {
        // A null picture leaves the placeholder in place.
        if (picture)
            shown->setImage(std::move(picture));
        if (auto screen = weak.lock())
            SJAvatarBrowser::showImage(shown, screen);
    };
    const std::string url = model_->AppealPic.str();
    if (!ImageLoader::isValidURL(url)) {
        // An invalid URL opens the viewer at once, with the placeholder.
        open(nullptr);
        return;
    }
    ImageLoader::shared().load(url, open);
}

std::shared_ptr<View> JTMyAppealDetailsVC::viewForZooming(ScrollView&)
{
    // The browser's current view is the one the scroll view zooms.
    return SJAvatarBrowser::currentview();
}

void JTMyAppealDetailsVC::didZoom(ScrollView& scrollView)
{
    // Re-centres the image after each zoom step, relative to this screen's view.
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

