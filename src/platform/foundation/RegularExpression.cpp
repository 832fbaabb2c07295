#include "platform/foundation/RegularExpression.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace platform {

struct RegularExpression::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;

    // A matcher over `input`, which must outlive it; null when the pattern
    // did not compile.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& input) const
    {
        if (!pattern)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(input, status));
        return U_FAILURE(status) ? nullptr : std::move(m);
    }
};

RegularExpression::RegularExpression(const std::string& pattern)
    : impl_(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, error, status));
    if (U_SUCCESS(status))
        impl_->pattern = std::move(compiled);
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
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = impl_->matcher(input);
    if (!m)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    bool found = m->find(0, status);
    return U_SUCCESS(status) && found;
}

std::vector<std::string> RegularExpression::matches(const std::string& text) const
{
    std::vector<std::string> found;
    if (!isValid())
        return found;
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = impl_->matcher(input);
    if (!m)
        return found;
    while (m->find()) {
        UErrorCode status = U_ZERO_ERROR;
        auto group = m->group(status);
        if (U_FAILURE(status))
            break;
        std::string out;
        found.push_back(group.toUTF8String(out));
    }
    return found;
}

// An invalid pattern or replacement leaves the text as it is.
std::string RegularExpression::replace(const std::string& text, const std::string& replacement) const
{
    if (!isValid())
        return text;
    auto input = icu::UnicodeString::fromUTF8(text);
    auto m = impl_->matcher(input);
    if (!m)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    auto replaced = m->replaceAll(icu::UnicodeString::fromUTF8(replacement), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    return replaced.toUTF8String(out);
}

bool RegularExpression::test(const std::string& pattern, const std::string& text)
{
    return RegularExpression(pattern).hasMatch(text);
}

}
