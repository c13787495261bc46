// Linking procedural materials' graphs out of their packages into one kit handle they share.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The material being linked, for the linker's identifier callback; one link at a time.
ProceduralMaterial* gLinkingMaterial = nullptr;
Mutex gLinkMutex;

void IdentifierCallback(ProceduralLinkerHandle*, int kind, uint32_t oldIdentifier, uint32_t newIdentifier)
{
    ProceduralMaterial* material = gLinkingMaterial;
    if (material == nullptr)
        return;
    if (kind == kKitRenamedOutput)
    {
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr && texture->GetPackageIdentifier() == oldIdentifier)
                texture->SetCurrentIdentifier(newIdentifier);
    }
    else if (kind == kKitRenamedInput)
    {
        for (SubstanceInput& input : material->GetInputs())
            if (input.internalIdentifier == oldIdentifier)
                input.currentIdentifier = newIdentifier;
    }
}

void Fail(ProceduralMaterial& material, const char* message)
{
    const Object* object = &material;
    ErrorStringObject(FormatString("%s (material %s)", message, material.GetName()).c_str(), object);
    material.SetFlag(ProceduralMaterial::kFailed, true);
}

struct Linker
{
    ProceduralLinkerContext* context = nullptr;
    ProceduralLinkerHandle* handle = nullptr;

    bool Create()
    {
        context = ProceduralKitCreateLinkerContext(65537, 19);
        if (context == nullptr || !ProceduralKitSetIdentifierCallback(context, 4, &IdentifierCallback))
            return false;
        handle = ProceduralKitCreateLinkerHandle(context);
        return handle != nullptr;
    }
    void Release()
    {
        ProceduralKitReleaseLinkerHandle(handle);
        ProceduralKitReleaseLinkerContext(context);
        handle = nullptr;
        context = nullptr;
    }
    ~Linker() { Release(); }
};

// Fills the inputs' kit identifiers from a link of the whole package, by their index in it.
bool FillInputIdentifiers(ProceduralMaterial& material)
{
    SubstanceArchive* package = material.GetPackage();
    if (package == nullptr)
        return false;
    Linker linker;
    if (!linker.Create())
        return false;
    const std::vector<UInt8>& data = package->GetPackageData();
    if (!ProceduralKitPushAssemblyMemory(linker.handle, data.data(), data.size()))
        return false;
    // Every output of the package, as it stands, so the link has something to select.
    bool any = false;
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        ProceduralKitChannel channels[4];
        for (int c = 0; c < 4; ++c)
            channels[c] = {texture->GetPackageIdentifier(), c, 0.0f, 1.0f};
        uint32_t id = 0;
        if (ProceduralKitCreateShuffledOutput(linker.handle, channels, false, kKitFormatRGBA, &id))
            any = ProceduralKitSelectOutput(linker.handle, id) || any;
    }
    const void* linked = nullptr;
    size_t size = 0;
    if (!any || !ProceduralKitLink(linker.handle, &linked, &size))
        return false;
    ProceduralKitContext* context = ProceduralKitCreateContext();
    ProceduralKitHandle* handle = ProceduralKitCreateHandle(context, linked, size);
    if (handle == nullptr)
    {
        ProceduralKitReleaseContext(context);
        return false;
    }
    for (SubstanceInput& input : material.GetInputs())
    {
        ProceduralKitInputDesc desc;
        if (ProceduralKitGetInputDesc(handle, int(input.internalIndex), &desc))
            input.internalIdentifier = desc.identifier;
    }
    ProceduralKitReleaseHandle(handle);
    ProceduralKitReleaseContext(context);
    return true;
}

int LinkerFormat(int textureFormat)
{
    switch (textureFormat)
    {
    case 12: return kKitFormatDXT5;
    case 33: return kKitFormatPVRTC4;
    case 34: return kKitFormatETC1;
    default: return kKitFormatRGBA;
    }
}
}  // namespace

