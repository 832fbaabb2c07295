#pragma once
// The colour that marks the app: its buttons, links, highlighted texts and
// navigation bar titles are all this blue.

#include "platform/foundation/Geometry.h"

inline constexpr platform::Color kThemeColor = platform::Color::rgb(0, 175, 220);
