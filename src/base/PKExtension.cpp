#include "base/PKExtension.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/ui/TextMeasure.h"

#include <random>

std::string PKExtension::randomWithCount(int count)
{
    static thread_local std::mt19937 generator { std::random_device {}() };
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += std::to_string(static_cast<std::uint32_t>(generator()) % 10);
    return digits;
}

bool PKExtension::match(const std::string& text, const std::string& pattern)
{
    return platform::RegularExpression::test(pattern, text);
}

bool PKExtension::isWeiXin(const std::string& text)
{
    return match(text, "^[a-zA-Z\\d_]{5,}$");
}

namespace {
// The plate after its province character: the office letter and five
// characters, or, on a new-energy plate, six: a small car's series letter
// right after the office letter (A to E electric, F to K, without I, the
// others), or a large car's D or F at the end.
constexpr const char* kPlateBody = "[A-Z](?:[A-Z_0-9]{5}|[A-HJK][A-Z0-9]{5}|[A-Z0-9]{5}[DF])";
}

bool PKExtension::isPlateNumber(const std::string& text)
{
    return match(text, std::string("^[一-龥]") + kPlateBody + "$");
}

bool PKExtension::isPlateBody(const std::string& text)
{
    // Plates are written in capitals; a letter typed in lower case is the
    // same letter.
    std::string upper = text;
    for (auto& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return match(upper, std::string("^") + kPlateBody + "$");
}

bool PKExtension::isIdCard(const std::string& text)
{
    return match(text, "^[1-9]\\d{5}[1-9]\\d{3}((0\\d)|(1[0-2]))(([012]\\d)|3[0-1])\\d{3}([0-9]|X)$");
}

bool PKExtension::isPhoneNumber(const std::string& text)
{
    return match(text, "^(0|86|17951)?(13[0-9]|15[012356789]|17[678]|18[0-9]|14[57])[0-9]{8}$");
}

bool PKExtension::isEmail(const std::string& text)
{
    return match(text, "^\\s*\\w+(?:\\.{0,1}[\\w-]+)*@[a-zA-Z0-9]+(?:[-.][a-zA-Z0-9]+)*\\.[a-zA-Z]+\\s*$");
}

platform::Size PKExtension::sizeWithFont(const std::string& text, platform::Font font, platform::Size maxSize)
{
    return platform::measureText(text, font, maxSize);
}

std::string PKImageCode()
{
    static const platform::DateFormatter formatter("yyyyMMddHHmmss");
    return formatter.format(platform::now()) + PKExtension::randomWithCount(3);
}

std::string PKImageCodeBatch::next()
{
    // 1000 codes share one second; past that, give up on uniqueness rather
    // than loop for ever.
    std::string code = PKImageCode();
    for (int attempt = 0; given_.count(code) && attempt < 10000; ++attempt)
        code = PKImageCode();
    given_.insert(code);
    return code;
}
