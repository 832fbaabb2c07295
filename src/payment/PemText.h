#pragma once
// The PEM text of a key given as Base64 (on one line or several): the
// BEGIN marker for `label`, the key's characters without line feeds and
// carriage returns in lines of `lineLength`, the END marker. Line breaks
// stand only between lines, so a key whose length is a multiple of the line
// length leaves no blank line before the END marker (a PEM reader refuses
// one).

#include <cstddef>
#include <string>

enum class PemEnding { NoNewline, Newline };

std::string pemText(const std::string& label, const std::string& base64Key, std::size_t lineLength, PemEnding ending);
