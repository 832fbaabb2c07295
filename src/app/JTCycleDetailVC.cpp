/*
 * Loads the set address, once, into a web view filling the view.
 */
#include "app/JTCycleDetailVC.h"

using namespace platform;

void JTCycleDetailVC::viewDidLoad()
{
    PKViewController::viewDidLoad();
    webView_ = std::make_shared<WebView>(view()->bounds());
    view()->addSubview(webView_);
    webView_->loadRequest(url_);
}
