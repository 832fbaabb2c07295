/*
 * Splits the emotions into page views of kEmotionsPerPage keys inside a paging scroll view, lays
 * the pages side by side, and follows scrolling to move the page dots. setEmotions rebuilds the
 * pages and the dot count, layoutSubviews sizes them, and didScroll picks the current dot.
 */
#include "compose/HWEmotionListView.h"

#include <cmath>

using namespace platform;

HWEmotionListView::HWEmotionListView()
    : HWEmotionListView(Rect {})
{
}

HWEmotionListView::HWEmotionListView(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white());

    auto scroll = std::make_shared<ScrollView>();
    scroll->setPagingEnabled(true);
    scroll->setShowsScrollIndicators(false);
    addSubview(scroll);
    scrollView_ = scroll;

    auto dots = std::make_shared<PageControl>();
    dots->setHidesForSinglePage(true);
    // The dots only show the page; swiping the scroll view is the only way to change it.
    dots->setUserInteractionEnabled(false);
    dots->setPageImage(Image::named("compose_keyboard_dot_normal"));
    dots->setCurrentPageImage(Image::named("compose_keyboard_dot_selected"));
    addSubview(dots);
    pageControl_ = dots;
}

void HWEmotionListView::setEmotions(RecordList<HWEmotion> emotions)
{
    emotions_ = std::move(emotions);
    auto scroll = scrollView();
    // The list is made with make_shared before its emotions are set, so it
    // can hand itself to its scroll view as the (weakly held) delegate now.
    if (!weak_from_this().expired())
        scroll->setDelegate(sharedSelf(this));
    // Pages of an earlier set go: the list shows the new emotions only.
    for (auto& page : pageViews())
        page->removeFromSuperview();

    std::size_t count = emotions_.size();
    // Rounds up: 45 emotions give (45 + 19) / 20 = 3 pages of 20, 20 and 5. No emotions give no
    // pages, and a single page hides the dots.
    int pages = static_cast<int>((count + HWEmotionPageView::kEmotionsPerPage - 1) / HWEmotionPageView::kEmotionsPerPage);
    pageControl()->setNumberOfPages(pages);
    for (int k = 0; k < pages; ++k) {
        auto first = emotions_.begin() + k * HWEmotionPageView::kEmotionsPerPage;
        // The last page stops at the list's end instead of a full page.
        auto last = emotions_.begin() + std::min<std::size_t>(count, static_cast<std::size_t>(k + 1) * HWEmotionPageView::kEmotionsPerPage);
        auto page = std::make_shared<HWEmotionPageView>();
        page->setEmotions(RecordList<HWEmotion>(first, last));
        scroll->addSubview(page);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

std::vector<std::shared_ptr<HWEmotionPageView>> HWEmotionListView::pageViews() const
{
    std::vector<std::shared_ptr<HWEmotionPageView>> pages;
    if (auto scroll = scrollView()) {
        for (auto& child : scroll->subviews()) {
            if (auto page = std::dynamic_pointer_cast<HWEmotionPageView>(child))
                pages.push_back(page);
        }
    }
    return pages;
}

void HWEmotionListView::layoutSubviews()
{
    auto dots = pageControl();
    auto scroll = scrollView();
    dots->setFrame({ 0, height() - kPageControlHeight, width(), kPageControlHeight });
    // The scroll view fills everything above the dots.
    scroll->setFrame({ 0, 0, width(), dots->y() });
    auto pages = pageViews();
    for (std::size_t k = 0; k < pages.size(); ++k) {
        pages[k]->setFrame({ static_cast<double>(k) * scroll->width(), 0, scroll->width(), scroll->height() });
        pages[k]->layoutIfNeeded();
    }
    // The content is as wide as all the pages together, so paging steps one page width at a time.
    scroll->setContentSize({ static_cast<double>(pages.size()) * scroll->width(), 0 });
}

void HWEmotionListView::didScroll(ScrollView& scrollView)
{
    // A view with no width would divide by zero below.
    if (scrollView.width() <= 0)
        return;
    // Rounds to the nearest page: an offset of 400 in a 320-wide view is 1.25 and shows dot 1; an
    // offset of 480 is 1.5 and shows dot 2.
    double page = scrollView.contentOffset().x / scrollView.width();
    pageControl()->setCurrentPage(static_cast<int>(std::floor(page + 0.5)));
}
