#pragma once
// A container that shows one page (a screen) at a time. Its owner sets the
// page; a swipe on its view asks the data source for the neighbouring page
// and turns to it. The swipe is a gesture recognizer on the view, so a
// recognizer delegate that refuses the touch stops it.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PageViewController;

enum class PageDirection { Forward, Reverse };

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController&) { return nullptr; }
    virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController&) { return nullptr; }
};

class PageViewController : public ViewController {
public:
    PageViewController() = default;

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    // Shows the first of `controllers` (the page); null or empty is refused.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, PageDirection direction, bool animated,
        std::function<void(bool)> completion = {});
    // The page shown (one), or empty.
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;

    // What a finger does: a swipe towards the next (Forward) or previous
    // page. Returns whether a page turned.
    bool userSwipe(PageDirection direction);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::string typeName() const override { return "PageViewController"; }

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void show(std::shared_ptr<ViewController> page);
    void swipeRecognized();

    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::shared_ptr<ViewController> page_;
    std::shared_ptr<GestureRecognizer> swipeRecognizer_;
    PageDirection pendingDirection_ = PageDirection::Forward;
    bool turned_ = false;
};

}
