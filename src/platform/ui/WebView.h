#pragma once
// A web page. Nothing is fetched: a load is recorded (loadedURLs(),
// currentURL()) and reported to the delegate as started and finished at
// once, and the view draws a blank page with the address it shows in small
// type, as the map says where it stands. A "tel:" address is not a page: like the phone's web view, it hands
// the address to the system (Application::openURL), which places the call,
// and loads nothing.

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Answering false stops the load (and a "tel:" hand-over).
    virtual bool shouldStartLoad(WebView&, const std::string& url) { return true; }
    virtual void didStartLoad(WebView&) { }
    virtual void didFinishLoad(WebView&) { }
};

class WebView : public View {
public:
    WebView();
    explicit WebView(Rect frame);

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // An empty address loads nothing.
    void loadRequest(const std::string& url);

    // Pages loaded, oldest first (phone numbers handed on are not pages).
    const std::vector<std::string>& loadedURLs() const { return loadedURLs_; }
    std::string currentURL() const { return loadedURLs_.empty() ? std::string {} : loadedURLs_.back(); }

    std::string typeName() const override { return "WebView"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    void draw(Canvas& canvas) const override;

private:
    void load(const std::string& url);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::vector<std::string> loadedURLs_;
};

}