bool ShuffleOutputs(ProceduralLinkerHandle* linker, const std::vector<ProceduralTexture*>& outputs,
                    std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : outputs)
    {
        if (texture == nullptr)
            continue;
        const uint32_t current = texture->GetCurrentIdentifier();
        texture->SetLinkedFromIdentifier(current);
        texture->SetUploadFlag(ProceduralTexture::kAlteredByInput, false);
        ProceduralKitChannel rgba[4];
        bool useRanges = false;
        const ProceduralTexture* alphaSource = nullptr;
        if (texture->GetLightmapFormat() == 4)
        {
            rgba[0] = {current, 0, 0.0f, 1.0f};
            rgba[1] = {current, 1, 1.0f, 0.0f};
            rgba[2] = {current, 2, 0.0f, 1.0f};
            rgba[3] = {current, 3, 0.0f, 1.0f};
            useRanges = true;
        }
        else if (texture->GetLightmapFormat() == 3)
        {
            rgba[0] = rgba[1] = rgba[2] = {current, 1, 1.0f, 0.0f};
            rgba[3] = {current, 0, 0.0f, 1.0f};
            useRanges = true;
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                rgba[c] = {current, c, 0.0f, 1.0f};
            rgba[3] = {current, texture->GetType() == 5 ? 0 : 3, 0.0f, 1.0f};
            if (texture->GetAlphaSource() != 0)
                for (ProceduralTexture* other : outputs)
                    if (other != nullptr && other != texture && other->GetType() == texture->GetAlphaSource())
                    {
                        alphaSource = other;
                        rgba[3] = {other->GetCurrentIdentifier(), 0, 0.0f, 1.0f};
                        break;
                    }
        }
        // ARGB32 outputs take their channels alpha first.
        ProceduralKitChannel channels[4];
        if (texture->GetTextureFormat() == kTexFormatARGB32)
        {
            channels[0] = rgba[3];
            channels[1] = rgba[0];
            channels[2] = rgba[1];
            channels[3] = rgba[2];
        }
        else
            std::copy(rgba, rgba + 4, channels);
        uint32_t created = 0;
        if (!ProceduralKitCreateShuffledOutput(linker, channels, useRanges, LinkerFormat(texture->GetTextureFormat()),
                                               &created))
            return false;
        texture->SetCurrentIdentifier(created);
        for (SubstanceInput& input : inputs)
        {
            if (input.alteredTexturesUID.count(texture->GetPackageIdentifier()))
                texture->SetUploadFlag(ProceduralTexture::kAlteredByInput, true);
            if (alphaSource != nullptr && input.alteredTexturesUID.count(alphaSource->GetPackageIdentifier()))
            {
                input.alteredTexturesUID.insert(texture->GetPackageIdentifier());
                texture->SetUploadFlag(ProceduralTexture::kAlteredByInput, true);
            }
        }
    }
    return true;
}

