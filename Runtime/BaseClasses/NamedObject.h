#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/ConstantString.h"

// The base of every asset class that carries its own name. Derived classes transfer this part
// first (Super::Transfer), then their own fields.
class NamedObject : public EditorExtension
{
    REGISTER_DERIVED_ABSTRACT_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit NamedObject(MemLabelId label) : EditorExtension(label) {}
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // The same text again keeps the stored string.
    void SetName(const char* name) override;

private:
    ConstantString m_Name;
};
