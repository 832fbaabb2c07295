/*
 * Plain value types for laying views out: a Rect derives its edges, midpoints, emptiness,
 * hit-testing and overlap from its origin and size, and a Color keeps unit-range components. Every
 * type compares member by member through defaulted equality.
 */
#pragma once
// Points, sizes and rectangles in screen points, as the toolkit lays views out.

#include <algorithm>

namespace platform {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h)
        : origin { x, y }
        , size { w, h }
    {
    }
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Half-open on both axes: Rect(0,0,10,10) contains (0,0) but not (10,5), so two rects sharing
    // an edge never both claim a point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const
    {
        // An empty rect meets nothing, even one it lies inside. Rects whose edges only touch do
        // not meet, because the comparisons are strict.
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
    }
    // Where the two meet; along an axis where they do not, the result has no
    // extent (its other axis is still where they meet).
    Rect intersection(const Rect& r) const
    {
        double x0 = std::max(minX(), r.minX());
        double y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX());
        double y1 = std::min(maxY(), r.maxY());
        // With (0,0,10,10) and (20,5,10,10): x0=20 and x1=10, so the width clamps to 0; y0=5 and
        // y1=10 give a height of 5. The result is (20,5,0,5).
        return { x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0) };
    }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A colour with components from 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;

    // Channels are divided by 255, so rgb(255,0,0) has red 1. Alpha is already on the 0 to 1 scale
    // and is kept as given.
    static constexpr Color rgb(int r, int g, int b, double a = 1) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color white() { return { 1, 1, 1, 1 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    // Only alpha decides this, so any colour with alpha 0 counts as clear, whatever its other
    // components.
    bool isClear() const { return alpha == 0; }
    bool operator==(const Color&) const = default;
};

}
