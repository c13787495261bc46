#pragma once

class RenderTexture;
namespace Vireo { class Material; }

// The screen-size factor of the blur radius: (W / 640) × (H / 480), 1 below 1, at most 2.
float ComputeShadowBlurScreenFactor(float screenWidth, float screenHeight);

// Softens collected directional shadows: eight taps around each pixel, spread by the light's
// softness (0.8 of it with the rotated blur) times the screen factor, into a new screen-size
// temporary texture, which it answers; the collected texture goes back to the pool. With
// neither blur shader the collected texture is answered as it is.
RenderTexture* BlurScreenShadows(RenderTexture* collected, float farClip, float softness, float softnessFade);

// The blur materials made from "Hidden/Shadow-ScreenBlur" and "Hidden/Shadow-ScreenBlurRotated"
// on first use, null while their shader is not found.
Vireo::Material* GetShadowBlurMaterial(bool rotated);
