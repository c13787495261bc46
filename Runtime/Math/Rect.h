#pragma once

// Rectangle by its corner (x, y) and size; default-constructed rectangles are all zero.
struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }

    // Clips this rectangle to other; an empty overlap leaves a zero width or height.
    void Intersect(const Rectf& other)
    {
        const float right = GetXMax() < other.GetXMax() ? GetXMax() : other.GetXMax();
        const float top = GetYMax() < other.GetYMax() ? GetYMax() : other.GetYMax();
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        width = right - x > 0.0f ? right - x : 0.0f;
        height = top - y > 0.0f ? top - y : 0.0f;
    }

    // Serialized form: version 2; x, y, width, height.
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
