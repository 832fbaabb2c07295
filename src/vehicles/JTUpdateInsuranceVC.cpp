/*
 * Builds the compulsory-insurance form, with the plate shown in a label on row 0 and filled only
 * from the car picker, and a photo row below. Tapping row 0 pushes JTMyCarVC with this form as its
 * delegate. JTMyCarVCDidSelectCar then writes the chosen plate into the label that save() reads.
 * When card_ is set before the form loads, the form uses the update handler and sends InsuranceID.
 */
#include "vehicles/JTUpdateInsuranceVC.h"

#include "vehicles/JTMyCarVC.h"
#include "base/KLAccountTool.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kPlateColor = Color::rgb(86, 86, 86);

}

void JTUpdateInsuranceVC::viewDidLoad()
{
    JTDocumentFormVC::viewDidLoad();
    setTitle("交强险第三联");
}

std::shared_ptr<Label> JTUpdateInsuranceVC::idNumber()
{
    if (idNumber_)
        return idNumber_;
    // The label is placed by hand inside the content view. On a 375-point-wide screen x is 195 and
    // the label ends at 345, 30 points short of the right edge.
    idNumber_ = std::make_shared<Label>(Rect { Screen::mainBounds().width() - 180, 10, 150, 30 });
    idNumber_->setFont(Font::system(kFontSize));
    idNumber_->setTextColor(kPlateColor);
    idNumber_->setTextAlignment(TextAlignment::Right);
    idNumber_->setText(card_ ? card_->InsuranceCarNo.str() : std::string());
    return idNumber_;
}

std::shared_ptr<TableViewCell> JTUpdateInsuranceVC::cellForRow(TableView&, IndexPath indexPath)
{
    if (indexPath.row == 0) {
        auto cell = makeCell("车牌号", "");
        auto plate = idNumber();
        // One label is shared by every row-0 cell, so it is taken out of any earlier cell first.
        plate->removeFromSuperview();
        cell->contentView()->addSubview(plate);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto cell = makeCell("照片", photoRowDetail(card_ != nullptr));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void JTUpdateInsuranceVC::didSelectFormRow(int row)
{
    if (row == 1) {
        showPhotoSheet();
        return;
    }
    auto cars = std::make_shared<JTMyCarVC>(Image::named("login_09"));
    cars->setDelegate(std::static_pointer_cast<JTMyCarVCDelegate>(sharedSelf(this)));
    // Without a navigation controller the tap does nothing.
    if (auto stack = navigationController())
        stack->pushViewController(cars, false);
}

void JTUpdateInsuranceVC::JTMyCarVCDidSelectCar(const std::shared_ptr<JTMyCarListModel>& car)
{
    car_ = car;
    // A null car empties the plate, and save() then refuses it with kNoPlateText.
    idNumber()->setText(car ? car->CarNo.str() : std::string());
}

void JTUpdateInsuranceVC::save()
{
    auto plate = idNumber()->text();
    if (plate.empty()) {
        HUD::showError(kNoPlateText);
        return;
    }
    auto account = KLAccountTool::GetAccount();
    Params param { { "UserID", account ? account->UserID.str() : std::string() }, { "CarNo", plate } };
    if (card_) {
        param["InsuranceID"] = card_->InsuranceID.str();
    } else if (!hasPhoto()) {
        HUD::showError(kNoPhotoText);
        return;
    }
    upload(card_ ? kUpdateHandler : kAddHandler, std::move(param), hasPhoto());
}
