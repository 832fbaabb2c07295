#include "platform/foundation/RegularExpression.h"

#include "platform/foundation/IcuServices.h"

namespace platform {

// The compiled pattern lives in the ICU module, which frees it too.
struct RegularExpression::Impl {
    void* pattern = nullptr;

    ~Impl()
    {
        if (pattern)
            IcuServices::get().freePattern(pattern);
    }
};

RegularExpression::RegularExpression(const std::string& pattern)
    : impl_(std::make_unique<Impl>())
{
    impl_->pattern = IcuServices::get().compilePattern(pattern);
}

RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

// A moved-from expression has no Impl and behaves as one that did not compile.
bool RegularExpression::isValid() const
{
    return impl_ && impl_->pattern;
}

bool RegularExpression::hasMatch(const std::string& text) const
{
    if (!isValid())
        return false;
    return IcuServices::get().hasMatch(impl_->pattern, text).value_or(false);
}

std::vector<std::string> RegularExpression::matches(const std::string& text) const
{
    if (!isValid())
        return {};
    return IcuServices::get().matches(impl_->pattern, text);
}

// An invalid pattern or replacement leaves the text as it is.
std::string RegularExpression::replace(const std::string& text, const std::string& replacement) const
{
    if (!isValid())
        return text;
    return IcuServices::get().replace(impl_->pattern, text, replacement).value_or(text);
}

bool RegularExpression::test(const std::string& pattern, const std::string& text)
{
    return RegularExpression(pattern).hasMatch(text);
}

}
