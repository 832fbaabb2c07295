/*
 * Builds a drop-down menu whose table and dimmed layer report through one private Source, which
 * hands rows, selections and layer taps back to the menu. showInView puts the menu in the layer
 * and the layer in the host view, then drops the menu's strong hold on the layer. hide fades the
 * layer out and removes it at the end. A showing counter ties each fade-out to its own showing.
 */
#include "base/PKChooserView.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

namespace {

constexpr Color kSystemGray { 0.5, 0.5, 0.5, 1 };
constexpr Color kDimmedLayerColor { 0, 0, 0, 0.1 };
constexpr double kOrientationShift = 50;

}

// The table's data source and delegate, and the dimmed layer's tap. The table
// and the layer hold it weakly and the menu owns it, so it never outlives the
// menu it points at.
class PKChooserView::Source final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Source(PKChooserView& chooser)
        : chooser_(chooser)
    {
    }

    int numberOfRows(TableView&, int) override { return static_cast<int>(chooser_.menuItems_.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) override { return chooser_.cellForRow(indexPath.row); }
    double heightForRow(TableView&, IndexPath) override { return PKChooserView::kRowHeight; }
    void didSelectRow(TableView&, IndexPath indexPath) override { chooser_.didSelectRow(indexPath.row); }
    void layerTapped() { chooser_.dismissChooserList(); }

private:
    PKChooserView& chooser_;
};

// source_ is built in the initializer list because both setup calls hand it out: weakly to the
// layer's tap, and to the table as data source and delegate.
PKChooserView::PKChooserView(Rect frame, std::vector<std::string> menuItems, std::vector<std::string> menuImages)
    : View(frame)
    , menuItems_(std::move(menuItems))
    , menuImages_(std::move(menuImages))
    , source_(std::make_shared<Source>(*this))
{
    setupContainerButton();
    setupTableView();
}

PKChooserView::~PKChooserView() = default;

void PKChooserView::setupContainerButton()
{
    unshownContainer_ = std::make_shared<Button>();
    unshownContainer_->setBackgroundColor(kDimmedLayerColor);
    // Captured weakly: once the menu and its Source are freed, a tap on the layer does nothing.
    std::weak_ptr<Source> source = source_;
    unshownContainer_->addTarget(ControlEvent::TouchUpInside, [source] {
        if (auto strong = source.lock())
            strong->layerTapped();
    });
    container_ = unshownContainer_;
}

void PKChooserView::setupTableView()
{
    tableView_ = std::make_shared<TableView>(Rect { 0, 0, width(), height() });
    tableView_->setBackgroundColor(Color::white());
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setSeparatorInset({});
    tableView_->setScrollEnabled(true);
    tableView_->setTag(kTableTag);
    tableView_->setDataSource(source_);
    tableView_->setDelegate(source_);
    tableView_->reloadData();
    addSubview(tableView_);
}

std::shared_ptr<Button> PKChooserView::containerButton() const
{
    return container_.lock();
}

void PKChooserView::showInView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    auto container = container_.lock();
    if (!container) {
        // A menu shown again after its layer was taken away gets a new one.
        setupContainerButton();
        container = unshownContainer_;
    }
    // Counted before the fade-in, so a fade-out begun for an earlier showing sees a different
    // number when it ends.
    ++showings_;
    if (superview() != container)
        container->addSubview(sharedSelf(this));
    // Alpha is set to 0 first, so the fade runs from invisible to 1 over kFadeDuration.
    container->setAlpha(0);
    container->setFrame(view->bounds());
    view->addSubview(container);
    // From here the host view keeps the layer (and the layer this menu).
    unshownContainer_.reset();
    View::animate(kFadeDuration, [container] { container->setAlpha(1); });
}

void PKChooserView::dismissChooserList()
{
    hide();
}

void PKChooserView::hide()
{
    auto container = container_.lock();
    // With the layer already freed there is nothing to fade.
    if (!container)
        return;
    // The completion holds the menu weakly, so a fading menu can still be freed, and it keeps the
    // showing number it started under.
    auto self = weakSelf(this);
    int showing = showings_;
    View::animate(
        kFadeDuration, [container] { container->setAlpha(0); },
        [container, self, showing](bool) {
            auto chooser = self.lock();
            // Example: show (count 1), hide captures 1, show again (count 2); the first fade-out
            // ends, sees 2 and leaves the layer in place. If the menu has been freed, the layer is
            // still removed.
            if (chooser && chooser->showings_ != showing)
                return;
            container->removeFromSuperview();
        });
}

std::shared_ptr<TableViewCell> PKChooserView::cellForRow(int row)
{
    // Rows are few and made fresh each time; nothing is reused.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
    // With images, the picture spans x 5 to 20 and the label starts at 25 with a width of the
    // menu's width minus 30; without images, the label starts at 10 with a width of the menu's
    // width minus 15.
    double labelX = 10;
    double labelWidth = width() - 15;
    if (!menuImages_.empty()) {
        auto imageView = std::make_shared<ImageView>(Rect { 5, 10, 15, 18 });
        if (static_cast<std::size_t>(row) < menuImages_.size())
            imageView->setImage(Image::named(menuImages_[row]));
        cell->addSubview(imageView);
        labelX = imageView->maxX() + 5;
        labelWidth = width() - imageView->maxX() - 10;
    }
    auto label = std::make_shared<Label>(Rect { labelX, 9, labelWidth, 20 });
    // A row past the texts gets an empty label.
    label->setText(static_cast<std::size_t>(row) < menuItems_.size() ? menuItems_[row] : std::string());
    label->setFont(Font::boldSystem(14));
    label->setTextColor(kSystemGray);
    label->setTextAlignment(TextAlignment::Left);
    cell->addSubview(label);

    // A grey 1-point line at y 37, the last point of the 38-point row.
    auto separator = std::make_shared<View>(Rect { 0, kRowHeight - 1, width(), 1 });
    separator->setBackgroundColor(kSystemGray);
    cell->addSubview(separator);
    return cell;
}

void PKChooserView::didSelectRow(int row)
{
    // The opener may let go of this menu while it hears of the choice.
    auto protect = weak_from_this().lock();
    // The menu closes before the delegate hears of the choice, so the fade-out has already begun;
    // with no delegate, the tap only closes the menu.
    hide();
    if (auto listener = delegate_.lock())
        listener->chooserList(*this, row);
}

void PKChooserView::addSeparatorImageToCell(TableViewCell& cell)
{
    auto line = std::make_shared<ImageView>(Rect { 0, kRowHeight - 1, width(), 1 });
    line->setImage(Image::named("DefaultLine"));
    line->setOpaque(true);
    cell.contentView()->addSubview(line);
}

void PKChooserView::layoutUIForInterfaceOrientation(PKInterfaceOrientation orientation)
{
    // Portrait and upside down give 0 and change nothing. Each landscape call adds its shift to
    // the present x, so two LandscapeLeft calls move the views 100 points left.
    double shift = 0;
    if (orientation == PKInterfaceOrientation::LandscapeLeft)
        shift = -kOrientationShift;
    else if (orientation == PKInterfaceOrientation::LandscapeRight)
        shift = kOrientationShift;
    auto container = container_.lock();
    if (!container || shift == 0)
        return;
    for (int tag : { kSideViewTag, kTableTag }) {
        if (auto view = container->viewWithTag(tag))
            view->setX(view->x() + shift);
    }
}
