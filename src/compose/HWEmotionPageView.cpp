/*
 * A page of up to kEmotionsPerPage emotion keys on a 7 by 3 grid, with a delete key in the last
 * cell. Taps on keys and the end of a long press both reach selectEmotion, which records the
 * emotion as recent and posts the select notification; the delete key posts the delete
 * notification. While the press moves, a pop view shows over the key under the finger.
 */
#include "compose/HWEmotionPageView.h"

#include "compose/HWEmotionTool.h"

#include "platform/foundation/NotificationCenter.h"

using namespace platform;

namespace {

// Handlers on the page's own keys reach the page through the key's
// superview, so a key that outlives its page does nothing.
HWEmotionPageView* pageOf(const std::weak_ptr<View>& weakView)
{
    auto view = weakView.lock();
    auto parent = view ? view->superview() : nullptr;
    // Null when the key is gone or sits on anything other than a page.
    return dynamic_cast<HWEmotionPageView*>(parent.get());
}

}

HWEmotionPageView::HWEmotionPageView()
    : HWEmotionPageView(Rect {})
{
}

HWEmotionPageView::HWEmotionPageView(Rect frame)
    : View(frame)
{
    auto deleteKey = std::make_shared<Button>();
    deleteKey->setImage(Image::named("compose_emotion_delete"));
    deleteKey->setImage(Image::named("compose_emotion_delete_highlighted"), ControlState::Highlighted);
    std::weak_ptr<View> weakKey = deleteKey;
    // The handler holds the key weakly and finds the page only at tap time.
    deleteKey->addTarget(ControlEvent::TouchUpInside, [weakKey] {
        if (auto* page = pageOf(weakKey))
            page->deleteClick();
    });
    addSubview(deleteKey);
    deleteButton_ = deleteKey;
}

// The long press joins the page once the page is owned (a recognizer holds
// its view weakly, which a view under construction cannot give).
void HWEmotionPageView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // Runs on every move to a superview; an existing recognizer means it was already added, so a
    // page moved again gets no second one.
    if (!gestureRecognizers().empty() || weak_from_this().expired())
        return;
    auto press = std::make_shared<LongPressGestureRecognizer>([](GestureRecognizer& recognizer) {
        if (auto page = std::dynamic_pointer_cast<HWEmotionPageView>(recognizer.view()))
            page->longPressPageView(recognizer);
    });
    press->minimumPressDuration = kLongPressDuration;
    addGestureRecognizer(press);
}

void HWEmotionPageView::setEmotions(RecordList<HWEmotion> emotions)
{
    // Emotions beyond one page are dropped.
    if (emotions.size() > kEmotionsPerPage)
        emotions.resize(kEmotionsPerPage);
    // Only the emotion keys go; the delete key is a plain Button and stays.
    for (auto& key : emotionButtons())
        key->removeFromSuperview();
    emotions_ = std::move(emotions);
    for (auto& emotion : emotions_) {
        auto key = std::make_shared<HWEmotionButton>();
        key->setEmotion(emotion);
        std::weak_ptr<HWEmotionButton> weakKey = key;
        key->addTarget(ControlEvent::TouchUpInside, [weakKey] {
            auto* page = pageOf(weakKey);
            auto key = weakKey.lock();
            if (page && key)
                page->selectEmotion(key->emotion());
        });
        addSubview(key);
    }
    setNeedsLayout();
}

std::vector<std::shared_ptr<HWEmotionButton>> HWEmotionPageView::emotionButtons() const
{
    std::vector<std::shared_ptr<HWEmotionButton>> keys;
    for (auto& child : subviews()) {
        if (auto key = std::dynamic_pointer_cast<HWEmotionButton>(child))
            keys.push_back(key);
    }
    return keys;
}

void HWEmotionPageView::layoutSubviews()
{
    // Seven columns between the side margins and three rows below the top margin: key i sits in
    // column i % 7, row i / 7, so key 15 is in column 1, row 2.
    double keyWidth = (width() - 2 * kMargin) / 7;
    double keyHeight = (height() - kMargin) / 3;
    auto keys = emotionButtons();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i]->setFrame({ kMargin + static_cast<double>(i % 7) * keyWidth, kMargin + static_cast<double>(i / 7) * keyHeight, keyWidth, keyHeight });
    }
    // This is column 6, row 2, since height minus keyHeight equals kMargin plus two key heights:
    // the 21st cell, which a 20-key page leaves free.
    if (auto deleteKey = deleteButton())
        deleteKey->setFrame({ width() - kMargin - keyWidth, height() - keyHeight, keyWidth, keyHeight });
}

std::shared_ptr<HWEmotionButton> HWEmotionPageView::emotionButtonWithLocation(Point location) const
{
    for (auto& key : emotionButtons()) {
        // The first key whose frame holds the point wins; a point between keys gives null.
        if (key->frame().contains(location))
            return key;
    }
    return nullptr;
}

void HWEmotionPageView::longPressPageView(GestureRecognizer& recognizer)
{
    auto key = emotionButtonWithLocation(recognizer.locationInView(this));
    switch (recognizer.state()) {
    case GestureState::Began:
    case GestureState::Changed:
        if (!popView_)
            popView_ = HWEmotionPopView::popView();
        // Called even when no key is under the finger.
        popView_->showFrom(key);
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        if (popView_)
            popView_->removeFromSuperview();
        // Cancelled also selects the key under the finger, just like Ended.
        if (key)
            selectEmotion(key->emotion());
        break;
    default:
        break;
    }
}

void HWEmotionPageView::selectEmotion(const std::shared_ptr<HWEmotion>& emotion)
{
    // A key without an emotion selects nothing and posts nothing.
    if (!emotion)
        return;
    HWEmotionTool::addRecentEmotion(emotion);
    // Listeners find the emotion under kSelectEmotionKey, with this page as the sender.
    NotificationCenter::defaultCenter().post(kDidSelectEmotionNotification, this, { { kSelectEmotionKey, emotion } });
}

void HWEmotionPageView::deleteClick()
{
    NotificationCenter::defaultCenter().post(kDidDeleteEmotionNotification, this);
}
