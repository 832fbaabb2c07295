/*
 * Adds the insurance paper details to the shared document list: a "车牌号" row with the plate, the
 * hand-off to a picking delegate and the push of the paper's form. handToDelegate returning false
 * leaves the tap to the list's default behaviour.
 */
#include "vehicles/JTInsuranceVC.h"

#include "vehicles/JTUpdateInsuranceVC.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

namespace {

constexpr Color kInsuranceTextColor = Color::rgb(67, 67, 67);

}

std::shared_ptr<TableViewCell> JTInsuranceVC::cellForRow(TableView& tableView, IndexPath indexPath)
{
    auto cell = dequeueCell(tableView, indexPath, TableViewCellStyle::Value1);
    // Both labels get the same font and colour.
    for (auto& label : { cell->textLabel(), cell->detailTextLabel() }) {
        label->setFont(Font::system(14));
        label->setTextColor(kInsuranceTextColor);
    }
    auto paper = rowAt<JTInsuranceModel>(static_cast<std::size_t>(indexPath.row));
    cell->textLabel()->setText("车牌号");
    // A row with no record shows an empty plate.
    cell->detailTextLabel()->setText(paper ? paper->InsuranceCarNo.str() : std::string());
    return cell;
}

bool JTInsuranceVC::handToDelegate(const std::shared_ptr<JTInsuranceModel>& row)
{
    auto delegate = delegate_.lock();
    // An expired delegate, or one that declines, counts as no delegate, so the list behaves as a
    // list.
    if (!delegate || !delegate->answersJTInsuranceVCDidSelectModel())
        return false;
    delegate->JTInsuranceVCDidSelectModel(row);
    return true;
}

void JTInsuranceVC::pushForm(const std::shared_ptr<JTInsuranceModel>& row)
{
    auto form = std::make_shared<JTUpdateInsuranceVC>(Image::named("login_09"));
    // A null row opens an empty form for a new paper.
    if (row)
        form->setCard(row);
    if (auto stack = navigationController())
        stack->pushViewController(form, false);
}
