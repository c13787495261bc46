#pragma once

#include "Platform/UIKit/UIGeometry.h"

class UIView;

// Orientation codes of the engine: 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 automatic rotation (as a request only). Codes 1 to 4 have the bits
// 1, 2, 4, 8; the system's interface orientations share the numbers 1 to 4.
enum
{
    kOrientationAutoRotation = 5
};

// 1..4 map to themselves with bit 1 << (code - 1); anything else is portrait (bit 1).
int ConvertInterfaceOrientation(int interfaceOrientation, int* orientationBit = nullptr);
int ClampOrientation(int code);
// The root view's turn inside the main screen for the code: a half turn for 2, a quarter for
// 3 and 4 on a screen no wider than high (a device's), none for them on a wider one.
CGAffineTransform TransformForOrientation(int code);
// The main screen's bounds, with width and height swapped where the code turns the interface a
// quarter (InterfaceTurnsAQuarter: the two landscape codes on a screen no wider than high).
CGRect BoundsForOrientation(int code);
void ApplyOrientationToView(UIView* view, int code);

// The rotation answers of the game's controllers, from the screen manager's requested
// orientation and its allowed-orientation bits.
typedef bool (*OrientationAllowedFunction)(int orientationBit);
bool RotationShouldAutorotateTo(int interfaceOrientation, int requested, OrientationAllowedFunction allowed);
unsigned RotationSupportedOrientations(int requested, OrientationAllowedFunction allowed);
bool RotationShouldAutorotate(int requested);

// The run-time additions of a controller class: once added, its rotation questions are
// answered by the rules above (shouldAutorotateToInterfaceOrientation only below system 6.0,
// where the system asks it).
struct RotationMethods
{
    bool added = false;
    bool shouldAutorotateToAdded = false;
};
void AddRotationMethods(RotationMethods& classMethods);
