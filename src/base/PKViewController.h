#pragma once
// The base of nearly every screen: grey background, an optional back button
// made from the image given at construction, a tap on the background that
// closes the keyboard, and two overlays over the whole view that a screen
// switches on and off: the network-failure overlay with its reload button
// and the no-content overlay. Both overlays are made, hidden,
// on the first layout pass; each joins the view at its first switch and then
// only moves to the front and shows or hides, so the one switched last lies
// in front.

#include "base/KMInContentView.h"
#include "base/KMLoadView.h"
#include "platform/foundation/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class PKViewController : public platform::ViewController {
public:
    // A screen without a back button of its own: the stack shows its
    // standard back item.
    PKViewController();
    // A screen whose back button shows `backImage` (the app passes
    // "login_09").
    explicit PKViewController(std::shared_ptr<platform::Image> backImage);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // Ends editing in the whole view: the keyboard closes whatever field
    // holds it.
    void touchesBegan() override;

    // Pops the top screen, animated. Overrides call this one.
    virtual void BackPopController();

    // Shows the network-failure overlay in front for false, hides it for true.
    void setLoadSuccess(bool loadSuccess);
    // Shows the network-failure overlay for a request that failed with
    // `error`, worded for it: a reply past the size limit is told there as
    // too large, and PKRequestTool then shows no notice of it on top.
    void setLoadFailure(const platform::HttpError& error);
    // The same for the no-content overlay.
    void setContentSuccess(bool contentSuccess);
    // What "重新加载" calls; nothing here. List screens reload.
    virtual void loadAgain();

    bool loadSuccess() const { return loadSuccess_; }
    bool contentSuccess() const { return contentSuccess_; }
    // Made (hidden) on first use.
    std::shared_ptr<KMLoadView> loadSuccessView();
    std::shared_ptr<KMInContentView> contentView();

    const std::shared_ptr<platform::Image>& backimage() const { return backimage_; }
    // The back button, once made.
    const std::shared_ptr<platform::Button>& leftView() const { return leftView_; }

    std::string typeName() const override { return "PKViewController"; }

    static constexpr double kBackButtonSize = 40;

private:
    void setupBackButton();

    std::shared_ptr<platform::Image> backimage_;
    std::shared_ptr<platform::Button> leftView_;
    std::shared_ptr<KMLoadView> loadSuccessView_;
    std::shared_ptr<KMInContentView> contentView_;
    bool loadSuccess_ = false;
    bool contentSuccess_ = false;
};
