/*
 * Loads and saves procedural materials, takes changes to their inputs and decides when their
 * textures are generated again. Loading fills the fields through Transfer; the awake methods then
 * turn references into pointers and hand the material to the procedural texture queue. A new input
 * value goes from SetInputValue to the queue, or straight to ApplyInput when there is no queue.
 * Materials linked together share one counted handle record, which ReleaseHandle gives up.
 * ApplyInput and ReleaseHandle hold the input lock while they touch the inputs or that count.
 */
#include "Runtime/Graphics/ProceduralMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void Hash128::Transfer(TransferFunction& transfer)
{
    // The names must stay in index order and match the size of bytes, because the loop pairs
    // kNames[i] with bytes[i].
    static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]", "bytes[4]",  "bytes[5]",
                                           "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]", "bytes[10]", "bytes[11]",
                                           "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(bytes[i], kNames[i]);
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    // The text can have any length, so the stream is padded before the next item is read or
    // written.
    transfer.Align();
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    // The whole flag word is saved, so kChanged and kHandToNewHandle go out with it if they are
    // set at that moment.
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
}

int SubstanceComponentCount(int internalType)
{
    if (internalType >= 0 && internalType <= 3)
        return internalType + 1;
    if (internalType == 4)
        return 1;
    // Types 8, 9 and 10 give 2, 3 and 4 components, as in 9 - 6 = 3.
    if (internalType >= 8 && internalType <= 10)
        return internalType - 6;
    // A count of 0 makes the loops and the final copy in ApplyInput do nothing, so such an input
    // keeps its scalars.
    return 0;
}

namespace
{
// Must agree with the integer types in SubstanceComponentCount: ApplyInput takes the number of
// components from there and the choice to drop fractions from here.
bool IsIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}
}  // namespace

// The load generation is read from the queue once, at construction, and is 0 if no queue exists
// yet. No handle is held until SetHandleRecord supplies one.
ProceduralMaterial::ProceduralMaterial(MemLabelId label)
    : Material(label), m_Package(nullptr), m_HandleRecord(nullptr), m_Width(9), m_Height(9), m_AnimationUpdateRate(42),
      m_LastAnimationTime(0.0f), m_Flags(0), m_LoadingBehavior(1),
      m_LoadGeneration(GetProceduralTextureQueue() ? GetProceduralTextureQueue()->GetLoadGeneration() : 0)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
    {
        // Destruction holds the instance-ID lock and has already taken this object out of the
        // map; the worker, which may look objects up while it finishes, is let through.
        UnlockInstanceIDMap();
        // Cancelling comes before ReleaseHandle, so the queue is told to drop this material while
        // its handle and inputs still exist.
        queue->CancelMaterial(*this);
        LockInstanceIDMap();
    }
    ReleaseHandle();
    // A texture listed by two materials belongs to the one that resolved it last, so only textures
    // still owned by this object are detached.
    for (ProceduralTexture* texture : m_ResolvedTextures)
        if (texture != nullptr && texture->GetOwner() == this)
            texture->SetOwner(nullptr);
}

void ProceduralMaterial::NameUnnamedPrototype()
{
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the fields in the binary data, so moving one makes
    // existing data unreadable. The base class goes first, which also means the object's name has
    // been read before NameUnnamedPrototype uses it.
    Super::Transfer(transfer);
    NameUnnamedPrototype();
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
    if constexpr (TransferFunction::IsReading())
    {
        // Bit 0 never survives loading: flags read as 0x5 become 0x4. Writing leaves the member as
        // it is.
        m_Flags &= ~1u;
        // Reading may just have replaced the prototype name with an empty one, so the fallback to
        // the object's name is applied again.
        NameUnnamedPrototype();
    }
}

