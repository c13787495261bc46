#pragma once

#include <map>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class Shader;

// Byte order, a shorter name that is a prefix of a longer one first.
struct ShaderNameLess
{
    bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};

// The global manager that finds shaders by name, for scripts and for the names a shader text
// gives its fallback, dependencies and used passes. Old built-in names find their new shaders.
class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ScriptMapper(MemLabelId label);
    ~ScriptMapper() override;

    bool GetSpecialClassFlag() const override { return true; }

    Shader* FindShader(const std::string& name);
    // Records the shader under the name; one name per shader.
    void AddShader(Shader* shader, const std::string& name);
    void RemoveShader(Shader* shader);
    size_t GetShaderCount() const { return m_Shaders.m_ObjectToName.size(); }

private:
    Shader* FindExact(const std::string& name);
    void RebuildNameMap();

    // The serialized form: "m_ObjectToName" inside a "NameToObjectMap".
    struct NameToObjectMap
    {
        std::map<PPtr<Shader>, std::string> m_ObjectToName;
        static const char* GetTypeString() { return "NameToObjectMap"; }
        static constexpr bool MightContainPPtr() { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_ObjectToName, "m_ObjectToName"); }
    };

    NameToObjectMap m_Shaders;
    std::multimap<std::string, PPtr<Shader>, ShaderNameLess> m_NameToObject;
};

ScriptMapper& GetScriptMapper();
// Null while no script mapper is in its slot.
ScriptMapper* GetScriptMapperPtr();
