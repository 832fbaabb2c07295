/*
 * Runs the driving licence screen. On load it builds the save button and the table, then fetches
 * the user's licence and fills the two text fields and the photo slot. A progress indicator is
 * shown until the photo download ends. The slot button's background image holds the photo: a
 * picked photo replaces it, a save uploads it, and the placeholder image's name marks an empty
 * slot. The table has three rows, and its footer carries the slot, sized to the photo's
 * proportions.
 */
#include "vehicles/JTDriveLicenceVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKPhotoSheet.h"
#include "base/PKRequestTool.h"
#include "base/PKTheme.h"
#include "base/SJAvatarBrowser.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <utility>

using namespace platform;

namespace {

const Color kDriveLicenceTitleColor = Color::rgb(67, 67, 67);
const Color kDriveLicenceFieldColor = Color::rgb(86, 86, 86);

}

void JTDriveLicenceVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupNavigationBar();
    setupTable();
    // Must come after the table is set up, because a finished load reloads the table.
    load();
}

void JTDriveLicenceVC::setupNavigationBar()
{
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, weakAction(*this, &JTDriveLicenceVC::save)));
}

void JTDriveLicenceVC::setupTable()
{
    auto bounds = Screen::mainBounds();
    // The grouped style gives the section the footer that holds the photo slot.
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, bounds.width(), bounds.height() }, TableViewStyle::Grouped);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setDataSource(sharedSelf(this));
    tableView_->setDelegate(sharedSelf(this));
    view()->addSubview(tableView_);
}

std::shared_ptr<TextField> JTDriveLicenceVC::makeField(const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(Rect { 0, 0, 150, 30 });
    field->setFont(Font::system(14));
    field->setTintColor(kDriveLicenceFieldColor);
    field->setTextAlignment(TextAlignment::Right);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setAttributedPlaceholder(AttributedString(placeholder, Font::system(13), kDriveLicenceFieldColor));
    // With this controller as the delegate, Done closes the keyboard through shouldReturn.
    field->setDelegate(sharedSelf(this));
    return field;
}

// The field is created lazily and then kept, so each new cell shows the same field and the typed
// text survives table reloads.
const std::shared_ptr<TextField>& JTDriveLicenceVC::name()
{
    if (!name_)
        name_ = makeField("请输入姓名");
    return name_;
}

const std::shared_ptr<TextField>& JTDriveLicenceVC::idNumber()
{
    if (!idNumber_)
        idNumber_ = makeField("请输入证号");
    return idNumber_;
}

const std::shared_ptr<Button>& JTDriveLicenceVC::image()
{
    if (!image_) {
        // Ten points of margin on each side; on a 375-point screen the slot is 355 wide and 355 ×
        // 18/37 ≈ 172.7 high.
        const double width = Screen::mainBounds().width() - 20;
        image_ = std::make_shared<Button>(Rect { 10, 10, width, width * kSlotRatio });
        // The placeholder's name is what hasPhoto uses to tell an empty slot.
        image_->setBackgroundImage(Image::named(kPlaceholderImage));
        image_->setContentMode(ContentMode::ScaleToFill);
        image_->addTarget(ControlEvent::TouchUpInside, *this, &JTDriveLicenceVC::showPhoto);
    }
    return image_;
}

bool JTDriveLicenceVC::hasPhoto() const
{
    // Checks the member directly rather than calling image(), so the slot is not created just to
    // answer.
    if (!image_)
        return false;
    auto picture = image_->backgroundImageForState(ControlState::Normal);
    return picture && picture->name() != kPlaceholderImage;
}

// Load.

