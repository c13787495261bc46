/*
 * Keeps two lookup tables, type name conversions and field renames, in one heap-allocated registry
 * behind gRegistry. The registry is made by the runtime initialiser or by the first registration,
 * whichever comes first, and destroyed by the clean-up function. Registering goes through
 * Registry(), which creates it on demand; clearing and reading only look at the pointer and never
 * create it.
 */
#include "Runtime/Serialize/TransferNameConversions.h"

#include <new>
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    TranslationNameRegistry* gRegistry = nullptr;

    void InitializeNameConversions()
    {
        // The initialiser may run after a registration has already made the registry; building a
        // second one would lose those entries.
        if (gRegistry != nullptr)
            return;
        void* memory = MallocAlignedWithLabel(sizeof(TranslationNameRegistry), alignof(TranslationNameRegistry),
                                              kMemSerialization, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr)
            gRegistry = new (memory) TranslationNameRegistry();
    }

    void CleanupNameConversions()
    {
        if (gRegistry == nullptr)
            return;
        // Undoes the placement new in two steps: the destructor frees the tables, then the block
        // goes back under the label it was allocated with. The null pointer lets a later
        // registration start afresh.
        gRegistry->~TranslationNameRegistry();
        FreeWithLabel(gRegistry, kMemSerialization);
        gRegistry = nullptr;
    }

    int sNameConversionsRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeNameConversions, CleanupNameConversions);

    // Made on first use too, so registrations that run before the initialisers are kept.
    TranslationNameRegistry* Registry()
    {
        InitializeNameConversions();
        return gRegistry;
    }
}

void AllowTypeNameConversion(const char* storedTypeName, const char* currentTypeName)
{
    // Null names are refused before anything is allocated, because the strcmp comparators cannot
    // order them. Registry() is null only when the allocation failed.
    if (storedTypeName == nullptr || currentTypeName == nullptr || Registry() == nullptr)
        return;
    gRegistry->typeNameConversions.insert(std::make_pair(storedTypeName, currentTypeName));
}

void RegisterFieldRename(const char* typeName, const char* oldFieldName, const char* currentFieldName)
{
    if (typeName == nullptr || oldFieldName == nullptr || currentFieldName == nullptr || Registry() == nullptr)
        return;
    // The first rename for a key creates its set. Renaming "a" and then "b" to "c" in one type
    // gives one key holding both old names.
    gRegistry->fieldRenames[std::make_pair(typeName, currentFieldName)].insert(oldFieldName);
}

void ClearNameConversions()
{
    if (gRegistry == nullptr)
        return;
    gRegistry->typeNameConversions.clear();
    gRegistry->fieldRenames.clear();
}

const TranslationNameRegistry* GetTranslationNameRegistry()
{
    return gRegistry;
}

void RegisterDefaultTypeNameConversions()
{
    // Each row is stored name, then current name. A stored name may appear in several rows, as
    // "Vector3f" does for "Vector2f" and "Vector4f", which is why the table is a multimap. Running
    // this twice without clearing doubles the entries.
    static const char* const kConversions[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
        {"GUIStyle", "vector"},
        {"Generic Mono", "GUIStyle"},
        {"Generic Mono", "RectOffset"},
        {"Generic Mono", "GUIStyleState"},
        {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
        {"PPtr<$Font>", "PPtr<Font>"},
        {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
        {"AvatarSkeletonMaskElement", "TransformMaskElement"},
    };
    for (const auto& conversion : kConversions)
        AllowTypeNameConversion(conversion[0], conversion[1]);
}
