/*
 * Implements the shared document form: a grouped table, a "保存" bar button, and one photo slot
 * button that lives in the section footer. image() makes the slot lazily, showing the loader's
 * cached photo or the placeholder and recording that picture's proportions. The first layout then
 * loads the stored photo and reloads the table when it arrives. The footer's height follows the
 * slot's current picture, so every change of picture has to be followed by a table reload.
 * upload() sends the fields, optionally with the slot's picture, and pops the form only on a code
 * of 1.
 */
#include "vehicles/JTDocumentFormVC.h"

#include "base/KLAccountTool.h"
#include "base/PKReplyText.h"
#include "base/PKExtension.h"
#include "base/PKTheme.h"
#include "base/PKPhotoSheet.h"
#include "base/SJAvatarBrowser.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kDocumentFormTitleColor = Color::rgb(67, 67, 67);
constexpr Color kDetailColor = kThemeColor;

// Height over width of a picture, or 0 for one without a usable size.
double ratioOf(const std::shared_ptr<Image>& picture)
{
    if (!picture)
        return 0;
    auto size = picture->size();
    // The negated comparisons also reject NaN sizes, not just zero or negative ones. Example: a
    // 400 wide, 300 high picture gives 0.75.
    if (!(size.width > 0) || !(size.height > 0))
        return 0;
    return size.height / size.width;
}

}

JTDocumentFormVC::JTDocumentFormVC(std::shared_ptr<Image> backImage)
    : PKViewController(std::move(backImage))
{
}

void JTDocumentFormVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    setupNavigationBar();
    setupTable();
}

void JTDocumentFormVC::setupNavigationBar()
{
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, weakAction(*this, &JTDocumentFormVC::save)));
}

void JTDocumentFormVC::setupTable()
{
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf(this)));
    tableView_->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this)));
    tableView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(tableView_);
}

void JTDocumentFormVC::viewDidLayoutSubviews()
{
    PKViewController::viewDidLayoutSubviews();
    // Layout runs many times; the flag makes the stored photo load start only once.
    if (photoLoadStarted_)
        return;
    photoLoadStarted_ = true;
    loadPhoto();
}

std::shared_ptr<Button> JTDocumentFormVC::image()
{
    // Every later call returns this same button, so the footer, the photo sheet and upload all act
    // on one slot.
    if (image_)
        return image_;
    image_ = std::make_shared<Button>();
    image_->setContentMode(ContentMode::ScaleToFill);
    auto shown = ImageLoader::shared().cachedImage(photoURL());
    if (!shown)
        shown = Image::named(kPlaceholderImage);
    image_->setBackgroundImage(shown, ControlState::Normal);
    // A picture without a usable size leaves the default empty-slot ratio in place.
    if (double ratio = ratioOf(shown); ratio > 0)
        firstSlotRatio_ = ratio;
    image_->addTarget(ControlEvent::TouchUpInside, *this, &JTDocumentFormVC::clickedImage);
    return image_;
}

// The stored photo replaces the placeholder once the loader answers; a
// record without one (or a form that adds) keeps the placeholder.
void JTDocumentFormVC::loadPhoto()
{
    auto slot = image();
    auto url = photoURL();
    // With no address and a form that does not ask for the empty load, the placeholder is set
    // directly and no progress message is shown.
    if (url.empty() && !loadsEmptySlot()) {
        slot->setBackgroundImage(Image::named(kPlaceholderImage), ControlState::Normal);
        return;
    }
    HUD::showProgress("");
    auto screen = sharedSelf(this);
    ImageLoader::shared().load(url, [screen](std::shared_ptr<Image> photo) { screen->photoDidLoad(photo); });
}

void JTDocumentFormVC::photoDidLoad(const std::shared_ptr<Image>& photo)
{
    // A null answer from the loader falls back to the placeholder. The reload resizes the footer
    // to the new picture.
    image()->setBackgroundImage(photo ? photo : Image::named(kPlaceholderImage), ControlState::Normal);
    HUD::dismiss();
    tableView_->reloadData();
}

