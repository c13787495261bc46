#pragma once

class Texture2D;

// The small textures the engine makes once at start-up and keeps: plain colours for unset
// material textures, a flat normal map, a grey ramp, random rotations, the light attenuation
// lookup, the halo falloff, dither masks and one default texture per dimension. Made after the
// graphics device and the shader system's property sheets exist; later calls do nothing.
void InitializeBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloFalloffTexture();
Texture2D* GetBuiltinGrayTexture();
Texture2D* GetBuiltinRampTexture();
Texture2D* GetBuiltinBumpTexture();
Texture2D* GetBuiltinRedTexture();
Texture2D* GetBuiltinRandomRotationTexture();
Texture2D* GetBuiltinDefault2DTexture();
class Texture3D;
Texture3D* GetBuiltinDitherMaskTexture();
int GetBuiltinBlackTextureID();
// The default texture IDs per dimension go to the shader system: GetBuiltinDefaultTextureID.
