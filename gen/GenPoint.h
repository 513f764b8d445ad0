#pragma once

// The integer point of all geometry: application units (10 nm), y growing upwards.
class GenPoint {
public:
    int x = 0;
    int y = 0;

    GenPoint() = default;
    GenPoint(int px, int py) : x(px), y(py) {}

    GenPoint& Set(int px, int py)
    {
        x = px;
        y = py;
        return *this;
    }

    bool operator==(const GenPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const GenPoint& other) const { return !(*this == other); }

    // Turns the point by `angle` tenths of a degree (counter-clockwise) about `centre`.
    GenPoint& Rotate(int angle, const GenPoint& centre);
    GenPoint& RotateRadians(double angle, const GenPoint& centre);

    void FlipX(const GenPoint& about);
    void FlipY(const GenPoint& about);
};

inline GenPoint operator-(const GenPoint& a, const GenPoint& b)
{
    return GenPoint(a.x - b.x, a.y - b.y);
}
