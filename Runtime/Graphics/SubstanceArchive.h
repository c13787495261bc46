#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTypes.h"

// A package of procedural texture graphs: its bytes, whether they are pushed into the linker now
// linking, and the linked data of prototypes kept for later links.
class SubstanceArchive : public NamedObject
{
    REGISTER_DERIVED_CLASS(SubstanceArchive, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SubstanceArchive(MemLabelId label);
    ~SubstanceArchive() override;

    const std::vector<UInt8>& GetPackageData() const { return m_PackageData; }
    void SetPackageData(const std::vector<UInt8>& data) { m_PackageData = data; }
    bool IsPushed() const { return m_Pushed; }
    void SetPushed(bool pushed) { m_Pushed = pushed; }

    bool HasLinkedData(const std::string& prototype) const;
    // Null when the prototype has none.
    const void* GetLinkedData(const std::string& prototype, size_t* size = nullptr) const;
    bool SaveLinkedData(const std::string& prototype, const void* data, size_t size);

private:
    struct LinkedBlock
    {
        void* data;
        size_t size;
    };
    std::vector<UInt8> m_PackageData;
    bool m_Pushed;
    std::map<std::string, LinkedBlock> m_LinkedData;
};
