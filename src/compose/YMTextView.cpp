#include "compose/YMTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextMeasure.h"

using namespace platform;

namespace {
constexpr double kPlaceHolderInset = 5;
constexpr double kPlaceHolderMeasureFontSize = 18;
}

YMTextView::YMTextView()
    : YMTextView(Rect {})
{
}

YMTextView::YMTextView(Rect frame)
    : TextView(frame)
{
    auto label = std::make_shared<Label>();
    label->setTextColor(placeHolderColor_);
    label->setHidden(true);
    label->setNumberOfLines(0);
    label->setBackgroundColor(Color::clear());
    label->setFont(font());
    insertSubview(label, 0);
    placeHolderLabel_ = label;
}

YMTextView::~YMTextView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The view listens to its own text changes. It can hand itself to the
// centre as a (weakly held) owner only once it is owned, which it is by the
// time it joins a view tree, where a user can type into it.
void YMTextView::didMoveToSuperview()
{
    TextView::didMoveToSuperview();
    if (observing_ || weak_from_this().expired())
        return;
    observing_ = true;
    NotificationCenter::defaultCenter().addObserver(weak_from_this(), kTextDidChangeNotification, this, weakAction(*this, &YMTextView::textDidChange));
}

void YMTextView::setPlaceHolder(const std::string& placeHolder)
{
    placeHolder_ = placeHolder;
    auto label = placeHolderLabel();
    label->setText(placeHolder_);
    if (!placeHolder_.empty()) {
        double side = width() - 2 * kPlaceHolderInset;
        auto size = measureText(placeHolder_, Font::system(kPlaceHolderMeasureFontSize), { side, side });
        label->setFrame({ kPlaceHolderInset, kPlaceHolderInset, size.width, size.height });
    }
    updatePlaceHolderVisibility();
}

void YMTextView::setPlaceHolderColor(Color color)
{
    placeHolderColor_ = color;
    placeHolderLabel()->setTextColor(color);
}

void YMTextView::setText(const std::string& text)
{
    TextView::setText(text);
    updatePlaceHolderVisibility();
}

void YMTextView::setAttributedText(AttributedString text)
{
    TextView::setAttributedText(std::move(text));
    updatePlaceHolderVisibility();
}

void YMTextView::setFont(Font font)
{
    TextView::setFont(font);
    placeHolderLabel()->setFont(font);
    setPlaceHolder(placeHolder_);
}

void YMTextView::textDidChange()
{
    updatePlaceHolderVisibility();
}

// The placeholder shows only over an empty view: a placeholder set on a view
// that already holds text stays hidden rather than lie over the text.
void YMTextView::updatePlaceHolderVisibility()
{
    if (auto label = placeHolderLabel())
        label->setHidden(placeHolder_.empty() || hasText());
}
