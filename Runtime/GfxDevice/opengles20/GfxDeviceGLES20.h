#pragma once

#include <GLES2/gl2.h>

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceGLESCore.h"

class DynamicGLES2VBO;
class GlslGpuProgramGLES20;
class FixedFunctionProgramGLES20;
struct FixedFunctionStateGLES20;

// The device of an OpenGL ES 2.0 context. It shadows every piece of GL state it sets, so a
// setter reaches GL only on a change; the caches start at values that stand for "unknown".
class GfxDeviceGLES20 : public GfxDeviceGLESCore
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;

    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) override;
    const float* GetViewMatrix() const override { return m_BuiltinParamValues.matrices[kBuiltinMatrixView]; }
    void SetNormalizationBackface(GfxNormalizationMode mode, bool backface) override;

    void SetFFLighting(bool on, bool separateSpecular, GfxColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;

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
    DynamicGLES2VBO& GetDynamicGLES2VBO();

    RenderSurfaceHandle CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                 TextureDimension dim, int format, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(int textureID, int width, int height, int samples, int depthFormat,
                                                 uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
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

    // The program selection and uniform upload before a draw belong to the draw-preparation
    // layer; until it is there the program bound by the caller draws.
    void BeforeDrawCall(bool immediateMode) override;
    void SetShaders(GpuProgram* vertexProgram, const Glazework::PropertySheet* sheet) override;
    void SetTextureCombiners(int count, const GfxTextureStage* stages, const Glazework::PropertySheet* sheet) override;
    void SetPerRendererProperties(int count, const GfxPerRendererProperty* entries, const float* values) override;
    // Through the current-program cache; ForgetProgram clears the cache of a deleted program.
    void UseProgram(GLuint program);
    void ForgetProgram(GLuint program);
    GLuint GetCurrentProgram() const { return GLuint(m_CurrentProgram); }
    // The fixed-function record of the coming draw.
    void FillFixedFunctionState(FixedFunctionStateGLES20& state) const;
    // The generated programs made so far; dropped with the resources.
    size_t GetFixedFunctionProgramCount() const;
    void DeleteFixedFunctionPrograms();
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForTexGenAny() const override;
    bool IsNormalRequiredForTexGenAny() const override;
    void SetVertexColorsPresent(bool present) override { m_VertexColorsPresent = present; }
    void BeginMeshDrawRun() override;
    void EndMeshDrawRun() override;

    void ReloadResources() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;

    // Before the shell draws its full-screen texture.
    void DisableDepthTestForShell();
    // The framebuffer that stands for "the screen". Read once from the binding at the first
    // need unless the shell names it; the shell names each display's framebuffer when it
    // binds it, which replaces the captured one.
    GLuint CaptureDefaultFramebuffer();
    void SetDefaultFramebuffer(GLuint framebuffer);

    // The shell's answer whether a framebuffer is a multisampled display target other than its
    // own (the colour-mask workaround and the grab of a multisampled screen ask it).
    typedef bool (*MultisampledTargetQuery)(GLuint framebuffer);
    static void SetMultisampledTargetQuery(MultisampledTargetQuery query);

    // State the tests and the buffers read.
    int GetImmediateVertexCount() const { return int(m_ImmediateVertices.size()); }
    bool GetVertexColorsPresent() const { return m_VertexColorsPresent; }
    int GetTextureUnitsInUse() const { return m_TextureUnitsInUse; }
    GfxNormalizationMode GetNormalizationMode() const { return GfxNormalizationMode(m_Normalization); }
    bool GetWorldBackface() const { return m_WorldBackface; }
    const float* GetMaterialAmbient() const { return m_MatAmbient; }
    float GetMaterialShininess() const { return m_MatShininess; }

    struct ImmediateVertexData : ImmediateVertexHeadGLES
    {
        float texCoords[8][3];
    };
    const ImmediateVertexData& GetCurrentImmediateVertex() const { return m_CurrentImmediateVertex; }

    enum
    {
        kMaxTextureUnits = 8,
        kImmediateQuadCount = 2048,
        kImmediateElementQuads = 1024
    };

private:
    bool ActiveTargetHoldsColor() const final;
    void CaptureScreenFramebuffer() final;
    void ApplyBackfaceMode() final;
    struct TextureUnitState
    {
        int texID;  // GL name; -1 unknown
        int dimension;
        int combColor;
        int combAlpha;
        float color[4];
        int texGen;
        float matrix[16];
        bool identityMatrix;
        bool isProjected;
        bool posForTexGen;
        bool nrmForTexGen;
        void Invalidate();
    };

    void UpdateTexGenMasks(int unit);

    GLuint m_ResolveDrawFramebuffer;
    GLuint m_ResolveReadFramebuffer;

    int m_BlendOp, m_BlendOpAlpha;
    bool m_Lighting;
    bool m_SeparateSpecular;
    float m_FFColor[4];
    TextureUnitState m_Textures[kMaxTextureUnits];
    int m_TextureUnitsInUse;
    int m_VertexLightCount;
    int m_LightTypes[8];
    float m_WorldViewMatrix[16];
    uint32_t m_MatrixDirty;
    bool m_VertexColorsPresent;
    int m_CurrentProgram;

    std::vector<ImmediateVertexData> m_ImmediateVertices;
    ImmediateVertexData m_CurrentImmediateVertex;
    GLuint m_ImmediateElementBuffer;

    DynamicGLES2VBO* m_DynamicVBO;

    GlslGpuProgramGLES20* m_ActiveProgram = nullptr;
    const Glazework::PropertySheet* m_CurrentSheet = nullptr;
    // Within a mesh draw run, the program, sheet and variant whose values and textures the
    // run's first draw with them applied: the run's later draws with them apply nothing again.
    // Forgotten by anything that changes programs, textures or fog.
    bool m_InMeshDrawRun = false;
    GlslGpuProgramGLES20* m_RunProgram = nullptr;
    const Glazework::PropertySheet* m_RunSheet = nullptr;
    int m_RunVariant = 0;
    std::vector<GfxPerRendererProperty> m_PerRendererEntries;
    std::vector<float> m_PerRendererValues;

    bool m_DefaultFramebufferCaptured;
    GLuint m_DefaultFramebuffer;
};

// Fills the capabilities for the current context and makes the device, as the shell's context
// creation asks for it.
GfxDeviceGLES20* CreateGLES20GfxDevice(const GfxHostInfo& host);
