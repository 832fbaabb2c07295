#pragma once
// Base64 for byte strings: standard encoding (the alphabet of RFC 4648,
// completed with "="), optionally in lines, and a lenient decoding.

#include <cstddef>
#include <string>

namespace NSDataBase64Additions {

// Decodes the text's bytes, skipping every character outside the alphabet;
// the first "=" ends the input, and an unfinished last group gives its
// bytes (two characters one byte, three characters two). Empty text gives
// empty data. Stands for both the class and the instance initialiser.
std::string dataWithBase64EncodedString(const std::string& text);

// Standard Base64 of the data on one line.
std::string base64Encoding(const std::string& data);
// With a line length other than 0, a "\n" follows each group of four
// characters that brings its line to that length or beyond (the last
// group's included): 64 breaks every 64 characters, 10 every 12.
std::string base64EncodingWithLineLength(const std::string& data, std::size_t lineLength);

// The value of an alphabet character, -1 for any other.
int valueOf(char c);

}