void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    // Inputs and the shared records' counts change only under the input lock; it is taken
    // before the link's own lock, in the order a main-thread input change takes them.
    AutoLock inputs(GetProceduralInputLock());
    AutoLock link(gLinkMutex);
    Linker linker;
    if (!linker.Create())
    {
        for (ProceduralMaterial* material : materials)
            Fail(*material, "Failed to initialize substance linker");
        return;
    }
    std::vector<ProceduralMaterial*> packed;
    std::vector<SubstanceArchive*> pushed;
    for (ProceduralMaterial* material : materials)
    {
        if (material->HasFlag(ProceduralMaterial::kFailed))
            continue;
        gLinkingMaterial = material;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetCurrentIdentifier(texture->GetPackageIdentifier());
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        if (!inputs.empty() && inputs.front().internalIdentifier == 0 && !FillInputIdentifiers(*material))
        {
            Fail(*material, "Failed to initialize substance linker");
            continue;
        }
        for (SubstanceInput& input : inputs)
            input.currentIdentifier = input.internalIdentifier;
        SubstanceArchive* package = material->GetPackage();
        if (package == nullptr)
        {
            Fail(*material, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
            continue;
        }
        if (!package->IsPushed())
        {
            const std::vector<UInt8>& data = package->GetPackageData();
            if (!ProceduralKitPushAssemblyMemory(linker.handle, data.data(), data.size()))
            {
                Fail(*material, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                continue;
            }
            package->SetPushed(true);
            pushed.push_back(package);
        }
        if (!ShuffleOutputs(linker.handle, material->GetResolvedTextures(), inputs))
        {
            Fail(*material, "Failed to pack substance (ShuffleOutputs)");
            continue;
        }
        if (material->HasFlag(ProceduralMaterial::kSharedLink))
            for (const char* name : {"$outputsize", "$randomseed"})
                if (SubstanceInput* input = material->FindInput(name))
                    if (!ProceduralKitSetConstantInput(linker.handle, input->currentIdentifier, input->value.scalar))
                        break;
        packed.push_back(material);
    }
    gLinkingMaterial = nullptr;
    auto clearPushed = [&] {
        for (SubstanceArchive* package : pushed)
            package->SetPushed(false);
        pushed.clear();
    };
    auto failAll = [&](const char* message) {
        for (ProceduralMaterial* material : packed)
            Fail(*material, message);
        packed.clear();
    };
    if (!packed.empty())
    {
        if (!ProceduralKitClearSelection(linker.handle))
            failAll("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        else
            for (size_t i = packed.size(); i-- > 0;)
            {
                ProceduralMaterial* material = packed[i];
                for (ProceduralTexture* texture : material->GetResolvedTextures())
                    if (texture != nullptr && !ProceduralKitSelectOutput(linker.handle, texture->GetCurrentIdentifier()))
                    {
                        Fail(*material, "Failed to pack substance (Substance_Linker_Select_Select)");
                        packed.erase(packed.begin() + std::ptrdiff_t(i));
                        break;
                    }
            }
    }
    if (packed.empty())
    {
        clearPushed();
        return;
    }
    ProceduralHandleRecord* record = new (std::nothrow) ProceduralHandleRecord;
    if (record == nullptr)
    {
        failAll("Could not allocate memory for Substance data (PackSubstances)");
        clearPushed();
        return;
    }
    ProceduralMaterial* single = packed.size() == 1 ? packed.front() : nullptr;
    const bool packageKeeps = single != nullptr && single->HasFlag(ProceduralMaterial::kPackageKeepsLinkedData) &&
                              single->GetPackage() != nullptr;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (packageKeeps && single->GetPackage()->HasLinkedData(single->GetPrototypeName()))
        linked = single->GetPackage()->GetLinkedData(single->GetPrototypeName(), &linkedSize);
    else if (!ProceduralKitLink(linker.handle, &linked, &linkedSize))
    {
        delete record;
        failAll("Failed to pack substances (substanceLinkerHandleLink)");
        clearPushed();
        return;
    }
    bool privateCopy = true;
    if (packageKeeps)
    {
        SubstanceArchive& package = *single->GetPackage();
        if (!package.HasLinkedData(single->GetPrototypeName()) &&
            !package.SaveLinkedData(single->GetPrototypeName(), linked, linkedSize))
            WarningStringObject(FormatString("Failed to save SBSBIN data for material %s", single->GetName()).c_str(),
                                single);
        if (const void* kept = package.GetLinkedData(single->GetPrototypeName(), &linkedSize))
        {
            record->linkedData = const_cast<void*>(kept);
            record->packageOwnsData = true;
            privateCopy = false;
        }
    }
    if (privateCopy)
    {
        void* copy = nullptr;
        if (linkedSize == 0 || posix_memalign(&copy, 32, linkedSize) != 0 || copy == nullptr)
        {
            delete record;
            failAll("Could not allocate memory for Substance linked data");
            clearPushed();
            return;
        }
        std::memcpy(copy, linked, linkedSize);
        record->linkedData = copy;
    }
    record->linkedSize = linkedSize;
    clearPushed();
    linker.Release();
    ProceduralTextureQueue* queue = GetProceduralTextureQueue();
    // Without a queue (tools linking on their own) the handles share one context of the process.
    static ProceduralKitContext* const sOwnContext = ProceduralKitCreateContext();
    ProceduralKitContext* context = queue != nullptr ? queue->GetKitContext() : sOwnContext;
    record->handle = ProceduralKitCreateHandle(context, record->linkedData, record->linkedSize);
    if (record->handle == nullptr)
    {
        failAll("Failed to pack substances (substanceHandleInit)");
        if (!record->packageOwnsData)
            std::free(record->linkedData);
        delete record;
        return;
    }
    for (ProceduralMaterial* material : packed)
    {
        bool matched = true;
        for (SubstanceInput& input : material->GetInputs())
        {
            int found = -1;
            ProceduralKitInputDesc desc;
            for (int index = 0; ProceduralKitGetInputDesc(record->handle, index, &desc); ++index)
                if (desc.identifier == input.currentIdentifier)
                {
                    found = index;
                    break;
                }
            input.internalIndex = unsigned(found);
            const bool fixed =
                material->HasFlag(ProceduralMaterial::kSharedLink) && (input.name == "$outputsize" || input.name == "$randomseed");
            if (found < 0 && !fixed)
            {
                Fail(*material, "Failed to pack substances (SubstanceInputDesc)");
                matched = false;
                break;
            }
        }
        if (matched)
        {
            material->SetHandleRecord(record);
            ++record->referenceCount;
        }
    }
    if (record->referenceCount == 0)
    {
        ProceduralKitReleaseHandle(record->handle);
        if (!record->packageOwnsData)
            std::free(record->linkedData);
        delete record;
    }
}
