#pragma once

// What the screen GUI level holds, for its writer and for the test that checks its picture.
// "Main Camera" clears to kScreenGUIClearColor and carries a GUI layer; its ScreenGUIDirector
// script takes "gui.png" at frame kScreenGUIShotFrame and quits after kScreenGUIFrames frames.
// "Panel", a GUI texture of a white texture tinted kScreenGUIPanelTint (drawn doubled), is
// centred at kScreenGUIPanelCentre (viewport) with the size kScreenGUIPanelSize; "Cover", a
// second one at local z 1 in kScreenGUICoverTint, covers the panel's right half. "Label", a
// pixel-correct GUI text in the built-in font, starts at kScreenGUILabelPosition.
// The camera (perspective, 60 degrees, on the player's portrait screen of kScreenGUIAspect)
// also carries a flare layer. In the
// plane kScreenGUIDepth in front of it: "Glow", a halo of kScreenGUIHaloColor and radius
// kScreenGUIHaloSize at viewport kScreenGUIHaloCentre; "Lamp", a point light whose flare is one
// quad of the white texture tinted kScreenGUIFlareTint and sized kScreenGUIFlareSize, at
// viewport kScreenGUIFlareCentre. "Blocker", a box collider off to the side, is moved by its
// FlareBlocker script halfway between camera and lamp at frame kScreenGUIBlockFrame, which
// hides the flare; the director takes "fade-a.png", "fade-b.png" and "gone.png" at the frames
// below and logs every frame's delta time as "frame <n> dt <seconds>". "Sign", a text mesh of
// kScreenGUISignText in the built-in font (character size kScreenGUISignSize, upper left
// anchor), drawn by its mesh renderer with the font's material, starts at kScreenGUISignCorner.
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
const float kScreenGUIAspect = 320.0f / 480.0f;
const float kScreenGUIDepth = 10.0f;
const float kScreenGUIHaloCentre[2] = {0.25f, 0.72f};
const float kScreenGUIHaloSize = 1.0f;
const int kScreenGUIHaloColor[3] = {200, 160, 120};
const float kScreenGUIFlareCentre[2] = {0.75f, 0.3f};
const float kScreenGUIFlareSize = 6.0f;
const float kScreenGUIFlareTint[3] = {1.0f, 0.75f, 0.5f};
const float kScreenGUISignCorner[2] = {0.55f, 0.62f};
const float kScreenGUISignSize = 0.5f;
const char* const kScreenGUISignText = "TOWER";
const int kScreenGUIBlockFrame = 40;
const int kScreenGUIFadeShotA = 44;
const int kScreenGUIFadeShotB = 52;
const int kScreenGUIGoneShot = 100;
const int kScreenGUIFrames = 102;
