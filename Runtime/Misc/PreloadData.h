#pragma once

#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

// Local object 1 of a level's shared-asset file: the assets to load with the level.
class PreloadData : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PreloadData(MemLabelId label) : NamedObject(label) {}
    ~PreloadData() override;
    bool GetSpecialClassFlag() const override { return true; }

    std::vector<PPtr<Object> > m_Assets;
};
