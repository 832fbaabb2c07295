#pragma once
// The banner page: the banner's address in a web view. The opener sets the
// address and the title (the banner's name) before pushing it; the page is
// loaded once, when the view loads.

#include "base/PKViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

class JTCycleDetailVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    // The page's web view, once the view has loaded.
    std::shared_ptr<platform::WebView> webView() const { return webView_; }

    std::string typeName() const override { return "JTCycleDetailVC"; }

private:
    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
};
