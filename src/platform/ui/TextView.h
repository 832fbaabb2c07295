#pragma once
// A multi-line text input (or, when not editable, a read-only text area).
// Its content is attributed text: runs of text in a font and colour and
// inline pictures (attachments). In text() and in every range, an inline
// picture is one character, U+FFFC (the object replacement character), so
// ranges always agree with text() whatever the runs hold.
//
// As with text fields, code and users take different roads. setText(),
// setAttributedText() and setSelectedRange() change the view silently. A
// user's edit (userTypes, userReplace, userDeletesBackward)
// replaces the selection, asks the delegate first (shouldChangeText), and
// an accepted edit moves the cursor after the inserted text, then calls
// didChange and posts "UITextViewTextDidChangeNotification" with the view as
// object. A user's selection (userSelects) calls didChangeSelection.
// Typed text takes the view's font and text colour.
//
// A text view scrolls as a scroll view does: its content size is its text
// laid out within the container insets at the view's width (contentSize()
// follows the text, the font, the insets and the width), and the content
// offset moves what shows; a long text can be dragged, wheeled or scrolled
// to its end. The text is drawn at the offset; subviews (a placeholder)
// scroll with it.
//
// Only an editable view becomes the first responder and takes the
// keyboard; beginning and ending editing call the delegate and show and
// hide the keyboard as a text field does (see Keyboard.h); an input view of
// the app's own stands in the window where the keyboard is.

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool shouldBeginEditing(TextView& view) { return true; }
    virtual void didBeginEditing(TextView& view) { }
    // `range` is in characters of text() (an inline picture counts as one).
    virtual bool shouldChangeText(TextView& view, TextRange range, const std::string& text) { return true; }
    virtual void didChange(TextView& view) { }
    virtual void didChangeSelection(TextView& view) { }
    virtual void didEndEditing(TextView& view) { }
};

class TextView : public ScrollView, public TextInput {
public:
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    // What an inline picture reads as in text().
    static constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";

    TextView();
    explicit TextView(Rect frame);

    // The text; setting it replaces every run with one run in the view's
    // font and colour and puts the cursor at the end.
    std::string text() const;
    virtual void setText(const std::string& text);
    const AttributedString& attributedText() const { return text_; }
    virtual void setAttributedText(AttributedString text);
    bool hasText() const { return !text_.runs().empty(); }
    // Characters in text().
    std::size_t length() const override;

    // Setting the font or the colour restyles the whole text, as on the
    // platform; inline pictures keep their size.
    Font font() const { return font_; }
    virtual void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);

    bool isEditable() const { return editable_; }
    // A view that stops being editable while editing gives up the keyboard.
    void setEditable(bool editable);
    void setSelectable(bool selectable) { selectable_ = selectable; }

    // Where the text lies in the content: inset from the view's edges, and
    // kLineFragmentPadding further on the left and right.
    static constexpr double kLineFragmentPadding = 5;
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets insets);
    // The text laid out at the view's width, with the container insets.
    Size contentSize() const override;

    // The selection (the cursor when its length is 0), clamped to the text.
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange range);
    // Scrolls the least so that the end of `range` shows.
    void scrollRangeToVisible(TextRange range);

    // A text view shows the plain keys.
    KeyboardType keyboardType() const { return KeyboardType::Default; }
    // The characters of `text` this view's keyboard has no key for.
    std::string keysMissing(const std::string& text) const override { return keysMissingFrom(keyboardType(), text); }
    std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }
    // After a change of the input view or the accessory bar while editing:
    // the keyboard takes the new views (and posts will-show again).
    void reloadInputViews();

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;

    // What a user does; each returns whether the edit was made. Editing
    // needs an editable view that takes touches; it begins editing first.
    // Types one character at a time, each a separate edit.
    bool userTypes(const std::string& text) override;
    bool userReplace(TextRange range, const std::string& text) override;
    // Deletes the selection, or the character before the cursor.
    bool userDeletesBackward() override;
    // The return key starts a new line.
    bool userReturns() override { return userTypes("\n"); }
    std::string whyNotTypable() const override;
    // Selecting needs a selectable (or editable) view.
    bool userSelects(TextRange range);
    // What a keyboard of the app's own does (an emotion key): replaces the
    // selection with `text` in the view's font and colour and puts the
    // cursor after it, without asking the delegate, then tells of the change
    // as a user's edit does. The view need not be editing.
    void insertText(const std::string& text);

    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "TextView"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    std::optional<std::string> performTap(Point where) override;

    std::string visibleText() const override { return text(); }

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool beginEditingForUser();
    bool applyUserEdit(TextRange range, const std::string& replacement);
    void notifyChange();
    double keyboardHeight() const;
    // The width the text is laid out in.
    double textWidth() const;
    // The height of the text up to `characters` characters, laid out.
    double textHeight(std::size_t characters) const;
    void textDidChange() { ++textRevision_; }

    AttributedString text_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::black();
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets textContainerInset_ { 8, 0, 8, 0 };
    TextRange selectedRange_;
    // The last content size, for the text revision and width it was laid out at.
    std::uint64_t textRevision_ = 0;
    mutable std::uint64_t measuredRevision_ = ~std::uint64_t { 0 };
    mutable double measuredWidth_ = -1;
    mutable Size measuredSize_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}
