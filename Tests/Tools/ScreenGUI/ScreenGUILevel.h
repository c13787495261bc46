#pragma once

// What the screen GUI level holds, for its writer and for the test that checks its picture.
// "Main Camera" clears to kScreenGUIClearColor and carries a GUI layer; its ScreenGUIDirector
// script takes "gui.png" at frame kScreenGUIShotFrame and quits after kScreenGUIFrames frames.
// "Panel", a GUI texture of a white texture tinted kScreenGUIPanelTint (drawn doubled), is
// centred at kScreenGUIPanelCentre (viewport) with the size kScreenGUIPanelSize; "Cover", a
// second one at local z 1 in kScreenGUICoverTint, covers the panel's right half. "Label", a
// pixel-correct GUI text in the built-in font, starts at kScreenGUILabelPosition.
const float kScreenGUIClearColor[3] = {0.0f, 0.0f, 0.25f};
const float kScreenGUIPanelCentre[2] = {0.3f, 0.3f};
const float kScreenGUIPanelSize[2] = {0.4f, 0.2f};
const float kScreenGUIPanelTint[4] = {0.5f, 0.25f, 0.125f, 0.5f};
const float kScreenGUICoverCentre[2] = {0.45f, 0.3f};
const float kScreenGUICoverSize[2] = {0.1f, 0.3f};
const float kScreenGUICoverTint[4] = {0.0f, 0.5f, 0.0f, 0.5f};
const float kScreenGUILabelPosition[2] = {0.6f, 0.8f};
const char* const kScreenGUILabelText = "HHHH";
const int kScreenGUIShotFrame = 10;
const int kScreenGUIFrames = 12;
