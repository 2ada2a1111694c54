// Points and rectangles in text cells. Rectangles are (a) inclusive, (b) exclusive.
#pragma once

#include <algorithm>

namespace tv {

struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(Point, Point) = default;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
};

// With corners (2,1) and (5,3) the size is 3 by 2; (4,2) is inside, (5,2) is not.
struct Rect {
    Point a;
    Point b;

    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point top_left, Point bottom_right) : a(top_left), b(bottom_right) {}

    friend bool operator==(const Rect&, const Rect&) = default;

    int Width() const { return b.x - a.x; }
    int Height() const { return b.y - a.y; }
    // Reversed corners count as empty too, which is how a failed Intersect shows.
    bool Empty() const { return a.x >= b.x || a.y >= b.y; }
    bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    Rect Moved(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x + dx, b.y + dy}; }
    Rect Grown(int dx, int dy) const { return {a.x - dx, a.y - dy, b.x + dx, b.y + dy}; }
    // Rectangles that do not meet give reversed corners: x ranges 0 to 2 and 5 to 7 yield 5 to 2,
    // a width of -3. Check Empty before using the size.
    Rect Intersect(const Rect& r) const {
        return {std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x),
                std::min(b.y, r.b.y)};
    }
};

}  // namespace tv
