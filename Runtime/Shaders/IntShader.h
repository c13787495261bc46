#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderState.h"

class TexEnvTexture;

// The name of the shader being parsed, set by the parser and kept after the parse; a nested
// parse started by a look-up saves and restores it.
extern std::string g_CurrentShaderName;

namespace Glazework
{
class IntShader;
class PropertySheet;
class TexEnv;

typedef std::map<int, int> TagMap;
// The shaders a shader's look-ups found, by instance ID (the shader asset's dependency list).
typedef std::vector<int> ShaderDependencyList;

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};

// What the fixed-function device must hold of a pass's texture stages.
struct PassTextureCombiners
{
    int count;
    const PassTextureStage* stages;
};

// One pass, shared by every subshader that lists it; the last release deletes it.
class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kGrab = 2
    };
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    const VertexChannelMap* ApplyPass(const PropertySheet* sheet);
    bool IsSupported(const PropertySheet* sheet);
    int GetLightMode();
    uint32_t GetLightModeWord() const { return m_LightModeWord; }
    // The light mode worked out when the subshader was classified (the shader's active
    // subshader update does it for every subshader), without reading the tags again.
    int GetClassifiedLightMode() const { return int(m_LightModeWord >> 16); }
    uint32_t GetRequiredChannels(const PropertySheet* sheet);
    TexEnv* GetStageTexEnv(int stage, const PropertySheet* sheet);
    void GetStageTextureInfo(int stage, const PropertySheet* sheet, int* dimension, int* texGen);
    uint32_t ComputeStateHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet);
    void UnloadGpuResources();

    // The grab textures of the frame: forgotten, or returned to the pool at a camera's end.
    static void ResetGrabTextures();
    static void ReleaseGrabTextures();

    int GetKind() const { return m_Kind; }
    uint32_t GetSerial() const { return m_Serial; }
    ShaderState& GetState() { return m_State; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    uint32_t programChannels = 0;
    std::string name;
    TagMap tags;
    int32_t grabTextureName = -1;
    std::vector<PassTextureStage> textureStages;
    PropertyUsageSet propertyDependencies;
    const PassTextureCombiners* GetTextureCombiners() const { return m_Combiners; }

private:
    ~Pass();
    void ApplyGrab();
    void DeleteCombiners();

    ShaderState m_State;
    VertexChannelMap m_Channels;
    int m_Kind;
    uint32_t m_Serial;
    int m_RefCount = 1;
    uint32_t m_LightModeWord = 0;
    PassTextureCombiners* m_Combiners = nullptr;
};

class SubShader
{
public:
    SubShader() = default;
    // A fallback's copy: the same passes (shared), tags, channels, LOD and shadow flag.
    SubShader(const SubShader& source);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Takes the caller's reference.
    void AddPass(Pass* pass);
    void InsertPassFront(Pass* pass);
    int AddPassesNamed(const std::string& passName, SubShader& target) const;
    void Classify();
    bool IsSupported(const PropertySheet* sheet);
    void ComputeRequiredChannels(const PropertySheet* sheet);
    Pass* FindPassByLightMode(int mode) const;
    const VertexChannelMap* ApplyShadowCasterPass(const PropertySheet* sheet);
    const VertexChannelMap* ApplyShadowCollectorPass(const PropertySheet* sheet);
    void UnloadGpuResources();

    int GetPassCount() const { return passCount; }
    Pass* GetPass(int i) const { return passes[size_t(i)]; }
    int GetTag(int tag) const;

    std::vector<Pass*> passes;
    int passCount = 0;
    TagMap tags;
    uint32_t requiredChannels = 0;
    std::vector<int> propertyList;
    int lod = 0;
    uint32_t renderPathFlags = 0;
    bool hasForwardAddPass = false;
    bool forwardAddUsesShadows = false;
    bool castsShadows = true;
    Pass* shadowCasterPass = nullptr;
    Pass* shadowCollectorPass = nullptr;
    int queue = -1;
};

// How shaders named in a shader find one another (the shader asset's look-up): the found
// shader's parsed form, recorded in the list unless the shader is baked; null when not found.
typedef IntShader* (*ShaderLookupFunction)(const std::string& name, ShaderDependencyList* dependencies, bool baked);
void SetShaderLookupFunction(ShaderLookupFunction lookup);
IntShader* FindDependencyShader(const std::string& name, ShaderDependencyList* dependencies, bool baked);

// The level of detail above which subshaders are not used; the largest int until lowered.
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);

class IntShader
{
public:
    IntShader() = default;
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;
    ~IntShader();

    void UpdateActiveSubShader();
    void ResolveFallback(ShaderDependencyList* dependencies, bool baked);
    void FinishLoad(ShaderDependencyList* dependencies, bool baked);
    int GetTag(int tag, bool activeSubShaderOnly) const;
    const std::string* GetDependency(const std::string& name) const;
    int GetSubShaderQueue(int index) const;
    PropertySheet* CopyDefaultProperties() const;
    void UnloadGpuResources();
    // Takes the sheet's reference.
    void SetDefaultProperties(PropertySheet* sheet);
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }

    int GetSubShaderCount() const { return int(subShaders.size()); }
    SubShader& GetSubShader(int i) { return *subShaders[size_t(i)]; }
    SubShader& GetActiveSubShader() { return *subShaders[size_t(activeSubShader)]; }

    std::vector<SubShader*> subShaders;
    int renderPathSubShader[4] = {-1, -1, -1, -1};
    int activeSubShader = 0;
    int queue = 2000;
    bool ignoreProjector = false;
    std::string name;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;

private:
    PropertySheet* m_DefaultProperties = nullptr;
};

// The queue a name gives: a table name, optionally followed by a signed offset.
bool ParseRenderQueue(const std::string& text, int& queue);

// What a grab pass needs of cameras and render textures, which live in later libraries; the
// null form has no camera, so a grab does nothing.
class GrabPassServices
{
public:
    virtual ~GrabPassServices() {}
    virtual bool IsRenderTextureEnabled() = 0;
    // The current camera's viewport in pixels (x, y, width, height), its projection and whether
    // it renders in HDR; false without a camera.
    virtual bool GetCurrentCamera(float viewport[4], float projection[16], bool* hdr) = 0;
    // The active render texture's size; false when rendering to the screen.
    virtual bool GetActiveRenderTextureSize(int* width, int* height) = 0;
    virtual TexEnvTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat) = 0;
    virtual void ReleaseTempBuffer(TexEnvTexture* texture) = 0;
    // Copies the rectangle of the frame into the texture, keeps its texel offset for the
    // screen's orientation and makes it bilinear.
    virtual void GrabPixels(TexEnvTexture* texture, int x, int y, int width, int height) = 0;
};
void SetGrabPassServices(GrabPassServices* services);
GrabPassServices& GetGrabPassServices();
}  // namespace Glazework
