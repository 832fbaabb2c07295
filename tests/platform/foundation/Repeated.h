#pragma once
// Deeply nested or very long inputs for the parsers' bounds.

#include <cstddef>
#include <string>

inline std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}