// The template body is not in the header, so the code for these four transfer types is made here.
template void ProceduralMaterial::Transfer(BinaryWriteTransfer&);
template void ProceduralMaterial::Transfer(BinaryReadTransfer&);
template void ProceduralMaterial::Transfer(PPtrRemapTransfer&);
template void ProceduralMaterial::Transfer(TypeTreeTransfer&);

// Uses the lookup meant for other threads and queues linking only for loading behavior 1. The
// result of resolving is not needed here, since a failure is recorded in kFailed.
void ProceduralMaterial::AwakeAfterLoadThreaded()
{
    ResolveReferences(true);
    if (m_LoadingBehavior == 1)
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            queue->QueueForLinking(*this);
}

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Material::AwakeAfterLoad(mode);
    ProceduralTextureQueue* queue = GetProceduralTextureQueue();
    // After a threaded load the references are already resolved, so this part is skipped.
    // Registration for animation below happens on both paths.
    if ((mode & kDidLoadThreaded) == 0)
    {
        ResolveReferences(false);
        if (m_LoadingBehavior != 0 && queue != nullptr)
            queue->RequestGeneration(*this);
    }
    if (queue != nullptr)
        queue->RegisterAnimated(*this);
}

// Linear search in which the first of several equal names wins. The pointer leads into m_Inputs
// and is invalid once that vector is resized or replaced; SetInputValue and ApplyInput call this
// under the input lock.
SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

// Turns the stored references into raw pointers and makes this material the owner of its textures.
// It stops at the first failure, sets kFailed and returns false; success does not clear a kFailed
// set earlier.
bool ProceduralMaterial::ResolveReferences(bool threadSafe)
{
    auto resolve = [threadSafe](int instanceID) -> Object* {
        return threadSafe ? Object::ResolveInstanceIDThreadSafe(instanceID) : InstanceIDToObject(instanceID);
    };
    if (m_Textures.empty())
    {
        SetFlag(kFailed, true);
        return false;
    }
    m_Package = dynamic_cast<SubstanceArchive*>(resolve(m_SubstancePackage.GetInstanceID()));
    // Without a package nothing can be generated, which is an error except for loading behavior 3:
    // that one carries on with the textures it has.
    if (m_Package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        if (m_LoadingBehavior != 3)
        {
            SetFlag(kFailed, true);
            return false;
        }
    }
    // An image input whose texture is gone is reset to an empty reference and does not count as a
    // failure. ID 0 is already empty and needs no lookup.
    for (SubstanceInput& input : m_Inputs)
        if (input.internalType == 5 && input.value.texture.GetInstanceID() != 0 &&
            dynamic_cast<Texture2D*>(resolve(input.value.texture.GetInstanceID())) == nullptr)
            input.value.texture = PPtr<Texture2D>();
    // Slot i here always stands for m_Textures[i]. New slots start as null and stay so if the loop
    // returns early, which is why users of this list test each entry.
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(resolve(m_Textures[i].GetInstanceID()));
        m_ResolvedTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            SetFlag(kFailed, true);
            return false;
        }
        texture->SetOwner(this);
    }
    return true;
}

// Reads exactly four floats from value, whatever the input's type. Unknown names are dropped
// without an error. Without a queue, ApplyInput takes the same lock again on this thread, so the
// lock has to allow that.
void ProceduralMaterial::SetInputValue(const std::string& name, const float value[4])
{
    AutoLock lock(GetProceduralInputLock());
    if (FindInput(name) == nullptr)
        return;
    ProceduralInputValue v;
    std::copy(value, value + 4, v.scalar);
    if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
        queue->PostInputChange(*this, name, v);
    else
        ApplyInput(name, v);
}

