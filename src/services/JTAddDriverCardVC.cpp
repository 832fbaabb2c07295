/*
 * Builds the licence-photo screen as a one-section table with a plate row and an upload row, plus
 * a footer that hosts one button showing either the placeholder or the picked photo. Picking a
 * photo through the photo sheet puts it on that button and reloads the table, so the upload row
 * and the footer are rebuilt around the button's current image. hasPhoto compares the button's
 * image with the placeholder, and both the footer height and save depend on it. save uploads the
 * button's image with the user and plate, and on a reply code of 1 pushes the order screen with
 * the car, violations, rows and fine handed over.
 */
#include "services/JTAddDriverCardVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "services/JTDealEndorsementsVC.h"
#include "services/JTEndorsementsListModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

// The image the button starts with; hasPhoto treats a button still showing this image as having no
// photo.
constexpr const char* kPlaceholder = "nopicture_01";

}

void JTAddDriverCardVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setTitle("违章处理");
    // Tapping 处理 runs save, which refuses to upload until a real photo replaces the placeholder.
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("处理", BarButtonItemStyle::Plain, weakAction(*this, &JTAddDriverCardVC::save)));

    // The button exists before the table is made, because heightForFooter and viewForFooter use
    // image_ without checking it for null.
    image_ = std::make_shared<Button>();
    image_->setBackgroundImage(Image::named(kPlaceholder));
    image_->addTarget(ControlEvent::TouchUpInside, *this, &JTAddDriverCardVC::showPhoto);

    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableView_->setShowsVerticalScrollIndicator(false);
    // The screen itself answers the table's data source and delegate calls defined below.
    tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf(this)));
    tableView_->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this)));
    view()->addSubview(tableView_);
}

int JTAddDriverCardVC::numberOfRows(TableView&, int)
{
    // One section with two rows: row 0 is the plate, row 1 the photo upload.
    return 2;
}

std::shared_ptr<TableViewCell> JTAddDriverCardVC::cellForRow(TableView&, IndexPath indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
    if (indexPath.row == 0) {
        cell->textLabel()->setText("汽车牌照");
        // Without a car model the plate row shows an empty detail.
        cell->detailTextLabel()->setText(model_ ? model_->CarNo.str() : std::string());
        // The plate row does nothing when tapped, so it shows no highlight; only row 1 reacts in
        // didSelectRow.
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    } else {
        cell->textLabel()->setText("行驶证照片");
        cell->detailTextLabel()->setText("上传");
        cell->detailTextLabel()->setTextColor(kThemeColor);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

double JTAddDriverCardVC::heightForFooter(TableView&, int)
{
    // The footer spans the screen width less 10 on each side, with 10 above and below the image.
    double width = Screen::mainBounds().size.width - 20;
    auto picture = image_->backgroundImageForState(ControlState::Normal);
    // A real photo sets the height by its aspect ratio: a 375-wide screen and a 1000×750 photo
    // give 355 × 0.75 + 20 = 286.25. The placeholder or a zero-width image falls back to 355 × 18
    // / 37 + 20 ≈ 192.7.
    if (hasPhoto() && picture && picture->size().width > 0)
        return width * (picture->size().height / picture->size().width) + 20;
    return width * 18 / 37 + 20;
}

std::shared_ptr<View> JTAddDriverCardVC::viewForFooter(TableView& tableView, int section)
{
    double height = heightForFooter(tableView, section);
    auto footer = std::make_shared<View>(Rect { 0, 0, Screen::mainBounds().size.width, height });
    // Each call builds a fresh footer, so the single button is detached from the old one first and
    // re-framed inside the new one with a 10-point inset.
    image_->removeFromSuperview();
    image_->setFrame({ 10, 10, footer->width() - 20, height - 20 });
    footer->addSubview(image_);
    return footer;
}

void JTAddDriverCardVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    // Only the upload row opens the photo sheet; the chosen picture comes back through setPhoto.
    tableView.deselectRow(indexPath, true);
    if (indexPath.row == 1)
        PKPhotoSheet::choose(*this, &JTAddDriverCardVC::setPhoto);
}

void JTAddDriverCardVC::setPhoto(const std::shared_ptr<Image>& picture)
{
    image_->setBackgroundImage(picture);
    // Reloading asks again for the footer height and view, so the footer resizes to the new
    // photo's proportions.
    tableView_->reloadData();
}

bool JTAddDriverCardVC::hasPhoto() const
{
    // A missing button or a button without an image counts as no photo.
    auto shown = image_ ? image_->backgroundImageForState(ControlState::Normal) : nullptr;
    if (!shown)
        return false;
    auto placeholder = Image::named(kPlaceholder);
    // The images are compared by their PNG bytes rather than as objects; if the placeholder cannot
    // be loaded, any shown image counts as a photo.
    return !placeholder || shown->pngData() != placeholder->pngData();
}

void JTAddDriverCardVC::showPhoto()
{
    auto shown = std::make_shared<ImageView>();
    // The viewer opens on whatever the button shows, the placeholder included, because showPhoto
    // does not consult hasPhoto.
    shown->setImage(image_->backgroundImageForState(ControlState::Normal));
    SJAvatarBrowser::showImage(shown, sharedSelf(this));
}

std::shared_ptr<View> JTAddDriverCardVC::viewForZooming(ScrollView&)
{
    return SJAvatarBrowser::currentview();
}

void JTAddDriverCardVC::didZoom(ScrollView& scrollView)
{
    // Keeps the zoomed image centred against this screen's view while the viewer's scroll view
    // zooms.
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

void JTAddDriverCardVC::save()
{
    // UserID and CarNo fall back to empty strings when there is no account or no car model, and
    // the upload still sends them.
    auto account = KLAccountTool::GetAccount();
    Params params;
    params["UserID"] = account ? account->UserID.str() : std::string();
    params["CarNo"] = model_ ? model_->CarNo.str() : std::string();
    // The photo check runs before the progress HUD appears, so a refusal leaves no spinner behind.
    if (!hasPhoto()) {
        HUD::showError("请上传图片");
        return;
    }
    params["ImageCode"] = PKImageCode();
    // The progress HUD stays up until the reply: success dismisses it after the push, and both
    // failure paths replace it with an error.
    HUD::showProgress("处理中...", HUDMaskType::Black);
    // The callback holds a strong pointer, so the screen stays alive until the reply arrives even
    // if it is popped in the meantime.
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        "AddDLicense.ashx", { image_->backgroundImageForState(ControlState::Normal) }, params,
        [screen](const Json& result, int code) {
            // Only a reply code of 1 counts as success; any other code shows an error that
            // PKReplyText builds from the reply, with 保存失败 as the default text.
            if (code != 1) {
                HUD::showError(PKReplyText::refusalText(result, "保存失败"));
                return;
            }
            auto order = std::make_shared<JTDealEndorsementsVC>(Image::named("login_09"));
            // The order screen receives the car, the violations, their row numbers and the fine
            // total exactly as this screen holds them.
            order->setMoney(screen->money_);
            order->setCarModel(screen->model_);
            order->setEndorsementsArr(screen->endorsementsArr_);
            order->setRowNumbers(screen->rowNumbers_);
            order->setTitle("处理罚单");
            // Without a navigation controller the order screen is built but never shown, yet the
            // HUD is still dismissed.
            if (auto navigation = screen->navigationController())
                navigation->pushViewController(order, true);
            HUD::dismiss();
        },
        [](const HttpError&) { HUD::showError("保存失败"); });
}
