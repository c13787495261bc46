#include "Runtime/BaseClasses/EngineClassList.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/BaseClasses/Transform.h"

// The one list of the engine's classes. A class of the object model is a CLASS row naming its
// C++ type and its start-up callbacks; every other class is a DATA row, registered from the
// row itself with no factory and size 0, so that class IDs, names and the derivation matrix
// are complete from the start: CreateObjectOfClass answers null for it. A library above the
// object model that brings a class fills its row's register function and start-up callbacks
// through SetEngineClassCallbacks, from the library's own registration function (the comment
// on a row names the library, or the callbacks its class brings when it lands); the row keeps
// its place, name and base.
//
//   CLASS(Name, Type, initialize, postInitialize, cleanup)
//   DATA(Name, BaseName, isAbstract)
#define VIREO_ENGINE_CLASS_WRAPPERS(CLASS, DATA)                                         \
    CLASS(GameObject, GameObject, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass) \
    CLASS(Component, Component, nullptr, nullptr, nullptr)                                \
    CLASS(LevelGameManager, LevelGameManager, nullptr, nullptr, nullptr)                  \
    CLASS(Transform, Transform, nullptr, nullptr, nullptr)                                \
    CLASS(Behaviour, Behaviour, &InitializeBehaviourManagers, nullptr, &CleanupBehaviourManagers)\
    CLASS(GameManager, GameManager, nullptr, nullptr, nullptr)                            \
    CLASS(EditorExtension, EditorExtension, nullptr, nullptr, nullptr)                    \
    DATA(Camera, Behaviour, false)                      /* init, cleanup */               \
    DATA(Material, NamedObject, false)                  /* shaders */                     \
    DATA(MeshRenderer, Renderer, false)                 /* init */                        \
    DATA(Renderer, Component, true)                     /* init, post-init, cleanup */    \
    DATA(Texture, NamedObject, true)                                                      \
    DATA(Texture2D, Texture, false)                                                       \
    DATA(SceneSettings, LevelGameManager, false)        /* init, cleanup */               \
    DATA(MeshFilter, Component, false)                  /* init, cleanup */               \
    DATA(Mesh, NamedObject, false)                                                        \
    DATA(Shader, TextAsset, false)                      /* shaders */                     \
    CLASS(TextAsset, TextAsset, nullptr, nullptr, nullptr)                                \
    DATA(Rigidbody, Component, false)                   /* init, cleanup */               \
    DATA(Collider, Component, true)                     /* init, cleanup */               \
    DATA(MeshCollider, Collider, false)                 /* init, cleanup */               \
    DATA(BoxCollider, Collider, false)                                                    \
    DATA(AnimationClip, Motion, false)                  /* legacy animation: init */      \
    DATA(AudioListener, AudioBehaviour, false)          /* init, cleanup */               \
    DATA(AudioSource, AudioBehaviour, false)            /* init, cleanup */               \
    DATA(AudioClip, NamedObject, false)                 /* init, cleanup */               \
    DATA(GUILayer, Behaviour, false)                    /* init, cleanup */               \
    DATA(RenderSettings, LevelGameManager, false)       /* init, post-init, cleanup */    \
    DATA(Light, Behaviour, false)                       /* init, cleanup */               \
    DATA(Animation, Behaviour, false)                   /* legacy animation: init, cleanup */\
    DATA(MonoBehaviour, Behaviour, false)               /* scripting bridge: init */      \
    DATA(MonoScript, TextAsset, false)                  /* scripting bridge */            \
    DATA(Halo, Behaviour, false)                        /* init, cleanup */               \
    DATA(FlareLayer, Behaviour, false)                                                    \
    DATA(HaloManager, LevelGameManager, false)                                            \
    DATA(Font, NamedObject, false)                      /* init, cleanup */               \
    CLASS(NamedObject, NamedObject, nullptr, nullptr, nullptr)                            \
    DATA(SkinnedMeshRenderer, Renderer, false)          /* init, cleanup */               \
    DATA(LightmapSettings, LevelGameManager, false)                                       \
    DATA(AudioBehaviour, Behaviour, true)                                                 \
    DATA(NavMeshSettings, LevelGameManager, false)      /* init, cleanup */               \
    DATA(ParticleSystemRenderer, Renderer, false)                                         \
    DATA(Motion, NamedObject, true)                     /* legacy animation */            \
    DATA(PreloadData, NamedObject, false)             /* misc */                          \
    DATA(Cubemap, Texture2D, false)                                                       \
    DATA(LODGroup, Component, false)                    /* init, cleanup */               \
    DATA(PhysicsManager, GlobalGameManager, false)      /* init, cleanup */               \
    DATA(RenderTexture, Texture, false)                                                   \
    DATA(ParticleSystem, Component, false)              /* init, cleanup */               \
    DATA(TimeManager, GlobalGameManager, false)       /* input */                         \
    DATA(AudioManager, GlobalGameManager, false)        /* init, cleanup */               \
    DATA(InputManager, GlobalGameManager, false)      /* input: init, cleanup */                            \
    DATA(GraphicsSettings, GlobalGameManager, false)    /* init, cleanup */               \
    DATA(QualitySettings, GlobalGameManager, false)   /* misc */                          \
    DATA(AnimationManager, GlobalGameManager, false)    /* legacy animation */            \
    CLASS(TagManager, TagManager, nullptr, nullptr, nullptr)                              \
    DATA(ScriptMapper, GlobalGameManager, false)        /* shaders */                     \
    DATA(DelayedCallManager, GlobalGameManager, false)  /* scripting bridge */            \
    DATA(MonoManager, GlobalGameManager, false)         /* scripting bridge */            \
    DATA(NavMeshLayers, GlobalGameManager, false)                                         \
    DATA(PlayerSettings, GlobalGameManager, false)    /* misc: init, post-init, cleanup */                                                      \
    DATA(BuildSettings, GlobalGameManager, false)     /* misc */                          \
    DATA(ResourceManager, GlobalGameManager, false)   /* misc */                          \
    DATA(MasterServerInterface, GlobalGameManager, false)                                 \
    DATA(Animator, Behaviour, false)                    /* init, cleanup */               \
    DATA(AssetBundle, NamedObject, false)                                                 \
    DATA(CapsuleCollider, Collider, false)                                                \
    DATA(CharacterController, Collider, false)          /* init, cleanup */               \
    DATA(GUIText, GUIElement, false)                                                      \
    DATA(GUITexture, GUIElement, false)                 /* init, cleanup */               \
    DATA(NavMesh, NamedObject, false)                                                     \
    DATA(NavMeshAgent, Behaviour, false)                /* init, cleanup */               \
    DATA(NetworkView, Behaviour, false)                 /* init, cleanup */               \
    DATA(SphereCollider, Collider, false)                                                 \
    DATA(ParticleEmitter, Component, true)                                                \
    DATA(NetworkManager, GlobalGameManager, false)      /* init, cleanup */               \
    DATA(TerrainData, NamedObject, false)               /* terrain: init, cleanup */      \
    DATA(TerrainCollider, Collider, false)              /* init, cleanup */               \
    DATA(Avatar, NamedObject, false)                    /* state-machine animation */     \
    DATA(AnimatorController, NamedObject, false)        /* state-machine animation: init */

