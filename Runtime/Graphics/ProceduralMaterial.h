#pragma once

#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ProceduralTextureQueue.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;
struct ProceduralKitHandle;

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct Hash128
{
    UInt8 bytes[16] = {};

    DECLARE_SERIALIZE_NO_PPTR(Hash128)
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    DECLARE_SERIALIZE_NO_PPTR(SubstanceEnumItem)
};

// One input of a procedural material.
struct SubstanceInput
{
    // Input flags.
    enum
    {
        kChanged = 2,
        kHandToNewHandle = 8,
        kClamp = 0x10
    };

    std::string name;
    std::string label;
    std::string group;
    // 7 an enumeration, 8 a texture; other values numeric.
    int type = 0;
    SubstanceValue value;
    // The kit's type: 0 to 3 one to four floats, 4 an integer, 8 to 10 two to four integers,
    // 5 an image; 6 and 7 hold no number.
    int internalType = 0;
    unsigned internalIndex = 0;
    unsigned internalIdentifier = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    unsigned flags = 0;
    std::set<unsigned> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;
    // The identifier in the current link (not saved).
    unsigned currentIdentifier = 0;

    DECLARE_SERIALIZE(SubstanceInput)
};

// Components of a kit type (0 for images and the types without a number).
int SubstanceComponentCount(int internalType);

// The kit handle one link made, shared by the materials linked together.
struct ProceduralHandleRecord
{
    void* linkedData = nullptr;
    size_t linkedSize = 0;
    // The linked data belongs to the package (not freed with the record).
    bool packageOwnsData = false;
    ProceduralKitHandle* handle = nullptr;
    int referenceCount = 0;
};

// A material whose textures the procedural-texture kit generates from a package's graph.
class ProceduralMaterial : public Vireo::Material
{
    REGISTER_DERIVED_CLASS(ProceduralMaterial, Vireo::Material)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kAnimated = 0x4,
        kRebuildTextures = 0x8,
        kSharedLink = 0x20,
        kDeferredGeneration = 0x40,
        kPackageKeepsLinkedData = 0x80,
        kFailed = 0x800,
        kKeepReadableCopies = 0x1000
    };

    explicit ProceduralMaterial(MemLabelId label);
    ~ProceduralMaterial() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    bool ResolveReferences(bool threadSafe);
    void SetInputValue(const std::string& name, const float value[4]);
    void ApplyInput(const std::string& name, const ProceduralInputValue& value);
    void UpdateAnimation(float time);
    void RequestRebuild();
    void RebuildTextures();
    ProceduralMaterial* Clone();
    void ReleaseHandle();
    static void ReloadAll(bool unload, bool upload);

    unsigned GetFlags() const { return m_Flags; }
    bool HasFlag(unsigned flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(unsigned flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    int GetLoadGeneration() const { return m_LoadGeneration; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    int GetWidthSetting() const { return m_Width; }
    int GetHeightSetting() const { return m_Height; }
    void SetSizeSettings(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetResolvedTextures() const { return m_ResolvedTextures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    SubstanceInput* FindInput(const std::string& name);
    PPtr<SubstanceArchive>& GetPackageReference() { return m_SubstancePackage; }
    SubstanceArchive* GetPackage() const { return m_Package; }
    ProceduralHandleRecord* GetHandleRecord() const { return m_HandleRecord; }
    void SetHandleRecord(ProceduralHandleRecord* record) { m_HandleRecord = record; }

private:
    void NameUnnamedPrototype();

    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Package;
    ProceduralHandleRecord* m_HandleRecord;
    std::string m_PrototypeName;
    int m_Width;
    int m_Height;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_ResolvedTextures;
    std::vector<SubstanceInput> m_Inputs;
    Hash128 m_Hash;
    int m_AnimationUpdateRate;
    float m_LastAnimationTime;
    unsigned m_Flags;
    int m_LoadingBehavior;
    int m_LoadGeneration;
};

// Links the materials' graphs into one kit handle they share (see the algorithm in the source).
void PackSubstances(const std::vector<ProceduralMaterial*>& materials);

// Registers the procedural classes and makes the queue; the clean-up removes both.
void RegisterProceduralClasses();
void InitializeProceduralTextures();
void CleanupProceduralTextures();
