#pragma once
// A one-line text input. Two roads change its text, and they differ on
// purpose:
//
// - Code sets it with setText(): the text changes and nothing else happens;
//   no delegate call, no event, no notification.
// - A user types (userTypes, userPastes, userReplace, userDeletesBackward,
//   userTapsClear; the app tester and the shell call these): the delegate is
//   asked first (shouldChangeCharacters, with the range in Unicode
//   characters), and only an accepted edit is applied, followed by the
//   EditingChanged event and the "UITextFieldTextDidChangeNotification"
//   with the field as object.
//
// Editing: becomeFirstResponder() asks shouldBeginEditing, then sends
// EditingDidBegin, calls didBeginEditing and gives the field the keyboard
// (see Keyboard.h). Losing the first responder (resignFirstResponder,
// endEditing on an ancestor, another input taking the focus) sends
// EditingDidEnd, calls didEndEditing and lets the keyboard go. The return
// key (userReturns) asks shouldReturn; when it answers yes the field sends
// EditingDidEndOnExit, and a field with a target for that event then also
// resigns, as the platform's keyboards do.
//
// A user can only type into a field that is enabled and takes touches;
// typing into one that is not editing first makes it the first responder,
// as the tap that precedes typing would.

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// When an accessory (the clear button, a left view) shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool shouldBeginEditing(TextField& field) { return true; }
    virtual void didBeginEditing(TextField& field) { }
    // `range` is in Unicode characters of the current text.
    virtual bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) { return true; }
    virtual bool shouldReturn(TextField& field) { return true; }
    virtual bool shouldClear(TextField& field) { return true; }
    virtual void didEndEditing(TextField& field) { }
};

class TextField : public Control, public TextInput {
public:
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

    TextField();
    explicit TextField(Rect frame);

    // Text. Setting it from code calls no delegate and sends nothing.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool hasText() const { return !text_.empty(); }
    // The text's length in Unicode characters.
    std::size_t length() const override;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // The placeholder in runs; setting the plain placeholder drops them.
    AttributedString attributedPlaceholder() const;
    void setAttributedPlaceholder(AttributedString placeholder);
    bool hasAttributedPlaceholder() const { return attributedPlaceholder_.has_value(); }

    Font font() const { return font_; }
    void setFont(Font font) { font_ = font; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }

    // Keyboard traits.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    // The characters of `text` this field's keyboard has no key for ("" when
    // a user can type it all).
    std::string keysMissing(const std::string& text) const override { return keysMissingFrom(keyboardType_, text); }
    // The most characters the field holds; an edit that would make its text
    // longer is refused. None by default.
    std::optional<std::size_t> maximumLength() const override { return maximumLength_; }
    void setMaximumLength(std::optional<std::size_t> length) { maximumLength_ = length; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    bool isClearButtonShown() const { return isShownInMode(clearButtonMode_) && hasText(); }

    // The view at the left edge (an icon, a search button), a subview of the
    // field, vertically centred, shown according to its mode.
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);

    // A view shown in place of the keyboard's keys, and a bar above them.
    std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return isFirstResponder(); }
    // Disabling a field that is editing ends its editing.
    void setEnabled(bool enabled) override;

    // The responder chain.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;

    // What a user does. Each returns whether the edit was made.
    // Types `text` one character at a time, each a separate edit as a
    // keyboard sends it; returns false when any character was refused.
    bool userTypes(const std::string& text) override;
    // Inserts `text` at the end in one edit (a paste).
    bool userPastes(const std::string& text);
    // Replaces `range` (Unicode characters, clamped to the text) in one edit.
    bool userReplace(TextRange range, const std::string& text) override;
    bool userDeletesBackward() override;
    // The clear button: asks shouldClear, then empties the field as an edit.
    bool userTapsClear();
    // The return key: asks shouldReturn and sends EditingDidEndOnExit.
    bool userReturns() override;
    std::string whyNotTypable() const override;

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas) const override;
    std::string typeName() const override { return "TextField"; }
    bool describe(ViewDescription& out, bool& readChildren) const override;
    std::optional<std::string> performTap(Point where) override;

    // What a user reads: the text (dots for secure entry) or the placeholder.
    std::string visibleText() const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool takesUserInput() const;
    bool beginEditingForUser();
    bool applyUserEdit(TextRange range, const std::string& replacement);
    bool isShownInMode(TextFieldViewMode mode) const;
    void updateAccessoryViews();
    void layoutAccessoryViews();
    double keyboardHeight() const;

    std::string text_;
    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    std::optional<std::size_t> maximumLength_;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

}
