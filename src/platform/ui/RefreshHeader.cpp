/*
 * Implements the hooks that RefreshControl calls for the pull-down header: its state text, how far
 * the content is pulled, where the header sits, and what happens when the inset widens or a
 * refresh ends. didEndRefreshing stores the current time as text in the user defaults under
 * kLastUpdatedTimeKey. lastUpdatedTime reads that text back, and updateTexts turns it into the
 * second label's text, hiding the label when nothing usable is stored. layoutSubviews gives the
 * state label a fixed strip at the top and the time label the rest.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Height of the state label's strip; the time label takes whatever height the header has beyond
// it.
constexpr double kStateLabelHeight = 27;
}

RefreshHeader::RefreshHeader()
    : RefreshControl(Edge::Top)
{
    lastUpdatedTimeLabel_ = std::make_shared<Label>();
    lastUpdatedTimeLabel_->setFont(Font::boldSystem(14));
    lastUpdatedTimeLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(lastUpdatedTimeLabel_);
    // Runs after the label exists because updateTexts fills it, so a time stored by an earlier run
    // shows at once.
    updateTexts();
}

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action)
{
    return attachNew<RefreshHeader>(scrollView, std::move(action));
}

std::shared_ptr<RefreshHeader> RefreshHeader::of(const ScrollView& scrollView)
{
    return attachedTo<RefreshHeader>(scrollView);
}

const char* RefreshHeader::stateText(RefreshState state) const
{
    switch (state) {
    case RefreshState::WillRefresh:
        return "松开立即刷新";
    case RefreshState::Refreshing:
        return "正在帮你刷新...";
    case RefreshState::Idle:
    case RefreshState::Pulling:
        break;
    }
    return "下拉可以刷新";
}

// How far the content is pulled down past its resting top.
double RefreshHeader::pullDistance(const ScrollView& scrollView) const
{
    // With a top inset of 64 and an offset of -124 this gives 60; resting at offset -64 gives 0.
    return -(scrollView.contentOffset().y + scrollView.contentInset().top);
}

void RefreshHeader::place(const ScrollView& scrollView)
{
    // A kHeight strip just above the content's origin, as wide as the scroll view; it shows only
    // while the offset goes above the top.
    setFrame({ 0, -kHeight, scrollView.width(), kHeight });
}

void RefreshHeader::didWidenInset(ScrollView& scrollView)
{
    // Started from code: scroll so the header shows. After a pull the scroll
    // view settles there by itself when the finger lifts.
    if (!scrollView.isDragging())
        scrollView.setContentOffset({ scrollView.contentOffset().x, -scrollView.contentInset().top });
}

void RefreshHeader::didEndRefreshing()
{
    auto& defaults = UserDefaults::standard();
    char stamp[32];
    // Three decimals as text; lastUpdatedTime parses it back with strtod.
    std::snprintf(stamp, sizeof stamp, "%.3f", now());
    // Written with the turn's other changes; a lost stamp only shows an
    // older time.
    defaults.setString(kLastUpdatedTimeKey, stamp);
    updateTexts();
}

std::optional<double> RefreshHeader::lastUpdatedTime() const
{
    auto stored = UserDefaults::standard().stringForKey(kLastUpdatedTimeKey);
    // No stamp yet, or an empty one, means no time, and updateTexts then hides the label.
    if (!stored || stored->empty())
        return std::nullopt;
    char* end = nullptr;
    double time = std::strtod(stored->c_str(), &end);
    // strtod consumed nothing, so the text held no number; trailing characters after a number are
    // accepted.
    if (end == stored->c_str())
        return std::nullopt;
    return time;
}

std::string RefreshHeader::lastUpdatedText(double time, double now)
{
    auto then = Calendar::components(time);
    auto today = Calendar::components(now);
    std::string when;
    // Same calendar day gives "今天 HH:mm"; the same year on another day gives "MM-dd HH:mm"; any
    // other year gives the full date.
    if (then.year == today.year && then.month == today.month && then.day == today.day)
        when = "今天 " + DateFormatter("HH:mm").format(time);
    else if (then.year == today.year)
        when = DateFormatter("MM-dd HH:mm").format(time);
    else
        when = DateFormatter("yyyy-MM-dd HH:mm").format(time);
    return "最后更新：" + when;
}

void RefreshHeader::updateTexts()
{
    RefreshControl::updateTexts();
    auto time = lastUpdatedTime();
    // Without a time the label is emptied as well as hidden.
    lastUpdatedTimeLabel_->setText(time ? lastUpdatedText(*time, now()) : std::string());
    lastUpdatedTimeLabel_->setHidden(!time);
}

void RefreshHeader::layoutSubviews()
{
    stateLabel()->setFrame({ 0, 0, width(), kStateLabelHeight });
    // The time label fills whatever height is left below the state strip.
    lastUpdatedTimeLabel_->setFrame({ 0, kStateLabelHeight, width(), height() - kStateLabelHeight });
}

}
