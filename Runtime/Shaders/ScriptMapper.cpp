/*
 * Keeps shaders findable by name in two maps: the serialized one holds one name per shader, and a
 * multimap derived from it answers look-ups. Changes go into the serialized map first, and
 * RebuildNameMap then makes the multimap again.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/OldShaderNames.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper::ScriptMapper(MemLabelId label) : GlobalGameManager(label)
{
}

ScriptMapper::~ScriptMapper()
{
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
    // The multimap is not transferred, so it is rebuilt after a read, and after a remap because
    // that can change the references it holds.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        RebuildNameMap();
}

template void ScriptMapper::Transfer(BinaryWriteTransfer&);
template void ScriptMapper::Transfer(BinaryReadTransfer&);
template void ScriptMapper::Transfer(PPtrRemapTransfer&);
template void ScriptMapper::Transfer(TypeTreeTransfer&);

void ScriptMapper::RebuildNameMap()
{
    m_NameToObject.clear();
    for (const auto& entry : m_Shaders.m_ObjectToName)
        m_NameToObject.insert(std::make_pair(entry.second, entry.first));
}

void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    if (shader == nullptr)
        return;
    // Adding a shader again overwrites its name; the full rebuild then removes the old name from
    // look-ups.
    m_Shaders.m_ObjectToName[PPtr<Shader>(shader)] = name;
    RebuildNameMap();
}

void ScriptMapper::RemoveShader(Shader* shader)
{
    m_Shaders.m_ObjectToName.erase(PPtr<Shader>(shader));
    RebuildNameMap();
}

// Several shaders may share a name. With a hidden and a visible match the visible one wins in
// either order; of two visible ones, the later wins.
Shader* ScriptMapper::FindExact(const std::string& name)
{
    Shader* candidate = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        // A later shader replaces the first one found, unless it is one of the engine's hidden ones.
        if (candidate == nullptr || (shader->GetHideFlags() & kHideAndDontSave) != kHideAndDontSave)
            candidate = shader;
    }
    return candidate;
}

// The exact name goes first, so a shader that still bears an old name is found before its renamed
// successor.
Shader* ScriptMapper::FindShader(const std::string& name)
{
    if (Shader* shader = FindExact(name))
        return shader;
    if (const char* newName = GetNewShaderName(name.c_str()))
        return FindExact(newName);
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerFromTable(ManagerContext::kScriptMapper));
}

ScriptMapper& GetScriptMapper()
{
    return *GetScriptMapperPtr();
}