// A picture without pixels is no photo: its proportions would make the
// footer infinitely high, and there would be nothing to send.
bool JTDocumentFormVC::hasPhoto() const
{
    if (!image_)
        return false;
    auto picture = image_->backgroundImageForState(ControlState::Normal);
    // The name check keeps the placeholder from counting as a photo even though it has a real
    // size.
    return picture && picture->name() != kPlaceholderImage && ratioOf(picture) > 0;
}

double JTDocumentFormVC::photoRatio() const
{
    return hasPhoto() ? ratioOf(image_->backgroundImageForState(ControlState::Normal)) : 0;
}

double JTDocumentFormVC::footerHeight()
{
    double ratio = photoRatio();
    // Example on a 375-point-wide screen with no photo: (375 - 20) × 18/37 + 20 ≈ 192.7 points.
    if (ratio <= 0)
        ratio = emptySlotRatio();
    return (Screen::mainBounds().width() - 20) * ratio + 20;
}

std::shared_ptr<View> JTDocumentFormVC::viewForFooter(TableView&, int)
{
    double width = Screen::mainBounds().width();
    double height = footerHeight();
    auto footer = std::make_shared<View>(Rect { 0, 0, width, height });
    footer->setBackgroundColor(Color::white());
    auto slot = image();
    // The single slot button moves into each newly built footer, so it is first detached from
    // whichever footer held it before.
    slot->removeFromSuperview();
    // This leaves a 10-point margin on every side, matching the 20 added to the height in
    // footerHeight.
    slot->setFrame({ 10, 10, width - 20, height - 20 });
    footer->addSubview(slot);
    return footer;
}

std::shared_ptr<TableViewCell> JTDocumentFormVC::makeCell(const std::string& title, const std::string& detail) const
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(kDocumentFormTitleColor);
    cell->textLabel()->setFont(Font::system(kFontSize));
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setTextColor(kDetailColor);
    cell->detailTextLabel()->setFont(Font::system(kFontSize));
    cell->detailTextLabel()->setText(detail);
    return cell;
}

void JTDocumentFormVC::didSelectRow(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRow(indexPath, true);
    didSelectFormRow(indexPath.row);
}

void JTDocumentFormVC::showPhotoSheet()
{
    PKPhotoSheet::choose(*this, &JTDocumentFormVC::setPhoto);
}

void JTDocumentFormVC::setPhoto(const std::shared_ptr<Image>& photo)
{
    image()->setBackgroundImage(photo, ControlState::Normal);
    // The reload lets the footer take the newly picked photo's proportions.
    tableView_->reloadData();
}

void JTDocumentFormVC::clickedImage()
{
    viewerImage_ = std::make_shared<ImageView>();
    viewerImage_->setImage(image()->backgroundImageForState(ControlState::Normal));
    // The form is handed to the viewer as its scroll delegate; viewForZooming and didZoom below
    // answer its zoom calls.
    SJAvatarBrowser::showImage(viewerImage_, std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<TableViewDelegate>(sharedSelf(this))));
}

std::shared_ptr<View> JTDocumentFormVC::viewForZooming(ScrollView&)
{
    return SJAvatarBrowser::currentview();
}

void JTDocumentFormVC::didZoom(ScrollView& scrollView)
{
    SJAvatarBrowser::centerZoomedImage(scrollView, *view());
}

void JTDocumentFormVC::upload(const std::string& handler, Params param, bool withPhoto, std::function<void()> saved)
{
    PKImages photos;
    if (withPhoto) {
        // param is a by-value copy, so the added image code never reaches the caller's map.
        param["ImageCode"] = PKImageCode();
        photos.push_back(image()->backgroundImageForState(ControlState::Normal));
    }
    HUD::showProgress(kSavingText);
    auto screen = sharedSelf(this);
    PKRequestTool::requestUpdataImageWithURL(
        handler, photos, param,
        [screen, saved](const Json& result, int code) {
            // Only a code of 1 counts as saved; a refusal or a network error leaves the form open
            // with its data.
            if (code != 1) {
                // A refusal without a text still reads as a failure.
                HUD::showError(PKReplyText::refusalText(result, kSaveFailedText));
                return;
            }
            HUD::showSuccess(kSavedText);
            if (saved)
                saved();
            // The form is popped only after `saved` has run.
            screen->BackPopController();
        },
        [](const HttpError&) { HUD::showError(kSaveFailedText); });
}
