/*
 * Runs the photo picker. The library is listed the first time the grid asks for a count or a cell:
 * each asset becomes an unticked TeamPhoto added to images_, and the grid reloads when the listing
 * ends. A tap flips a photo's tick and redraws only that cell. Done reads full pictures for the
 * ticked photos only and hands the readable ones to the delegate in list order. It names the
 * unreadable ones in an error and pops the screen whether or not a delegate is set.
 */
#include "compose/PhotosVC.h"

#include "platform/runtime/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/HUD.h"
#include "platform/ui/NavigationController.h"

using namespace platform;

void PhotosVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("完成", BarButtonItemStyle::Plain, weakAction(*this, &PhotosVC::Done)));
    view()->setBackgroundColor(Color::rgb(235, 235, 235));

    auto layout = std::make_shared<CollectionViewFlowLayout>();
    // Three columns with 5-point spacing: the 20 covers two insets and two gaps, so a 320-wide
    // view gives 100-point tiles.
    double side = (view()->width() - 20) / 3;
    layout->setItemSize({ side, side });
    layout->setSectionInset({ kSpacing, kSpacing, kSpacing, kSpacing });
    layout->setMinimumLineSpacing(kSpacing);
    layout->setMinimumInteritemSpacing(kSpacing);

    collection_ = std::make_shared<CollectionView>(Rect { 0, 0, view()->width(), view()->height() }, layout);
    collection_->setBackgroundColor(Color::white());
    collection_->registerCellClass<PhotoCollectCell>(kCellIdentifier);
    collection_->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(sharedSelf(this)));
    collection_->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(sharedSelf(this)));
    view()->addSubview(collection_);
}

std::shared_ptr<PhotoLibrary> PhotosVC::PhotosLib()
{
    if (!photosLib_)
        photosLib_ = std::make_shared<PhotoLibrary>();
    return photosLib_;
}

std::vector<std::shared_ptr<TeamPhoto>>& PhotosVC::images()
{
    // The flag is set before listing, so the reload that ends the listing, which calls images()
    // again, cannot start a second listing.
    if (!imagesLoaded_) {
        imagesLoaded_ = true;
        loadLibrary();
    }
    return images_;
}

// Lists the library; each asset becomes a record at once, but no picture is
// read here: the grid asks for thumbnails of what shows.
void PhotosVC::loadLibrary()
{
    // The callbacks hold the screen weakly, so groups that arrive after the picker is gone are
    // dropped.
    auto weak = weakSelf(this);
    PhotosLib()->enumerateGroups(
        [weak](const std::shared_ptr<PhotoGroup>& group) {
            auto screen = weak.lock();
            if (!screen)
                return;
            for (auto& asset : group->assets) {
                auto photo = std::make_shared<TeamPhoto>();
                photo->asset = asset;
                screen->images_.push_back(photo);
            }
        },
        [weak] {
            if (auto screen = weak.lock(); screen && screen->collection_)
                screen->collection_->reloadData();
        },
        [](const std::string& reason) { Log::write("PhotosVC: " + reason); });
}

int PhotosVC::numberOfItems(CollectionView&, int)
{
    return static_cast<int>(images().size());
}

std::shared_ptr<CollectionViewCell> PhotosVC::cellForItem(CollectionView& collectionView, IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<PhotoCollectCell>(collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    auto& photos = images();
    // An item outside the list gets the dequeued cell back without a photo set.
    if (indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < photos.size())
        cell->setPhoto(photos[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

void PhotosVC::didSelectItem(CollectionView& collectionView, IndexPath indexPath)
{
    auto& photos = images();
    if (indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= photos.size())
        return;
    auto& photo = photos[static_cast<std::size_t>(indexPath.item())];
    // Only the tapped cell reloads, which runs setPhoto again and shows or hides its overlay.
    photo->Select = !photo->Select;
    collectionView.reloadItems({ indexPath });
}

void PhotosVC::Done()
{
    if (auto delegate = this->delegate()) {
        std::vector<std::shared_ptr<TeamPhoto>> chosen;
        std::string unreadable;
        // This walks images_ directly: if nothing was listed, nothing can be ticked, and calling
        // images() here would start a listing.
        for (auto& photo : images_) {
            if (!photo->isSelect())
                continue;
            // Read whole only now, and only what was chosen. A file that is
            // no longer a readable picture is left out rather than handed on
            // empty, and the user is told which one it was.
            if (photo->loadPhoto()) {
                chosen.push_back(photo);
                continue;
            }
            auto name = photo->asset ? photo->asset->fileName() : std::string();
            Log::write("PhotosVC: a chosen photo cannot be read: " + name);
            // Names are joined with 、, as in a.jpg、b.jpg, and are shown after kUnreadableText.
            unreadable += (unreadable.empty() ? "" : "、") + name;
        }
        delegate->PhotosVCDone(chosen);
        if (!unreadable.empty())
            HUD::showError(kUnreadableText + unreadable);
    }
    // The picker closes even when there is no delegate to receive the photos.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