// Fits the value to the input's type and limits, stores it and marks it changed. The input is
// looked up again because the queue may call this later than SetInputValue checked it.
void ProceduralMaterial::ApplyInput(const std::string& name, const ProceduralInputValue& value)
{
    bool relink = false;
    {
        AutoLock lock(GetProceduralInputLock());
        SubstanceInput* input = FindInput(name);
        if (input == nullptr)
            return;
        const int count = SubstanceComponentCount(input->internalType);
        float v[4];
        std::copy(value.scalar, value.scalar + 4, v);
        if (input->type == 7 && !input->enumValues.empty())
        {
            // A number that is not in the list falls back to the first item: with items 1, 4 and
            // 7, a value of 5 becomes 1.
            const int asInt = int(v[0]);
            bool found = false;
            for (const SubstanceEnumItem& item : input->enumValues)
                found = found || item.value == asInt;
            if (!found)
                v[0] = float(input->enumValues.front().value);
        }
        else if (input->flags & SubstanceInput::kClamp)
        {
            // Integer inputs are rounded before they are limited. With a range of 0 to 2, 2.6
            // becomes int(3.1) = 3 and then 2; a float input goes straight from 2.6 to 2.
            for (int i = 0; i < count; ++i)
                if (IsIntegerType(input->internalType))
                    v[i] = float(std::min(std::max(int(v[i] + 0.5f), int(input->minimum)), int(input->maximum)));
                else
                    v[i] = std::min(std::max(v[i], input->minimum), input->maximum);
        }
        else if (IsIntegerType(input->internalType))
            for (int i = 0; i < count; ++i)
                v[i] = float(int(v[i] + 0.5f));
        // A texture input takes only the instance ID. Others overwrite just their own components,
        // so a two-float input leaves scalar[2] and scalar[3] untouched.
        if (input->type == 8)
            input->value.texture.SetInstanceID(value.texture);
        else
            std::copy(v, v + count, input->value.scalar);
        input->flags |= SubstanceInput::kChanged;
        // These two inputs cannot change for one material alone while it shares a handle, so it
        // must leave the shared link. The decision is made under the lock and carried out after
        // this scope ends.
        relink = HasFlag(kSharedLink) && (name == "$outputsize" || name == "$randomseed");
    }
    if (relink)
    {
        SetFlag(kSharedLink, false);
        // Gives up only this material's share: with three materials linked, the count drops from 3
        // to 2 and the others keep their handle. It also marks all inputs for the new handle that
        // PackSubstances is asked to make.
        ReleaseHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    // The rate is in milliseconds and time in seconds: at 42, an update at 1.0 is followed by the
    // next one after 1.042. A time earlier than the last one also triggers an update, so a clock
    // that restarts does not stall the animation.
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        m_LastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        // The time is set before the rebuild is requested, so the request follows the value it is
        // meant to show. A material without this input ignores the value but is still rebuilt.
        SetInputValue("$time", value);
        RequestRebuild();
    }
}

// A material fresh from Clone still refers to the textures of its source, so its first request
// makes its own textures; later ones only ask for generation. Loading behavior 3 never generates.
void ProceduralMaterial::RequestRebuild()
{
    if (HasFlag(kRebuildTextures))
        RebuildTextures();
    else if (m_LoadingBehavior != 3)
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            queue->RequestGeneration(*this);
}

void ProceduralMaterial::RebuildTextures()
{
    // Cleared before the early return, so later requests do not come back here.
    SetFlag(kRebuildTextures, false);
    if (m_LoadingBehavior == 3)
        return;
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* old = dynamic_cast<ProceduralTexture*>(static_cast<Object*>(m_Textures[i]));
        if (old == nullptr)
            continue;
        // Each new texture is modelled on the old one and takes over its slot, which keeps the
        // order of m_Textures.
        ProceduralTexture* texture = ProceduralTexture::CreateFromTemplate(*old, *this);
        m_Textures[i] = texture;
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kHandToNewHandle;
    // Emptied first, so that if resolving fails early no pointer to a replaced texture stays in
    // the list.
    m_ResolvedTextures.clear();
    ResolveReferences(false);
    if (m_LoadingBehavior == 0)
        SetFlag(kDeferredGeneration, true);
    if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
        queue->QueueForLinking(*this);
}

