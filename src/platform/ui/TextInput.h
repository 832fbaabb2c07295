#pragma once
// What a keyboard types into: a text field or a text view. The shell, the
// tester and the desktop window type, delete and press return through this
// one interface, whichever kind of input has the keyboard; each kind keeps
// its own rules (its delegate, its length limit, its keys).

#include "platform/ui/Keyboard.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class View;

class TextInput {
public:
    virtual ~TextInput() = default;

    // Characters in the text.
    virtual std::size_t length() const = 0;
    // The characters of `text` the input's keyboard has no key for.
    virtual std::string keysMissing(const std::string& text) const = 0;
    // The most characters the input holds; none for no limit.
    virtual std::optional<std::size_t> maximumLength() const { return std::nullopt; }
    // Whether a user can type into it now (an enabled field, an editable
    // text view); "" when so, else why not ("is disabled").
    virtual std::string whyNotTypable() const = 0;

    // What a user does; each returns whether the edit was made.
    virtual bool userTypes(const std::string& text) = 0;
    virtual bool userReplace(TextRange range, const std::string& text) = 0;
    virtual bool userDeletesBackward() = 0;
    virtual bool userReturns() = 0;

    // The input that has the keyboard, or null.
    static std::shared_ptr<TextInput> current();

protected:
    // Makes `input` the first responder as a text input does: asks
    // `shouldBegin` (its delegate) first, and hands the keyboard over from
    // the input that had it without hiding it in between.
    static bool beginEditing(View& input, const std::function<bool()>& shouldBegin);
};

}
