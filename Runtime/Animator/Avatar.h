#pragma once

#include <map>
#include <string>
#include "Runtime/Animator/RuntimeBlock.h"
#include "Runtime/BaseClasses/DependentsList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Motivo/ControllerDefinition.h"

// The skeleton an animator's clips play on: its avatar definition block (skeleton, default
// pose, optional human description, root-motion node) and the name of each node's transform
// by node identifier. Animators that use it are its dependents and are told of changes.
class Avatar : public NamedObject
{
    REGISTER_DERIVED_CLASS(Avatar, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<UInt32, std::string> NameMap;

    explicit Avatar(MemLabelId label);
    ~Avatar() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Null when the block is absent or was refused at load.
    const motivo::AvatarDefinition* GetDefinition() const
    {
        return static_cast<const motivo::AvatarDefinition*>(m_Definition.Get());
    }
    // Empty when the identifier has no name.
    const std::string& GetNodeName(UInt32 id) const;
    // Replaces the block and the names, checks the block and tells the dependents. False,
    // with the error reported, when the block is refused.
    bool SetDefinition(const void* block, size_t size, const NameMap& names);
    const std::vector<UInt8>& GetDefinitionBytes() const { return m_Definition.GetBytes(); }
    const NameMap& GetNames() const { return m_Names; }

    DependentsList& GetDependents() { return m_Dependents; }

private:
    bool Rebuild();

    RuntimeBlock m_Definition;
    // The block's length as the file's size field gives it; checked against the block read.
    UInt32 m_DeclaredSize = 0;
    NameMap m_Names;
    DependentsList m_Dependents;
};
