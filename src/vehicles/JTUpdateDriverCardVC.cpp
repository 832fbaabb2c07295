/*
 * Builds the add-or-edit form for a vehicle licence, with a typed number in row 0 and a photo row
 * below, both laid out by the JTDocumentFormVC base. Whether card_ is set decides the title, the
 * prefilled number, the photo row's detail, the handler used and whether a photo is required.
 * save() checks the fields and hands the request to the base's upload, whose completion marks the
 * stored account as having a licence.
 */
#include "vehicles/JTUpdateDriverCardVC.h"

#include "base/KLAccountTool.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/HUD.h"
#include "platform/ui/Keyboard.h"

using namespace platform;

namespace {

constexpr Color kUpdateDriverCardFieldColor = Color::rgb(86, 86, 86);

}

void JTUpdateDriverCardVC::viewDidLoad()
{
    JTDocumentFormVC::viewDidLoad();
    // card_ has to be set before the view loads, because a later setCard does not change the
    // title.
    setTitle(card_ ? "修改行驶证" : "添加行驶证");
}

std::shared_ptr<TextField> JTUpdateDriverCardVC::idNumber()
{
    if (idNumber_)
        return idNumber_;
    idNumber_ = std::make_shared<TextField>(Rect { 0, 0, 150, 30 });
    idNumber_->setText(card_ ? card_->DLicenseNo.str() : std::string());
    idNumber_->setFont(Font::system(kFontSize));
    idNumber_->setTintColor(kUpdateDriverCardFieldColor);
    idNumber_->setAttributedPlaceholder(AttributedString("请输入证号", Font::system(13), kUpdateDriverCardFieldColor));
    idNumber_->setKeyboardType(KeyboardType::Default);
    idNumber_->setReturnKeyType(ReturnKeyType::Done);
    idNumber_->setTextAlignment(TextAlignment::Right);
    idNumber_->setDelegate(std::static_pointer_cast<TextFieldDelegate>(sharedSelf(this)));
    return idNumber_;
}

std::shared_ptr<TableViewCell> JTUpdateDriverCardVC::cellForRow(TableView&, IndexPath indexPath)
{
    if (indexPath.row == 0) {
        auto cell = makeCell("行驶证号", "");
        auto field = idNumber();
        // Every row-0 cell reuses the same field object, so it is detached from any earlier cell
        // before it becomes this one's accessory.
        field->removeFromSuperview();
        cell->setAccessoryView(field);
        return cell;
    }
    auto cell = makeCell("行驶证照片", photoRowDetail(card_ != nullptr));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

bool JTUpdateDriverCardVC::shouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void JTUpdateDriverCardVC::didSelectFormRow(int row)
{
    // The keyboard is closed first so it does not stay over the photo sheet.
    view()->endEditing(true);
    if (row == 1)
        showPhotoSheet();
}

void JTUpdateDriverCardVC::save()
{
    auto number = idNumber()->text();
    if (number.empty()) {
        HUD::showError(kNoNumberText);
        return;
    }
    auto account = KLAccountTool::GetAccount();
    Params param { { "UserID", account ? account->UserID.str() : std::string() }, { "LicenseNo", number } };
    if (card_) {
        param["DLicenseID"] = card_->DLicenseID.str();
    } else if (!hasPhoto()) {
        HUD::showError(kNoPhotoText);
        return;
    }
    upload(card_ ? kUpdateHandler : kAddHandler, std::move(param), hasPhoto(), [] {
        // The account read again here: the save may have taken a while.
        if (auto stored = KLAccountTool::GetAccount()) {
            stored->HaveDLicense = "1";
            KLAccountTool::SaveAccount(stored);
        }
    });
}