// The copy has no handle record and refers to the same textures as its source until
// RebuildTextures replaces them, so the source's textures must not be generated into through the
// clone before that.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(
        Object::CreateObjectOfClass(ClassID_ProceduralMaterial, 0, kMemShader, kCreateObjectDefault));
    clone->Reset();
    clone->SetShader(GetShaderReference());
    clone->CopyPropertiesFromMaterial(*this);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Inputs = m_Inputs;
    clone->m_LoadingBehavior = m_LoadingBehavior;
    clone->m_Hash = m_Hash;
    // The clone is not part of the shared link, so that bit is dropped, and two others are added:
    // 0x24 becomes 0x04, then 0x8C.
    clone->m_Flags = (m_Flags & ~unsigned(kSharedLink)) | kPackageKeepsLinkedData | kRebuildTextures;
    clone->SetName(GetName());
    clone->ResolveReferences(false);
    return clone;
}

// Drops this material's reference; the last holder destroys the record. Calling it without a
// record is allowed and still marks the inputs.
void ProceduralMaterial::ReleaseHandle()
{
    AutoLock lock(GetProceduralInputLock());
    if (m_HandleRecord != nullptr)
    {
        ProceduralHandleRecord* record = m_HandleRecord;
        m_HandleRecord = nullptr;
        if (--record->referenceCount <= 0)
        {
            // The handle goes before the linked data it was made from, and that data is freed here
            // only if the package does not own it.
            ProceduralKitReleaseHandle(record->handle);
            if (!record->packageOwnsData)
                std::free(record->linkedData);
            delete record;
        }
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kHandToNewHandle;
}

// Does nothing without materials or a queue. With unload alone, textures are just taken off the
// device; with upload, materials are rebuilt, except those of loading behavior 3, whose textures
// are handled directly.
void ProceduralMaterial::ReloadAll(bool unload, bool upload)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID_ProceduralMaterial, &objects, true);
    ProceduralTextureQueue* queue = GetProceduralTextureQueue();
    if (objects.empty() || queue == nullptr)
        return;
    queue->WaitForLoadGeneration(nullptr);
    for (Object* object : objects)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        for (ProceduralTexture* texture : material.m_ResolvedTextures)
            if (texture != nullptr)
                texture->InvalidateUploadedParameters();
        if (material.m_LoadingBehavior == 3 || (unload && !upload))
        {
            for (ProceduralTexture* texture : material.m_ResolvedTextures)
                if (texture != nullptr)
                {
                    // Unloading precedes uploading, so when both are asked for the texture ends up
                    // on the device.
                    if (unload)
                        texture->UnloadFromGfxDevice(false);
                    if (upload)
                        texture->UploadToGfxDevice();
                }
        }
        else
            material.RequestRebuild();
    }
    ProceduralTextureQueue::ScopedProcessingMode mode(*queue, 3);
    queue->WaitForLoadGeneration(nullptr);
}

void InitializeProceduralTextures()
{
    ProceduralTextureQueue::Create();
}

void CleanupProceduralTextures()
{
    ProceduralTextureQueue::Destroy();
}

void RegisterProceduralClasses()
{
    // The callback table outlives every registration pass: the entries go in once per process.
    static bool registered = false;
    if (registered)
        return;
    // The flag is set from the result, so if this registration returns null a later call tries
    // again.
    registered = RegisterClassCallbacks(ClassID_SubstanceArchive, &SubstanceArchive::RegisterClass, nullptr, nullptr,
                                        nullptr) != nullptr;
    RegisterClassCallbacks(ClassID_ProceduralTexture, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
    // The queue's creation and destruction are tied to this class's registration through the two
    // callbacks.
    RegisterClassCallbacks(ClassID_ProceduralMaterial, &ProceduralMaterial::RegisterClass,
                           &InitializeProceduralTextures, nullptr, &CleanupProceduralTextures);
}
