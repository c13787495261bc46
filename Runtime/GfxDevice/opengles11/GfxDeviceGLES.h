/*
 * Declares the fixed-function device that turns engine calls into OpenGL ES 1.1 state and draws.
 * The per-unit, per-light and colour members remember what GL was last given, so a GL call made
 * around the device leaves that memory out of step with the context. Texture uploads and the
 * render surface functions therefore bind through the device's own SetTexture. The current render
 * targets live outside the class, in the surface code, which takes the device by reference and
 * calls back into it to bind and delete textures and to leave a target that is being destroyed.
 */
#pragma once

#include <GLES/gl.h>

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceGLESCore.h"

// A forward declaration is enough here because the class holds only a pointer to it; code that
// uses or deletes the object needs the full type.
class DynamicGLESVBO;

// The device of an OpenGL ES 1.1 context: render state, matrices, lights, materials, fog and
// texture stages go straight to the fixed-function pipeline. Every setter compares with a
// cache first, so GL sees a call only on a change; the caches start at "unknown" values.
class GfxDeviceGLES : public GfxDeviceGLESCore
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    void InvalidateState() override;

    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) override;
    // Hands out the device's own array, not a copy: the pointer lives as long as the device, and a
    // later change of the view matrix shows through it. Copy the 16 floats to keep an old view.
    const float* GetViewMatrix() const override { return m_ViewMatrix; }
    void SetNormalizationBackface(GfxNormalizationMode mode, bool backface) override;

    void SetFFLighting(bool on, bool separateSpecular, GfxColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;

    // Uploads, surface creation, mipmap generation and screen grabs all bind through this at unit
    // 0, with an infinite mipBias that no ordinary bias equals. Binding directly with
    // glBindTexture instead would leave texID of that unit naming a texture GL no longer has
    // bound.
    void SetTexture(GpuProgramType programType, int unit, int samplerUnit, int textureID, TextureDimension dim,
                    float mipBias) override;
    void SetTextureParams(int textureID, TextureDimension dim, FilterMode filter, TextureWrapMode wrap, int anisoLevel,
                          bool hasMipMap, float mipBias) override;
    void SetTextureTransform(int unit, TextureDimension dim, GfxTexGenMode texGen, bool identity,
                             const float matrix[16]) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceHandle CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                 TextureDimension dim, int format, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(int textureID, int width, int height, int samples, int depthFormat,
                                                 uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    // The surface code takes a single colour handle and attaches mip level 0. One null colour with
    // a null depth and face -1 means the screen; that is how destroying a bound surface gets away
    // from it.
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int face) override;
    // Nothing to resolve: the ES 1.1 surface creators take no sample count, so a surface has no
    // separate multisampled storage.
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;

    void DeleteTexture(int textureID) override;
    void UploadTexture2D(int textureID, TextureDimension dim, const uint8_t* data, int width, int height, int format,
                         int mipCount, int skipMipLevels, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, int bytesPerFace, int faceSize, int format,
                           int mipCount, int colorSpace) override;
    bool ReadbackImage(GfxImageView& image, int x, int y, int width, int height, int destX, int destY) override;

    void BeginFrame() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;

    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    void BeforeDrawCall(bool immediateMode) override;
    void SetShaders(GpuProgram* vertexProgram, const Glazework::PropertySheet* sheet) override;
    void SetTextureCombiners(int count, const GfxTextureStage* stages, const Glazework::PropertySheet* sheet) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForTexGenAny() const override { return m_PositionTexGenMask != 0; }
    bool IsNormalRequiredForTexGenAny() const override { return m_NormalTexGenMask != 0; }

    void ReloadResources() override;
    int GetDefaultRTFormat() const override;
    // HDR targets get the same format as ordinary ones, so callers must not count on extra range
    // here.
    int GetDefaultHDRRTFormat() const override { return GetDefaultRTFormat(); }

    // The framebuffer used for render textures, made on first need when render to texture works.
    GLuint GetRenderTextureFramebuffer();

    // State the tests and the buffers read.
    int GetImmediateVertexCount() const { return int(m_ImmediateVertices.size()); }
    int GetImmediateBatchCount() const { return m_ImmediateBatches; }

    // One vertex of immediate mode: the shared head followed by a texture coordinate pair for each
    // of the 8 units, 64 bytes in all for the pairs. The array has no slot for the third
    // coordinate that the ImmediateTexCoord calls accept. Its length has to stay equal to
    // kMaxTextureUnits.
    struct ImmediateVertexData : ImmediateVertexHeadGLES
    {
        float texCoords[8][2];
    };

    enum
    {
        // This and kMaxLights are the array bounds of m_Textures and m_Lights, so valid indices
        // run from 0 to 7. They are not what the driver offers: ES 1.1 promises only two texture
        // units.
        kMaxTextureUnits = 8,
        kMaxLights = 8,
        // ES has no quad primitive, so quads must go out as triangles: 256 quads are 1024 vertices
        // and 1536 indices, which 16-bit indices reach easily.
        kImmediateQuadCount = 256,
        kImmediateBatchVertices = 251
    };

private:
    bool ActiveTargetHoldsColor() const final;
    void CaptureScreenFramebuffer() final;
    void ApplyBackfaceMode() final;
    // What one texture unit was last set to. texID is the engine's texture ID, not the GL name;
    // the two are linked through RegisterNativeTexture and GetNativeTexture.
    struct TextureUnit
    {
        int texID;
        // Colour and alpha are cached apart because the GL texture environment sets their combine
        // functions independently, so one can change without the other.
        int combColor;
        int combAlpha;
        int texGen;
        float matrix[16];
        float mipBias;
        bool identityMatrix;
        bool identityLoaded;
        bool enabled;
        bool posForTexGen;
        bool nrmForTexGen;
        void Reset();
    };
    struct LightRecord
    {
        // An int and not a bool, so that it can hold a value beside on and off for a light whose
        // GL state is not known yet. m_Lighting is an int in the same way.
        int enabled;
        float quadAtten;
        float spotAngle;
    };

    void ActivateTextureUnit(int unit);
    void UpdateTexGenMasks(int unit);
    void ApplyCombiner(int unit, int word, bool alpha);
    void ResetES11State();

    // One framebuffer object serves all render textures: a switch changes its attachments instead
    // of binding another object.
    GLuint m_RenderTextureFramebuffer;

    int m_Lighting;

    float m_Color[4];

    TextureUnit m_Textures[kMaxTextureUnits];
    LightRecord m_Lights[kMaxLights];

    DynamicGLESVBO* m_DynamicVBO;

    // The stages are held by value, but the property sheet below is a bare pointer, so the sheet
    // has to stay alive for as long as the device may still read it.
    std::vector<GfxTextureStage> m_CurrentStages;
    const Glazework::PropertySheet* m_CurrentSheet;
    bool m_HasCurrentStages;

    std::vector<ImmediateVertexData> m_ImmediateVertices;
    ImmediateVertexData m_CurrentImmediateVertex;
    int m_ImmediateBatches;

    float m_ViewMatrix[16];
};

// Fills the capabilities for the current ES 1.1 context and makes the device, as the shell's
// context creation asks for it.
GfxDeviceGLES* CreateGLES11GfxDevice(const GfxHostInfo& host);

