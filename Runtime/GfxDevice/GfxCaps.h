#pragma once

#include <cstdint>
#include <string>

// What the GPU can do: one global record, filled once by the capability routine of the device
// the shell obtained, read by everything that depends on the GPU.

enum
{
    kTexFormatTableSize = 48,
    kRTFormatTableSize = 17
};

// Render-texture format numbers.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16
};

struct GfxCaps
{
    std::string rendererName;
    std::string vendorName;
    std::string versionString;
    std::string fullVersionString;
    std::string driverVersionString;

    int shaderLevel = 5;
    float videoMemoryMB = 16.0f;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTexImageUnits = 1;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool passSupportSwitch = true;
    bool allowsRenderingPath1 = false;
    bool hasMultiSample = false;
    bool hasMultisampledRenderToTexture = false;
    bool hasExtendedBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool imageLoaderOption = false;
    bool hasRenderTextureMips = false;

    bool supportsTextureFormat[kTexFormatTableSize];
    bool supportsRenderTextureFormat[kRTFormatTableSize];

    bool hasCubeTextures = false;
    bool has3DTextures = false;
    int npotSupport = 0;
    int npotRenderTextureSupport = 0;
    bool hasSRGBReadWrite = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasPackedDepthStencil = false;
    bool hasRenderTargetStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilWithDepthTexture = false;
    bool hasNativeShadowMap = false;
    // Shadow facts neither GLES device has: directional shadows collected into a screen-size
    // texture, spot lights kept off native shadow maps. (Soft shadows that cannot be drawn are
    // forcesShadowsOff, set by the ES 2.0 device.)
    bool hasScreenSpaceShadowCollection = false;
    bool avoidsNativeShadowMapsForSpot = false;
    bool noNativeShadowKeyword = true;
    bool clearsRenderTargetsOnBind = false;
    bool hasTwoSidedStencil = false;
    bool hasVertexHalfFloat = false;
    bool allowsRenderingPath2 = false;

    bool es1HasVertexArrayObjects = false;
    bool es1HasDepth24 = false;
    bool es1IsPowerVR = false;
    bool es1IsAdreno = false;

    int maxVertexAttribs = 0;
    int maxVaryings = 0;
    int maxSamples = 0;
    bool hasGlslPrograms = false;
    bool dropsTrivialAlphaTest = false;
    bool isKnownMobileGpu = false;
    bool usesProgramBinaryCache = false;
    bool hasDepth24 = false;
    bool hasVertexArrayObjects = false;
    bool hasMapBuffer = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasAppleMultisample = false;
    bool hasImgMultisampledRenderToTexture = false;
    bool needsFullColorMaskWithBlend = false;
    bool isAdreno = false;
    bool hasNonlinearDepth = false;
    bool hasNVDrawBuffers = false;
    bool hasQcomAlphaTest = false;
    bool forcesShadowsOff = false;

    GfxCaps();
};

// The global record; GfxCaps() restores the program-start defaults.
extern GfxCaps gGraphicsCaps;
inline GfxCaps& GetGraphicsCaps() { return gGraphicsCaps; }

// Facts about the host that the capability routines and the rendering-path rule read. The
// shell's platform layer supplies them; tests inject their own.
struct GfxHostInfo
{
    int physicalMemoryMB = 0;          // 0 when unknown
    int deviceGeneration = 0;
    bool systemVersion43To50 = false;  // running a system version from 4.3 up to, not including, 5.0
};

// Whole-word test against the current context's extension string. The string is copied on the
// first call that finds one, so it outlives the context it came from.
bool HasGLExtension(const char* name);
// Forgets the copied string (a new context may list other extensions).
void ResetGLExtensionCache();
// Replaces the copied string, as if the context had listed these extensions.
void OverrideGLExtensionString(const char* extensions);
// The whole-word rule on a given string.
bool ExtensionListHas(const char* extensions, const char* name);

// The part of a GL version string after "OpenGL ES <version> ", else "n/a".
std::string DriverVersionFromVersionString(const std::string& version);
// The smallest power of two not below the memory, divided by 4 (integer division).
float VideoMemoryMBFromPhysicalMemory(int physicalMB);
// The host's physical memory in whole megabytes as the system reports it; 0 when it cannot.
int SystemPhysicalMemoryMB();
// Plain substring search in the renderer name from start; -1 when absent.
int FindInRendererName(const GfxCaps& caps, const char* text, int start = 0);
void UpdateRenderingPath2Support(GfxCaps& caps, int physicalMemoryMB);
