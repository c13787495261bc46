#pragma once

// The main screen's points-to-pixels factor; 1 until the window layer sets the display's.
float GetMainScreenScale();
void SetMainScreenScale(float scale);
