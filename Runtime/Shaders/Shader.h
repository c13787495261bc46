#pragma once

#include <cstddef>
#include <string>

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ShaderErrors;
namespace Vireo
{
class Material;
}

// The shader-description parser sits above this library; it installs itself here. Answers the
// runtime shader of the text or null; the messages go to the list.
typedef Glazework::IntShader* (*ShaderTextParser)(const char* text, size_t length,
                                                   Glazework::ShaderDependencyList* dependencies, bool baked,
                                                   ShaderErrors& errors, int rendererKind);
void SetShaderTextParser(ShaderTextParser parser);

// A text asset whose script is shader-description source. A text that does not parse, or
// leaves no subshader that runs here, draws through the shared default shader (flat magenta).
class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef IntrusiveListNode<Vireo::Material> MaterialNode;

    explicit Shader(MemLabelId label);
    ~Shader() override;

    bool ReleaseDeviceResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    bool SetScript(const std::string& text, bool keepBytes) override;
    bool SetScript(const std::string& text) override { return SetScript(text, false); }

    void Parse(const char* text, size_t length);
    void PostLoad();
    // Parses again when the parse result was dropped (device reset, loading thread).
    void EnsureParsed();

    bool IsSupported() const;
    Glazework::IntShader* GetShaderLabShader() const { return m_IntShader; }
    int GetActiveSubShaderIndex() const;
    int GetPassCount() const;
    bool CastsShadows(int subShader) const;
    bool HasShadowCasterPass(int subShader) const;
    const VertexChannelMap* ApplyPass(int subShader, int pass, const Glazework::PropertySheet* sheet);
    const VertexChannelMap* ApplyShadowCasterPass(int subShader, const Glazework::PropertySheet* sheet);
    const VertexChannelMap* ApplyShadowCollectorPass(int subShader, const Glazework::PropertySheet* sheet);
    int FindSubShaderByTag(int tag, int value) const;
    Shader* GetDependency(const std::string& name);
    Glazework::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Glazework::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }

    void AddMaterialUser(MaterialNode& node) { m_Users.push_back(node); }
    const Glazework::ShaderDependencyList& GetDependencies() const { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool GetNeedsParsing() const { return m_NeedsParsing; }

    static Shader* GetDefaultShader();
    static Shader* FindDependencyShader(const std::string& name, Glazework::ShaderDependencyList* dependencies, bool baked);
    static void SetGlobalMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void UnloadAll();
    static void ReparseAll();
    static void ReloadAll();
    static void Cleanup();
    // The 150-character source of the default shader.
    static const char* GetDefaultShaderText();

private:
    void ClearShadowPasses();
    void DropIntShader();

    Glazework::IntShader* m_IntShader;
    Glazework::Pass* m_ShadowCasterPass;
    Glazework::Pass* m_ShadowCollectorPass;
    IntrusiveList<Vireo::Material> m_Users;
    std::string m_ParsedName;
    Glazework::ShaderDependencyList m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParsing;
};

// The answer of GetShaderTagValue: the value ID of the shader's tag, or -1.
int GetShaderTagValue(const Shader& shader, int tag, bool activeSubShaderOnly);
// That subshader's queue, or the shader's own when the subshader has none.
int GetSubShaderRenderQueue(const Shader& shader, int subShader);
