#pragma once
// Pictures of the screen as a user sees it: the key window with everything
// over it, drawn at the screen's scale and written as PNG.

#include <string>

namespace platform {

// Writes the key window's screen to `path`; "" when written, else what went
// wrong.
std::string saveScreenshot(const std::string& path);

}
