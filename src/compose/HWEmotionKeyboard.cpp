/*
 * Keeps one list view per set, each made lazily by makeList and then held for good, and swaps
 * which one sits in the view tree when the tab bar reports a tag. layoutSubviews then gives the
 * tab bar the bottom strip and the shown list the rest.
 */
#include "compose/HWEmotionKeyboard.h"

#include "compose/HWEmotionTool.h"

using namespace platform;

HWEmotionKeyboard::HWEmotionKeyboard()
    : HWEmotionKeyboard(Rect {})
{
}

HWEmotionKeyboard::HWEmotionKeyboard(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white());
    auto emoji = emojiListView();
    addSubview(emoji);
    // Only a weak reference: the list is owned by its own field, and the tree merely shows it.
    showingListView_ = emoji;
}

std::shared_ptr<HWEmotionKeyboard> HWEmotionKeyboard::create(double width)
{
    auto keyboard = std::make_shared<HWEmotionKeyboard>(Rect { 0, 0, width, kHeight });
    auto bar = std::make_shared<HWEmotionTabBar>();
    keyboard->addSubview(bar);
    keyboard->tabBar_ = bar;
    // The tab bar takes the keyboard as its delegate; the keyboard keeps the bar only weakly, and
    // the bar lives on as a subview.
    bar->setDelegate(keyboard);
    // Lays out the bar and list at once, so the new keyboard is sized before it is shown.
    keyboard->layoutIfNeeded();
    return keyboard;
}

std::shared_ptr<HWEmotionListView> HWEmotionKeyboard::makeList(const char* setFile)
{
    auto list = std::make_shared<HWEmotionListView>();
    // A null set file means the recent emotions rather than a bundle set.
    list->setEmotions(setFile ? HWEmotionTool::emotionsFromBundleFile(setFile) : HWEmotionTool::recentEmotions());
    return list;
}

// The recent list shows the recent emotions of the moment it is first made.
std::shared_ptr<HWEmotionListView> HWEmotionKeyboard::recentListView()
{
    if (!recentListView_)
        recentListView_ = makeList(nullptr);
    return recentListView_;
}

std::shared_ptr<HWEmotionListView> HWEmotionKeyboard::defaultListView()
{
    if (!defaultListView_)
        defaultListView_ = makeList(HWEmotionTool::kDefaultSetFile);
    return defaultListView_;
}

std::shared_ptr<HWEmotionListView> HWEmotionKeyboard::emojiListView()
{
    if (!emojiListView_)
        emojiListView_ = makeList(HWEmotionTool::kEmojiSetFile);
    return emojiListView_;
}

std::shared_ptr<HWEmotionListView> HWEmotionKeyboard::taviListView()
{
    if (!taviListView_)
        taviListView_ = makeList(HWEmotionTool::kTaviSetFile);
    return taviListView_;
}

void HWEmotionKeyboard::emotionTabBar(HWEmotionTabBar&, int tag)
{
    // The old list leaves the tree but stays in its field, so going back to its tab shows the same
    // pages.
    if (auto showing = showingListView())
        showing->removeFromSuperview();
    std::shared_ptr<HWEmotionListView> list;
    switch (tag) {
    case HWEmotionTabBar::Recent:
        list = recentListView();
        break;
    case HWEmotionTabBar::Default:
        list = defaultListView();
        break;
    case HWEmotionTabBar::Emoji:
        list = emojiListView();
        break;
    case HWEmotionTabBar::Tavi:
        list = taviListView();
        break;
    // An unknown tag shows no list at all, and showingListView_ is cleared below.
    default:
        break;
    }
    // The list goes below the tab bar in the view tree, and it alone is the
    // list on display (never the tab bar, whatever the order of children).
    if (list)
        insertSubview(list, 0);
    showingListView_ = list;
    setNeedsLayout();
    layoutIfNeeded();
}

void HWEmotionKeyboard::layoutSubviews()
{
    double listHeight = height();
    if (auto bar = tabBar()) {
        // The tab bar takes the bottom strip of its own kHeight and the list gets the rest;
        // without a tab bar, the list fills the keyboard.
        listHeight -= HWEmotionTabBar::kHeight;
        bar->setFrame({ 0, listHeight, width(), HWEmotionTabBar::kHeight });
        bar->layoutIfNeeded();
    }
    if (auto showing = showingListView()) {
        showing->setFrame({ 0, 0, width(), listHeight });
        showing->layoutIfNeeded();
    }
}
