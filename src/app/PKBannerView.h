#pragma once
// The home screen's banner carousel: one full-width page per picture address,
// turning on its own every autoScrollTimeInterval seconds, with page dots.
//
// Endless paging: the collection view has 100 items per picture and item i
// shows picture i mod n. The carousel starts on the first item of the middle
// block and, when the automatic turn reaches the last item, jumps back to the
// middle without animation, so neither waiting nor swiping reaches an end.
//
// Ownership: the carousel owns its timer; the main loop holds timers weakly
// and the timer's action reaches the carousel through a weak reference, so a
// carousel that its screen let go never fires again. While there are no
// pictures there is no timer, no item and no dot.

#include "platform/runtime/RunLoop.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class CollectionView;
class CollectionViewFlowLayout;
class PageControl;
}

class PKBannerView;

class PKBannerViewDelegate {
public:
    virtual ~PKBannerViewDelegate() = default;
    // A tap on a page; `index` is the picture's index, from 0 to n - 1.
    virtual void bannerView(PKBannerView& carousel, int index) { }
};

class PKBannerView : public platform::View {
public:
    // No pictures and no timer yet; dots centred, one turn a second.
    explicit PKBannerView(platform::Rect frame);
    ~PKBannerView() override;

    static std::shared_ptr<PKBannerView> bannerViewWithFrame(platform::Rect frame, std::vector<std::string> imagesGroup);

    // The picture addresses, one page each. A new list rebuilds the items,
    // the dots and the timer.
    const std::vector<std::string>& imagesGroup() const { return imagesGroup_; }
    void setImagesGroup(std::vector<std::string> imagesGroup);
    // One title per picture, drawn over the bottom of its page; a picture
    // without an entry (or with an empty one) shows no title strip.
    const std::vector<std::string>& titlesGroup() const { return titlesGroup_; }
    void setTitlesGroup(std::vector<std::string> titlesGroup);
    double autoScrollTimeInterval() const { return autoScrollTimeInterval_; }
    // Restarts the timer with the new interval.
    void setAutoScrollTimeInterval(double seconds);
    // 0 puts the dots at the right, anything else centres them.
    int pageControlAliment() const { return pageControlAliment_; }
    void setPageControlAliment(int aliment) { pageControlAliment_ = aliment; }

    std::shared_ptr<PKBannerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PKBannerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int totalItemsCount() const { return totalItemsCount_; }
    std::shared_ptr<platform::CollectionView> mainView() const { return mainView_; }
    std::shared_ptr<platform::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
    // The running timer of the automatic turn; null while the user drags or
    // when there is nothing to turn.
    std::shared_ptr<platform::Timer> timer() const { return timer_; }
    // The dots; null while there are no pictures.
    std::shared_ptr<platform::PageControl> pageControl() const { return pageControl_; }
    // The item that fills the carousel now (content offset / item width).
    int currentItem() const;

    // The timer's action: on by one page.
    void automaticScroll();

    void setFrame(platform::Rect frame) override;
    void layoutSubviews() override;
    std::string typeName() const override { return "PKBannerView"; }

private:
    class Source;
    friend class Source;

    void setupMainView();
    void setupTimer();
    void invalidateTimer();
    void setupPageControl();
    void layoutPageControl();
    // Puts the collection on the first item of the middle block when it
    // stands at the very start or past the last item.
    void moveToMiddleIfNeeded();
    void updateCurrentPage();
    int pictureIndex(int item) const;
    void didSelectItem(int item);

    std::vector<std::string> imagesGroup_;
    std::vector<std::string> titlesGroup_;
    double autoScrollTimeInterval_ = 1;
    int pageControlAliment_ = 1;
    std::weak_ptr<PKBannerViewDelegate> delegate_;
    int totalItemsCount_ = 0;

    std::shared_ptr<Source> source_;
    std::shared_ptr<platform::CollectionViewFlowLayout> flowLayout_;
    std::shared_ptr<platform::CollectionView> mainView_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::PageControl> pageControl_;
};
