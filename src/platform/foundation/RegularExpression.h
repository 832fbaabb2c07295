#pragma once
// Regular expressions with ICU, so Unicode classes such as [一-龥] work on
// UTF-8 text as characters, not bytes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class RegularExpression {
public:
    // Compiled with no options. `isValid()` is false when it did not compile.
    explicit RegularExpression(const std::string& pattern);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;

    bool isValid() const;
    // True when the pattern matches somewhere in the text.
    bool hasMatch(const std::string& text) const;
    // The texts of every match, in order.
    std::vector<std::string> matches(const std::string& text) const;
    // Replaces every match with `replacement` ($1 names a group).
    std::string replace(const std::string& text, const std::string& replacement) const;

    // A pattern that does not compile gives false.
    static bool test(const std::string& pattern, const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