void JTDriveLicenceVC::load()
{
    auto account = KLAccountTool::GetAccount();
    Params params;
    // Without a stored account, UserID is left out of the request.
    if (account)
        params["UserID"] = account->UserID.str();
    HUD::showProgress();
    // The strong pointer keeps the screen alive until the reply arrives.
    auto screen = sharedSelf(this);
    PKRequestTool::requestWithURL(
        kLoadHandler, params, ModelClass<JTDriverLiscensModel>(),
        [screen](RecordList<JTDriverLiscensModel> licences, int code) {
            // Another code carries no licence: the form stays empty and
            // usable.
            screen->licenceDidLoad(code == 1 && !licences.empty() ? licences.front() : nullptr);
        },
        [screen](const HttpError&) {
            // The progress indicator from the load is replaced by this error.
            HUD::showError("请检查网络");
            auto stack = screen->navigationController();
            // Pops only while this screen is on top, so a screen pushed since then is never
            // removed.
            if (stack && stack->topViewController() == screen)
                stack->popViewController(true);
        });
}

void JTDriveLicenceVC::licenceDidLoad(std::shared_ptr<JTDriverLiscensModel> licence)
{
    driverLicense_ = std::move(licence);
    name()->setText(driverLicense_ ? driverLicense_->DriveLicenseName.str() : std::string());
    idNumber()->setText(driverLicense_ ? driverLicense_->DriveLicenseNo.str() : std::string());
    // The slot shows the placeholder while the photo downloads, so a save made in that time counts
    // it as empty.
    image()->setBackgroundImage(Image::named(kPlaceholderImage));
    const std::string url = driverLicense_ ? driverLicense_->DriveLicensePic.str() : std::string();
    // With no licence, or an unusable address, the load ends at once with the placeholder.
    if (!ImageLoader::isValidURL(url)) {
        showSlotImage(nullptr);
        return;
    }
    auto screen = sharedSelf(this);
    // A failed download passes null, which showSlotImage turns into the placeholder.
    ImageLoader::shared().load(url, [screen](std::shared_ptr<Image> picture) { screen->showSlotImage(std::move(picture)); });
}

// The end of the load: the photo or the placeholder, then the form is the
// user's.
void JTDriveLicenceVC::showSlotImage(std::shared_ptr<Image> picture)
{
    image()->setBackgroundImage(picture ? picture : Image::named(kPlaceholderImage));
    // std::exchange clears the prompt as it is shown, so it appears once only.
    if (prompt_.empty())
        HUD::dismiss();
    else
        HUD::showError(std::exchange(prompt_, {}));
    // The reload refreshes the photo row's text and sizes the footer to the photo.
    tableView_->reloadData();
}

// Save.

void JTDriveLicenceVC::save()
{
    // Closes the keyboard before the field texts are read.
    view()->endEditing(true);
    if (name()->text().empty()) {
        HUD::showError("请输入姓名");
        return;
    }
    if (idNumber()->text().empty()) {
        HUD::showError("请输入证号");
        return;
    }
    auto account = KLAccountTool::GetAccount();
    Params params {
        { "UserID", account ? account->UserID.str() : std::string() },
        { "LicenseNo", idNumber()->text() },
        { "LicenseName", name()->text() },
    };
    const bool photo = hasPhoto();
    // A new licence needs a photo. An existing one may be saved with its texts only, sending no
    // image and no ImageCode.
    if (!driverLicense_ && !photo) {
        HUD::showError("请上传图片");
        return;
    }
    PKImages images;
    if (photo) {
        params["ImageCode"] = PKImageCode();
        // Sends whatever the slot holds, so an untouched downloaded photo is sent again.
        images.push_back(image()->backgroundImageForState(ControlState::Normal));
    }
    HUD::showProgress("保存中...");
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        kSaveHandler, images, params,
        [screen](const Json& result, int code) {
            if (code != 1) {
                // Shows the server's refusal text, or "保存失败" when it gives none.
                HUD::showError(PKReplyText::refusalText(result, "保存失败"));
                return;
            }
            HUD::showSuccess("保存成功");
            if (auto stored = KLAccountTool::GetAccount()) {
                stored->HaveDriveLicense = "1";
                // Writes the flag back to the stored account so later reads see it.
                KLAccountTool::SaveAccount(stored);
            }
            auto stack = screen->navigationController();
            if (stack && stack->topViewController() == screen)
                stack->popViewController(true);
        },
        [](const HttpError&) { HUD::showError("保存失败"); });
}