// Bases without a wrapper of their own.
#define VIREO_ENGINE_CLASS_BASES(CLASS, DATA)                                            \
    CLASS(Object, Object, nullptr, nullptr, nullptr)                                      \
    CLASS(GlobalGameManager, GlobalGameManager, nullptr, nullptr, nullptr)                \
    DATA(GUIElement, Behaviour, true)

namespace
{
    void RegisterClassFromList(int classID);

    template<int ClassID>
    void RegisterListedClass()
    {
        RegisterClassFromList(ClassID);
    }

#define VIREO_ROW_CLASS_WRAPPER(Name, Type, init, postInit, cleanup)                     \
    {ClassID_##Name, #Name, -2, Type::kIsAbstract, true, &Type::RegisterClass, init, postInit, cleanup},
#define VIREO_ROW_DATA_WRAPPER(Name, BaseName, abstract)                                 \
    {ClassID_##Name, #Name, ClassID_##BaseName, abstract, true, &RegisterListedClass<ClassID_##Name>, nullptr, nullptr, nullptr},
#define VIREO_ROW_CLASS_BASE(Name, Type, init, postInit, cleanup)                        \
    {ClassID_##Name, #Name, -2, Type::kIsAbstract, false, &Type::RegisterClass, init, postInit, cleanup},
#define VIREO_ROW_DATA_BASE(Name, BaseName, abstract)                                    \
    {ClassID_##Name, #Name, ClassID_##BaseName, abstract, false, &RegisterListedClass<ClassID_##Name>, nullptr, nullptr, nullptr},

    // The base of a CLASS row is its type's Super, filled in on first use (-2 until then).
    EngineClassInfo gEngineClasses[] = {
        VIREO_ENGINE_CLASS_WRAPPERS(VIREO_ROW_CLASS_WRAPPER, VIREO_ROW_DATA_WRAPPER)
        VIREO_ENGINE_CLASS_BASES(VIREO_ROW_CLASS_BASE, VIREO_ROW_DATA_BASE)
    };
    static_assert(sizeof(gEngineClasses) / sizeof(gEngineClasses[0]) == kEngineClassCount, "83 classes");

    template<class T> struct SuperClassID { static int Get() { return T::Super::GetClassIDStatic(); } };
    template<> struct SuperClassID<Object> { static int Get() { return -1; } };

    void FillClassBases()
    {
#define VIREO_FILL_CLASS(Name, Type, init, postInit, cleanup)                            \
        for (EngineClassInfo& row : gEngineClasses)                                       \
            if (row.classID == ClassID_##Name)                                            \
                row.baseClassID = SuperClassID<Type>::Get();
#define VIREO_FILL_DATA(Name, BaseName, abstract)
        VIREO_ENGINE_CLASS_WRAPPERS(VIREO_FILL_CLASS, VIREO_FILL_DATA)
        VIREO_ENGINE_CLASS_BASES(VIREO_FILL_CLASS, VIREO_FILL_DATA)
    }

    const EngineClassInfo* FindRow(int classID)
    {
        for (const EngineClassInfo& row : gEngineClasses)
            if (row.classID == classID)
                return &row;
        return nullptr;
    }

    // As a class's own register function: a missing base is registered first, so the new
    // record always finds its base.
    void RegisterClassFromList(int classID)
    {
        const EngineClassInfo* row = FindRow(classID);
        if (row == nullptr)
            return;
        if (row->baseClassID >= 0 && Object::GetClassRecord(row->baseClassID) == nullptr)
        {
            const EngineClassInfo* base = FindRow(row->baseClassID);
            if (base != nullptr)
                base->registerClass();
        }
        Object::RegisterClass(row->classID, row->baseClassID, row->name, 0, nullptr, row->isAbstract);
    }
}

const EngineClassInfo* GetEngineClassList()
{
    static bool filled = false;
    if (!filled)
    {
        FillClassBases();
        filled = true;
    }
    return gEngineClasses;
}

bool SetEngineClassCallbacks(int classID, ClassCallback* registerClass, ClassCallback* initialize,
                             ClassCallback* postInitialize, ClassCallback* cleanup)
{
    GetEngineClassList();
    for (EngineClassInfo& row : gEngineClasses)
    {
        if (row.classID != classID)
            continue;
        if (registerClass != nullptr)
            row.registerClass = registerClass;
        row.initialize = initialize;
        row.postInitialize = postInitialize;
        row.cleanup = cleanup;
        return true;
    }
    return false;
}

void RegisterEngineClassList()
{
    const EngineClassInfo* list = GetEngineClassList();
    for (int i = 0; i < kEngineClassWrapperCount; ++i)
        RegisterClassCallbacks(list[i].classID, list[i].registerClass, list[i].initialize,
                               list[i].postInitialize, list[i].cleanup);
}
