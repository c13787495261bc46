#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ClassIDs.h"

namespace
{
    // The records are their own list nodes: definitions happen during static initialisation,
    // before the memory manager can serve an allocation.
    EngineMessage* gFirst = nullptr;
    EngineMessage* gLast = nullptr;
}

EngineMessage::EngineMessage(const char* name_, int options_, int parameterClassID_, const char* scriptParameterTypeName_)
    : name(name_), scriptParameterTypeName(scriptParameterTypeName_), messageID(-1),
      parameterClassID(parameterClassID_), options(options_), next(nullptr), m_Linked(false)
{
    Link();
}

EngineMessage::~EngineMessage()
{
    Unlink();
}

EngineMessage* EngineMessage::GetList()
{
    return gFirst;
}

void EngineMessage::Link()
{
    if (m_Linked)
        return;
    next = nullptr;
    if (gLast != nullptr)
        gLast->next = this;
    else
        gFirst = this;
    gLast = this;
    m_Linked = true;
}

void EngineMessage::Unlink()
{
    if (!m_Linked)
        return;
    EngineMessage* previous = nullptr;
    for (EngineMessage* m = gFirst; m != nullptr; previous = m, m = m->next)
    {
        if (m != this)
            continue;
        if (previous != nullptr)
            previous->next = next;
        else
            gFirst = next;
        if (gLast == this)
            gLast = previous;
        break;
    }
    next = nullptr;
    m_Linked = false;
}

#define DEFINE_MESSAGE(identifier, ...) EngineMessage identifier(EngineMessage::StaticDefinition(), __VA_ARGS__)

