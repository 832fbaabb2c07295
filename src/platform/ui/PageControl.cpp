#include "platform/ui/PageControl.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr double kDotSize = 7;
constexpr double kDotGap = 9;
constexpr double kStripHeight = 37;
// The dots' tints: the current page's white, the others' half see-through.
constexpr Color kCurrentDotTint = Color::white();
constexpr Color kOtherDotTint = Color::rgb(255, 255, 255, 0.5);
// The dots' tone on a ground their tints do not read on (a pale picture,
// the stand-in while pictures load), the other pages' dots paler.
constexpr Color kDarkDot = Color::rgb(34, 34, 34);
constexpr double kDarkOtherDotAlpha = 0.5;
// What a dot needs against its ground to be seen at once.
constexpr double kReadableContrast = 3;

// Relative luminance of an opaque colour, as the accessibility guidelines
// count it.
double dotLuminance(Color c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// How a dot in `dot` (maybe see-through) stands out from the opaque
// `ground` it is drawn on: 1 (not at all) to 21.
double dotContrast(Color dot, Color ground)
{
    Color shown { dot.red * dot.alpha + ground.red * (1 - dot.alpha), dot.green * dot.alpha + ground.green * (1 - dot.alpha),
        dot.blue * dot.alpha + ground.blue * (1 - dot.alpha), 1 };
    double a = dotLuminance(shown), b = dotLuminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The least contrast of `dot` over any of the grounds.
double leastContrast(Color dot, const std::vector<Color>& grounds)
{
    double least = 21;
    for (auto ground : grounds)
        least = std::min(least, dotContrast(dot, ground));
    return least;
}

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

// The dots keep their tints while the current one reads on what lies under
// every dot (white dots over a dark picture, as the phone's banners show
// them); on a light ground, where a dark tone reads better, they take it.
std::pair<Color, Color> PageControl::dotColours(const std::vector<Color>& grounds) const
{
    double tinted = leastContrast(kCurrentDotTint, grounds);
    if (tinted >= kReadableContrast || leastContrast(kDarkDot, grounds) <= tinted)
        return { kCurrentDotTint, kOtherDotTint };
    Color other = kDarkDot;
    other.alpha = kDarkOtherDotAlpha;
    return { kDarkDot, other };
}

void PageControl::draw(Canvas& canvas) const
{
    if (!showsDots())
        return;
    double total = numberOfPages_ * kDotSize + (numberOfPages_ - 1) * kDotGap;
    double x = (width() - total) / 2;
    double y = (height() - kDotSize) / 2;
    std::vector<Rect> dots;
    std::vector<Color> grounds;
    for (int page = 0; page < numberOfPages_; ++page) {
        dots.push_back({ x + page * (kDotSize + kDotGap), y, kDotSize, kDotSize });
        grounds.push_back(canvas.colorBeneath(dots.back()));
    }
    auto [currentColour, otherColour] = dotColours(grounds);
    for (int page = 0; page < numberOfPages_; ++page) {
        bool current = page == currentPage_;
        auto image = current ? currentPageImage_ : pageImage_;
        if (image)
            canvas.drawImage(image, dots[page], ContentMode::Center);
        else
            canvas.fillEllipse(dots[page], current ? currentColour : otherColour);
    }
}

}
