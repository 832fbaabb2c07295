#include "platform/ui/PageControl.h"

#include "platform/ui/Canvas.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kDotSize = 7;
constexpr double kDotGap = 9;
constexpr double kStripHeight = 37;

}

PageControl::PageControl() = default;

PageControl::PageControl(Rect frame)
    : Control(frame)
{
}

int PageControl::clamp(int page) const
{
    return numberOfPages_ == 0 ? 0 : std::clamp(page, 0, numberOfPages_ - 1);
}

void PageControl::setNumberOfPages(int pages)
{
    numberOfPages_ = std::max(0, pages);
    currentPage_ = clamp(currentPage_);
}

void PageControl::setCurrentPage(int page)
{
    currentPage_ = clamp(page);
}

bool PageControl::showsDots() const
{
    return numberOfPages_ > (hidesForSinglePage_ ? 1 : 0);
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    if (pages <= 0)
        return { 0, kStripHeight };
    return { pages * kDotSize + (pages - 1) * kDotGap, kStripHeight };
}

Size PageControl::sizeThatFits(Size) const
{
    return sizeForNumberOfPages(numberOfPages_);
}

bool PageControl::userSelectPage(int page)
{
    if (!isEnabled())
        return false;
    int target = clamp(page);
    if (target == currentPage_)
        return false;
    currentPage_ = target;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

void PageControl::draw(Canvas& canvas) const
{
    if (!showsDots())
        return;
    constexpr double kDot = 7;
    constexpr double kGap = 9;
    double total = numberOfPages_ * kDot + (numberOfPages_ - 1) * kGap;
    double x = (width() - total) / 2;
    double y = (height() - kDot) / 2;
    for (int page = 0; page < numberOfPages_; ++page) {
        Rect dot { x + page * (kDot + kGap), y, kDot, kDot };
        bool current = page == currentPage_;
        auto image = current ? currentPageImage_ : pageImage_;
        if (image)
            canvas.drawImage(image, dot, ContentMode::Center);
        else
            canvas.fillEllipse(dot, current ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_);
    }
}

}
