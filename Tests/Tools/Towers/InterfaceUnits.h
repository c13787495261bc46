// The game's interface units on a screen: the 960 x 640 design fits inside every screen by its
// width and its height alike, so the root keeps max(640, 960 * height / width) units from the
// screen's bottom to its top; an object pinned to an edge or a corner of the screen moves out
// from its design place by half the units to spare along that axis.
#pragma once

#include <algorithm>
#include <cmath>

namespace towers_test
{
    struct InterfaceUnits
    {
        double screenWidth, screenHeight;
        double height, width;  // units up and across the screen
        double pixels;         // screen pixels a unit

        InterfaceUnits(double w, double h)
            : screenWidth(w), screenHeight(h), height(std::max(640.0, std::ceil(960.0 * h / w - 0.001))),
              width(height * w / h), pixels(h / height) {}

        double SpareX() const { return std::max(0.0, (width - 960.0) / 2.0); }
        double SpareY() const { return std::max(0.0, (height - 640.0) / 2.0); }
        // The pixels (from the screen's left, and from its bottom) of a design point (units from
        // the middle, y up) pinned towards the side each sign names (-1 left/bottom, 0 centred,
        // 1 right/top).
        double X(double x, int pinX = 0) const { return screenWidth / 2 + (x + pinX * SpareX()) * pixels; }
        double Y(double y, int pinY = 0) const { return screenHeight / 2 + (y + pinY * SpareY()) * pixels; }
    };
}
