#pragma once
// A row of page dots, the current one highlighted. The current page always
// lies within the pages (0 when there are none). With hidesForSinglePage on,
// one page or none shows no dots. The dots are drawn in their tints where
// those read on what lies under them, else in a dark tone (see dotColours).

#include "platform/foundation/Image.h"
#include "platform/ui/Control.h"

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(Rect frame);

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    // Pictures that draw the dots in place of the tints.
    std::shared_ptr<Image> pageImage() const { return pageImage_; }
    void setPageImage(std::shared_ptr<Image> image) { pageImage_ = std::move(image); }
    std::shared_ptr<Image> currentPageImage() const { return currentPageImage_; }
    void setCurrentPageImage(std::shared_ptr<Image> image) { currentPageImage_ = std::move(image); }

    // Whether dots show at all (the view itself may still be shown).
    bool showsDots() const;
    // Dots of 7 points, 9 apart, in a strip 37 points high.
    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(Size size) const override;

    // What a finger does: moves to `page` (clamped) and sends ValueChanged
    // when the page changed. Returns whether it changed.
    bool userSelectPage(int page);

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "PageControl"; }

private:
    int clamp(int page) const;
    // The colours of the current dot and the others over the grounds under
    // the dots.
    std::pair<Color, Color> dotColours(const std::vector<Color>& grounds) const;

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::shared_ptr<Image> pageImage_;
    std::shared_ptr<Image> currentPageImage_;
};

}
