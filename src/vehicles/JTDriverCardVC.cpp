/*
 * Adds the vehicle licence details to the shared document list: each row's text, the hand-off to a
 * picking delegate and the push of the licence form. handToDelegate returning false leaves the tap
 * to the list's own behaviour.
 */
#include "vehicles/JTDriverCardVC.h"

#include "vehicles/JTUpdateDriverCardVC.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

constexpr Color kDriverCardTextColor = Color::rgb(67, 67, 67);

}

std::string JTDriverCardVC::rowText(const JTDriveCardModel& card)
{
    // For DLicenseNo "A123" this gives "行驶证编号  A123", with two spaces.
    return "行驶证编号  " + card.DLicenseNo.str();
}

std::shared_ptr<TableViewCell> JTDriverCardVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = dequeueCell(tableView, indexPath, TableViewCellStyle::Default);
    cell->textLabel()->setFont(Font::system(14));
    cell->textLabel()->setTextColor(kDriverCardTextColor);
    auto card = rowAt<JTDriveCardModel>(static_cast<std::size_t>(indexPath.row));
    // A row with no record shows empty text.
    cell->textLabel()->setText(card ? rowText(*card) : std::string());
    return cell;
}

bool JTDriverCardVC::handToDelegate(const std::shared_ptr<JTDriveCardModel>& row)
{
    auto delegate = delegate_.lock();
    // An expired delegate, or one that declines, counts as no delegate.
    if (!delegate || !delegate->answersJTDriverCardVCDidSelectCard())
        return false;
    delegate->JTDriverCardVCDidSelectCard(row);
    return true;
}

void JTDriverCardVC::pushForm(const std::shared_ptr<JTDriveCardModel>& row)
{
    auto form = std::make_shared<JTUpdateDriverCardVC>(Image::named("login_09"));
    // A null row leaves the form empty, for adding a new licence.
    if (row)
        form->setCard(row);
    if (auto stack = navigationController())
        stack->pushViewController(form, false);
}
