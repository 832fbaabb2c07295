#include "platform/ui/TextInput.h"

#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<TextInput> TextInput::current()
{
    return std::dynamic_pointer_cast<TextInput>(View::currentFirstResponder());
}

bool TextInput::beginEditing(View& input, const std::function<bool()>& shouldBegin)
{
    if (input.isFirstResponder())
        return true;
    if (!input.canBecomeFirstResponder())
        return false;
    auto protector = input.weak_from_this().lock();
    if (shouldBegin && !shouldBegin())
        return false;
    // The input that has the keyboard now resigns inside this call; the
    // keyboard passes to this one without hiding in between.
    Keyboard::Handoff handoff;
    return input.View::becomeFirstResponder();
}

}
