#pragma once
// Probes of a drawn picture: the colour at a point, and the box of the
// pixels of a kind inside an area, in points.

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace drawtest {

using platform::Canvas;
using platform::Color;
using platform::Point;
using platform::Rect;

// The colour in the middle of the pixel square that stands for `point`.
inline Color at(const Canvas& canvas, Point point)
{
    return canvas.pixel(static_cast<int>(std::floor(point.x * canvas.scale())), static_cast<int>(std::floor(point.y * canvas.scale())));
}

inline bool near(Color a, Color b, double tolerance = 3 / 255.0)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance && std::abs(a.blue - b.blue) <= tolerance
        && std::abs(a.alpha - b.alpha) <= tolerance;
}

inline double luminance(Color c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue; }

inline bool isDark(Color c) { return c.alpha > 0.5 && luminance(c) < 0.5; }

// The smallest box (in points) holding every pixel of `area` that `matches`,
// or nothing when none does.
inline std::optional<Rect> boxOf(const Canvas& canvas, Rect area, const std::function<bool(Color)>& matches)
{
    double s = canvas.scale();
    int x0 = static_cast<int>(std::floor(area.minX() * s)), x1 = static_cast<int>(std::ceil(area.maxX() * s));
    int y0 = static_cast<int>(std::floor(area.minY() * s)), y1 = static_cast<int>(std::ceil(area.maxY() * s));
    int minX = x1, minY = y1, maxX = -1, maxY = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!matches(canvas.pixel(x, y)))
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return std::nullopt;
    return Rect { minX / s, minY / s, (maxX + 1 - minX) / s, (maxY + 1 - minY) / s };
}

// The middles (x, in points) of the separate marks of ink that `matches`
// along `area`, left to right: the dots of a row of dots.
inline std::vector<double> inkMarks(const Canvas& canvas, Rect area, const std::function<bool(Color)>& matches)
{
    std::vector<double> marks;
    double step = 1 / canvas.scale();
    std::optional<double> left;
    for (double x = area.minX(); x <= area.maxX(); x += step) {
        bool inked = x < area.maxX() && boxOf(canvas, { x, area.y(), step, area.height() }, matches).has_value();
        if (inked && !left)
            left = x;
        if (!inked && left) {
            marks.push_back((*left + x) / 2);
            left.reset();
        }
    }
    return marks;
}

// The contrast of two opaque colours as the web's accessibility guidelines
// count it (1 to 21).
inline double contrast(Color a, Color b)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto relative = [&](Color c) { return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue); };
    double la = relative(a), lb = relative(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline bool inside(Rect inner, Rect outer)
{
    return inner.minX() >= outer.minX() - 1e-9 && inner.minY() >= outer.minY() - 1e-9 && inner.maxX() <= outer.maxX() + 1e-9
        && inner.maxY() <= outer.maxY() + 1e-9;
}

}

namespace platform {

inline std::ostream& operator<<(std::ostream& out, const Color& c)
{
    return out << "rgba(" << std::lround(c.red * 255) << ", " << std::lround(c.green * 255) << ", " << std::lround(c.blue * 255) << ", "
               << c.alpha << ")";
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
}

}