// Table.

std::shared_ptr<TableViewCell> JTDriveLicenceVC::cellForRow(TableView&, IndexPath indexPath)
{
    // A fresh cell each time. The lazily kept fields move from cell to cell as accessory views.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, std::string());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(kDriveLicenceTitleColor);
    cell->textLabel()->setFont(Font::system(14));
    cell->detailTextLabel()->setTextColor(kThemeColor);
    cell->detailTextLabel()->setFont(Font::system(14));
    switch (indexPath.row) {
    case 0:
        cell->textLabel()->setText("姓名");
        cell->setAccessoryView(name());
        break;
    case 1:
        cell->textLabel()->setText("证号");
        cell->setAccessoryView(idNumber());
        break;
    // With three rows, the default case is row 2, the photo row.
    default:
        cell->textLabel()->setText("驾驶证照片");
        // Follows whether the server held a licence, not whether the slot holds a photo.
        cell->detailTextLabel()->setText(driverLicense_ ? "已上传" : "上传");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        break;
    }
    return cell;
}

double JTDriveLicenceVC::heightForFooter(TableView&, int)
{
    auto slot = image();
    // Uses the slot frame's proportions, falling back to kSlotRatio while the frame has no width.
    double ratio = slot->width() > 0 ? slot->height() / slot->width() : kSlotRatio;
    // A photo's own proportions take priority. On a 375-point screen a 1000×600 photo gives 355 ×
    // 0.6 + 20 = 233.
    if (hasPhoto()) {
        auto size = slot->backgroundImageForState(ControlState::Normal)->size();
        if (size.width > 0)
            ratio = size.height / size.width;
    }
    // The extra 20 covers the 10-point margins above and below the slot.
    return (Screen::mainBounds().width() - 20) * ratio + 20;
}

std::shared_ptr<View> JTDriveLicenceVC::viewForFooter(TableView& tableView, int section)
{
    const double width = Screen::mainBounds().width();
    const double height = heightForFooter(tableView, section);
    auto band = std::make_shared<View>(Rect { 0, 0, width, height });
    band->setBackgroundColor(Color::white());
    auto slot = image();
    // Each call builds a new band, so the single slot is first detached from the old one.
    slot->removeFromSuperview();
    // The frame fills the band inside its margins, so the slot takes the same proportions the
    // height was computed from.
    slot->setFrame({ 10, 10, width - 20, height - 20 });
    band->addSubview(slot);
    return band;
}

void JTDriveLicenceVC::didSelectRow(TableView&, IndexPath indexPath)
{
    view()->endEditing(true);
    // Rows 0 and 1 only close the keyboard. Row 2 opens the photo picker.
    if (indexPath.row != 2)
        return;
    PKPhotoSheet::choose(*this, &JTDriveLicenceVC::setPhoto);
}

void JTDriveLicenceVC::setPhoto(const std::shared_ptr<Image>& picture)
{
    image()->setBackgroundImage(picture);
    // The reload resizes the footer to the new photo.
    tableView_->reloadData();
}

void JTDriveLicenceVC::showPhoto()
{
    auto shown = std::make_shared<ImageView>();
    // Shows the placeholder when no photo is set.
    shown->setImage(image()->backgroundImageForState(ControlState::Normal));
    SJAvatarBrowser::showImage(shown, sharedSelf(this));
}

std::shared_ptr<View> JTDriveLicenceVC::viewForZooming(ScrollView&)
{
    return SJAvatarBrowser::currentview();
}

void JTDriveLicenceVC::didZoom(ScrollView& scrollView)
{
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

bool JTDriveLicenceVC::shouldReturn(TextField& field)
{
    // Returning true lets the field handle Done after the keyboard is closed.
    field.resignFirstResponder();
    return true;
}
