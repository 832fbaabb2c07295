#pragma once
// A text view that shows a placeholder while it is empty: a light grey
// label at (5, 5) under the text, hidden as soon as the view holds text.

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

class YMTextView : public platform::TextView {
public:
    YMTextView();
    explicit YMTextView(platform::Rect frame);
    ~YMTextView() override;

    const std::string& placeHolder() const { return placeHolder_; }
    void setPlaceHolder(const std::string& placeHolder);
    platform::Color placeHolderColor() const { return placeHolderColor_; }
    void setPlaceHolderColor(platform::Color color);
    std::shared_ptr<platform::Label> placeHolderLabel() const { return placeHolderLabel_.lock(); }

    void setText(const std::string& text) override;
    void setAttributedText(platform::AttributedString text) override;
    void setFont(platform::Font font) override;

    void didMoveToSuperview() override;
    std::string typeName() const override { return "YMTextView"; }

private:
    void textDidChange();
    void updatePlaceHolderVisibility();

    std::string placeHolder_;
    platform::Color placeHolderColor_ = platform::Color::rgb(170, 170, 170);
    std::weak_ptr<platform::Label> placeHolderLabel_;
    bool observing_ = false;
};
