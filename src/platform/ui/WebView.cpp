/*
 * Records loads instead of fetching pages, hands phone addresses to Application, and describes and
 * draws the current address. loadRequest drops empty addresses. load asks the delegate, checks for
 * a phone scheme, records the page and reports its start and finish.
 */
#include "platform/ui/WebView.h"

#include "platform/ui/ViewDescription.h"

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool isPhoneNumberURL(const std::string& url)
{
    // The scheme is the text before the first colon, compared case-insensitively: "TEL:123" and
    // "telprompt:1" match, "tel" with no colon does not.
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "tel" || scheme == "telprompt";
}

}

WebView::WebView() = default;

WebView::WebView(Rect frame)
    : View(frame)
{
}

void WebView::loadRequest(const std::string& url)
{
    if (url.empty())
        return;
    load(url);
}

void WebView::load(const std::string& url)
{
    // The delegate may close the screen that holds this view.
    auto protect = weak_from_this().lock();
    // With the delegate gone, a load still happens but reports to no one.
    auto delegate = delegate_.lock();
    // A refusal comes before the phone check, so it also blocks the hand-over.
    if (delegate && !delegate->shouldStartLoad(*this, url))
        return;
    if (isPhoneNumberURL(url)) {
        Application::shared().openURL(url);
        return;
    }
    // Phone addresses return earlier, so only pages are recorded.
    loadedURLs_.push_back(url);
    if (delegate) {
        delegate->didStartLoad(*this);
        delegate->didFinishLoad(*this);
    }
}

}

namespace platform {

bool WebView::describe(ViewDescription& out, bool&) const
{
    out.kind = ElementKind::Web;
    // Before any load the text is empty and the line reads "WEB: ".
    out.text = currentURL();
    out.line = "WEB: " + out.text;
    return true;
}

}

namespace platform {

void WebView::draw(Canvas& canvas) const
{
    canvas.fillRect({ 0, 0, width(), height() }, Color::white());
    auto address = currentURL();
    if (address.empty())
        return;
    // In the middle of the page, which stays in sight under a bar over its
    // top; a long address wraps rather than being cut.
    TextStyle style { TextAlignment::Center, 0, LineBreakMode::CharWrap };
    // The text box is inset 16 on each side, and its width clamps at 0 for views narrower than 32.
    canvas.drawText(address, Font::system(10), Color::rgb(120, 120, 120), { 16, 0, std::max(0.0, width() - 32), height() }, style);
}

}
