/*
 * Supplies the integer points and displacements that the rectangle, line and circle code is built
 * on. The vector between two points, added to the first, gives the second even when a component
 * wraps, since both steps use the same modular arithmetic. The rectangle test is only declared
 * here, because it needs the rectangle's full type, which itself holds a point.
 */
#pragma once

namespace Pellam::Core
{
    class C2DRectangle;

    namespace Detail
    {
        // Geometry never checks for overflow; components wrap instead of invoking undefined behaviour.
        constexpr int WrapAdd(int a, int b)
        {
            // Unsigned arithmetic is modular, so INT_MAX plus 1 comes out as INT_MIN; the same sum
            // on int would be undefined.
            return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
        }

        constexpr int WrapSub(int a, int b)
        {
            return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
        }
    } // namespace Detail

    class C2DPoint;

    // A displacement: the difference of two points.
    class C2DVector
    {
    public:
        constexpr C2DVector() = default;
        constexpr C2DVector(int dx, int dy) : dx(dx), dy(dy) {}
        // Declared only, as C2DPoint is still incomplete here; the body follows that class.
        constexpr C2DVector(const C2DPoint& from, const C2DPoint& to);
        constexpr C2DVector(const C2DVector&) = default;
        constexpr C2DVector& operator=(const C2DVector&) = default;

        constexpr bool operator==(const C2DVector& other) const { return dx == other.dx && dy == other.dy; }
        constexpr bool operator!=(const C2DVector& other) const { return !(*this == other); }

        constexpr C2DVector& Negate()
        {
            // -5 becomes 5; INT_MIN has no positive counterpart and wraps back to itself.
            dx = Detail::WrapSub(0, dx);
            dy = Detail::WrapSub(0, dy);
            return *this;
        }

        constexpr int GetDX() const { return dx; }
        constexpr int GetDY() const { return dy; }
        constexpr void SetDX(int value) { dx = value; }
        constexpr void SetDY(int value) { dy = value; }

        int dx = 0;
        int dy = 0;
    };

    class C2DPoint
    {
    public:
        constexpr C2DPoint() = default;
        constexpr C2DPoint(int x, int y) : x(x), y(y) {}

        constexpr bool operator==(const C2DPoint& other) const { return x == other.x && y == other.y; }
        constexpr bool operator!=(const C2DPoint& other) const { return !(*this == other); }

        constexpr C2DPoint& operator+=(const C2DVector& vector)
        {
            x = Detail::WrapAdd(x, vector.dx);
            y = Detail::WrapAdd(y, vector.dy);
            return *this;
        }

        constexpr int GetX() const { return x; }
        constexpr int GetY() const { return y; }
        constexpr void SetX(int value) { x = value; }
        constexpr void SetY(int value) { y = value; }

        // The far edges (left + width, top + height) lie outside.
        bool IsInside(const C2DRectangle& rectangle) const;

        int x = 0;
        int y = 0;
    };

    // The second point minus the first: (2, 3) to (10, 1) gives dx 8 and dy -2.
    constexpr C2DVector::C2DVector(const C2DPoint& from, const C2DPoint& to)
        : dx(Detail::WrapSub(to.x, from.x)), dy(Detail::WrapSub(to.y, from.y))
    {}

    // Zoomed layout positions.
    class C2DDoublePoint
    {
    public:
        constexpr C2DDoublePoint() = default;
        constexpr C2DDoublePoint(double x, double y) : x(x), y(y) {}

        // Compares exactly, without a tolerance, so positions reached by different roundings may
        // differ, and a NaN equals nothing.
        constexpr bool operator==(const C2DDoublePoint& other) const { return x == other.x && y == other.y; }

        double x = 0.0;
        double y = 0.0;
    };
} // namespace Pellam::Core