DEFINE_MESSAGE(kOnTriggerEnter, "OnTriggerEnter", kSendToScripts, ClassID_Collider);
DEFINE_MESSAGE(kOnTriggerExit, "OnTriggerExit", kSendToScripts, ClassID_Collider);
DEFINE_MESSAGE(kOnTriggerStay, "OnTriggerStay", kSendToScripts, ClassID_Collider);
DEFINE_MESSAGE(kOnCollisionEnter, "OnCollisionEnter", kSendToScripts, kMessageParameterCollision);
DEFINE_MESSAGE(kOnCollisionExit, "OnCollisionExit", kSendToScripts, kMessageParameterCollision);
DEFINE_MESSAGE(kOnCollisionStay, "OnCollisionStay", kSendToScripts, kMessageParameterCollision);
DEFINE_MESSAGE(kOnCollision2DEnter, "OnCollision2DEnter", kSendToScripts, kMessageParameterCollision2D);
DEFINE_MESSAGE(kOnCollision2DExit, "OnCollision2DExit", kSendToScripts, kMessageParameterCollision2D);
DEFINE_MESSAGE(kOnCollision2DStay, "OnCollision2DStay", kSendToScripts, kMessageParameterCollision2D);
DEFINE_MESSAGE(kOnJointBreak, "OnJointBreak", kSendToScripts, kMessageParameterFloat);
DEFINE_MESSAGE(kOnTransformChanged, "OnTransformChanged", 0, kMessageParameterInt);
DEFINE_MESSAGE(kOnParticleCollision, "OnParticleCollision", kSendToScripts, ClassID_GameObject);
DEFINE_MESSAGE(kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, 0);
DEFINE_MESSAGE(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, 0);
DEFINE_MESSAGE(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, 0);
DEFINE_MESSAGE(kOnDidModifyMesh, "OnDidModifyMesh", 0, 0);
DEFINE_MESSAGE(kOnDidModifyMeshBlendShapeCount, "OnDidModifyMeshBlendShapeCount", 0, 0);
DEFINE_MESSAGE(kOnLayersChanged, "OnLayersChanged", 0, 0);
DEFINE_MESSAGE(kOnDestroyedComponent, "OnDestroyedComponent", kExcludeFromMessageTable, 0);
DEFINE_MESSAGE(kOnDidAddComponent, "OnDidAddComponent", 0, ClassID_Component);
DEFINE_MESSAGE(kOnBecameVisible, "OnBecameVisible", kSendToScripts, 0);
DEFINE_MESSAGE(kOnBecameInvisible, "OnBecameInvisible", kSendToScripts, 0);
DEFINE_MESSAGE(kOnWillRenderObject, "OnWillRenderObject", kSendToScripts | kDontSendToDisabled, 0);
DEFINE_MESSAGE(kOnPreCull, "OnPreCull", kSendToScripts | kDontSendToDisabled, 0);
DEFINE_MESSAGE(kOnPostRender, "OnPostRender", kSendToScripts | kDontSendToDisabled, 0);
DEFINE_MESSAGE(kOnPreRender, "OnPreRender", kSendToScripts | kDontSendToDisabled, 0);
DEFINE_MESSAGE(kOnControllerColliderHit, "OnControllerColliderHit", kSendToScripts, kMessageParameterControllerHit);
DEFINE_MESSAGE(kOnAnimatorMove, "OnAnimatorMove", kSendToScripts | kDontSendToDisabled, 0);
DEFINE_MESSAGE(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, kMessageParameterAnimatorMove);
DEFINE_MESSAGE(kOnAnimatorIK, "OnAnimatorIK", kSendToScripts | kDontSendToDisabled, kMessageParameterInt);
DEFINE_MESSAGE(kForceRecreateCollider, "ForceRecreateCollider", 0, 0);
DEFINE_MESSAGE(kShiftLightmapIndex, "ShiftLightmapIndex", kSendToScripts, kMessageParameterInt);
DEFINE_MESSAGE(kOnServerInitialized, "OnServerInitialized", kSendToScripts, kMessageParameterInt, "NetworkPlayer");
DEFINE_MESSAGE(kOnPlayerConnected, "OnPlayerConnected", kSendToScripts, kMessageParameterInt, "NetworkPlayer");
DEFINE_MESSAGE(kOnConnectedToServer, "OnConnectedToServer", kSendToScripts, 0);
DEFINE_MESSAGE(kOnPlayerDisconnected, "OnPlayerDisconnected", kSendToScripts, kMessageParameterInt, "NetworkPlayer");
DEFINE_MESSAGE(kOnDisconnectedFromServer, "OnDisconnectedFromServer", kSendToScripts, kMessageParameterInt, "NetworkDisconnection");
DEFINE_MESSAGE(kOnFailedToConnect, "OnFailedToConnect", kSendToScripts, kMessageParameterInt, "NetworkConnectionError");
DEFINE_MESSAGE(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", kSendToScripts, kMessageParameterInt, "NetworkConnectionError");
DEFINE_MESSAGE(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", kSendToScripts, kMessageParameterInt, "NetworkDisconnection");
DEFINE_MESSAGE(kOnMasterServerEvent, "OnMasterServerEvent", kSendToScripts, kMessageParameterInt, "MasterServerEvent");
DEFINE_MESSAGE(kOnLevelWasLoaded, "OnLevelWasLoaded", kSendToScripts, kMessageParameterInt);
DEFINE_MESSAGE(kOnApplicationPause, "OnApplicationPause", kSendToScripts, kMessageParameterBool);
DEFINE_MESSAGE(kOnApplicationFocus, "OnApplicationFocus", kSendToScripts, kMessageParameterBool);
DEFINE_MESSAGE(kOnApplicationQuit, "OnApplicationQuit", kSendToScripts, 0);
DEFINE_MESSAGE(kOnTerrainChanged, "OnTerrainChanged", kSendToScripts, kMessageParameterInt, "TerrainChangedFlags");
DEFINE_MESSAGE(kSetLightmapIndex, "SetLightmapIndex", kSendToScripts, kMessageParameterInt);
DEFINE_MESSAGE(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, 0);
DEFINE_MESSAGE(kOnDidModifyMotion, "OnDidModifyMotion", 0, 0);
DEFINE_MESSAGE(kOnDidVelocityChange, "OnDidVelocityChange", kDontSendToDisabled, kMessageParameterVelocityChange);
DEFINE_MESSAGE(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, 0);

#undef DEFINE_MESSAGE

void RegisterEngineMessages()
{
    EngineMessage* const builtIns[] = {
        &kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay,
        &kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay,
        &kOnCollision2DEnter, &kOnCollision2DExit, &kOnCollision2DStay,
        &kOnJointBreak, &kOnTransformChanged, &kOnParticleCollision,
        &kOnDidModifyMeshValidity, &kOnDidModifyMeshDelete, &kOnDidModifyMeshBounds,
        &kOnDidModifyMesh, &kOnDidModifyMeshBlendShapeCount, &kOnLayersChanged,
        &kOnDestroyedComponent, &kOnDidAddComponent, &kOnBecameVisible, &kOnBecameInvisible,
        &kOnWillRenderObject, &kOnPreCull, &kOnPostRender, &kOnPreRender,
        &kOnControllerColliderHit, &kOnAnimatorMove, &kOnAnimatorMoveBuiltin, &kOnAnimatorIK,
        &kForceRecreateCollider, &kShiftLightmapIndex, &kOnServerInitialized, &kOnPlayerConnected,
        &kOnConnectedToServer, &kOnPlayerDisconnected, &kOnDisconnectedFromServer,
        &kOnFailedToConnect, &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer,
        &kOnMasterServerEvent, &kOnLevelWasLoaded, &kOnApplicationPause, &kOnApplicationFocus,
        &kOnApplicationQuit, &kOnTerrainChanged, &kSetLightmapIndex,
        &kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidVelocityChange,
        &kOnDidModifyAvatar,
    };
    static_assert(sizeof(builtIns) / sizeof(builtIns[0]) == 51, "the engine defines 51 messages");
    for (EngineMessage* message : builtIns)
        message->Link();
}

void CleanupEngineMessages()
{
    while (gFirst != nullptr)
        gFirst->Unlink();
}

namespace
{
    const int sEngineMessagesRegistered = (RegisterEngineMessages(), 0);
}
