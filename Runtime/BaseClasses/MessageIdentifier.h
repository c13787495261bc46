#pragma once

#include <cstdint>

// Engine messages: named notifications delivered to the components of a game object. Each
// message is one static record; the message table (MessageHandler.h) numbers them at start-up.

// Pseudo class IDs of message parameters that are no objects.
enum
{
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterControllerHit = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007
};

// Option bits of an engine message.
enum
{
    kSendToScripts = 1,             // script components receive it through their generic handler
    kExcludeFromMessageTable = 2,   // no message ID; never delivered through the table
    kDontSendToDisabled = 4         // disabled script components do not receive it
};

class EngineMessage
{
public:
    // Defines a message and appends it to the global list.
    EngineMessage(const char* name, int options, int parameterClassID, const char* scriptParameterTypeName = nullptr);
    // Unlinks the record, so that a short-lived definition leaves no dangling entry.
    ~EngineMessage();

    // A copy is a plain record (the message table keeps one per message), never linked.
    EngineMessage(const EngineMessage& other)
        : name(other.name), scriptParameterTypeName(other.scriptParameterTypeName), messageID(other.messageID),
          parameterClassID(other.parameterClassID), options(other.options), next(nullptr), m_Linked(false) {}
    EngineMessage& operator=(const EngineMessage&) = delete;

    // First record in definition order; walk on with next.
    static EngineMessage* GetList();

    const char* name;
    const char* scriptParameterTypeName;
    int messageID;          // -1 until the message table is built
    int parameterClassID;   // 0 none, a class ID, or one of the pseudo class IDs
    int options;
    EngineMessage* next;

    // The built-in records use this form: constant-initialised and linked by
    // RegisterEngineMessages, so they are valid whatever the order of static initialisation.
    struct StaticDefinition {};
    constexpr EngineMessage(StaticDefinition, const char* name_, int options_, int parameterClassID_, const char* scriptParameterTypeName_ = nullptr)
        : name(name_), scriptParameterTypeName(scriptParameterTypeName_), messageID(-1),
          parameterClassID(parameterClassID_), options(options_), next(nullptr), m_Linked(false) {}

private:
    friend void RegisterEngineMessages();
    friend void CleanupEngineMessages();
    void Link();
    void Unlink();

    bool m_Linked;
};

// Links the 51 built-in messages, in definition order, into the global list (those not yet
// linked). A static initializer runs it once; after CleanupEngineMessages it may run again.
void RegisterEngineMessages();
// Unlinks every record from the global list at player clean-up.
void CleanupEngineMessages();

extern EngineMessage kOnTriggerEnter;
extern EngineMessage kOnTriggerExit;
extern EngineMessage kOnTriggerStay;
extern EngineMessage kOnCollisionEnter;
extern EngineMessage kOnCollisionExit;
extern EngineMessage kOnCollisionStay;
extern EngineMessage kOnCollision2DEnter;
extern EngineMessage kOnCollision2DExit;
extern EngineMessage kOnCollision2DStay;
extern EngineMessage kOnJointBreak;
extern EngineMessage kOnTransformChanged;
extern EngineMessage kOnParticleCollision;
extern EngineMessage kOnDidModifyMeshValidity;
extern EngineMessage kOnDidModifyMeshDelete;
extern EngineMessage kOnDidModifyMeshBounds;
extern EngineMessage kOnDidModifyMesh;
extern EngineMessage kOnDidModifyMeshBlendShapeCount;
extern EngineMessage kOnLayersChanged;
extern EngineMessage kOnDestroyedComponent;
extern EngineMessage kOnDidAddComponent;
extern EngineMessage kOnBecameVisible;
extern EngineMessage kOnBecameInvisible;
extern EngineMessage kOnWillRenderObject;
extern EngineMessage kOnPreCull;
extern EngineMessage kOnPostRender;
extern EngineMessage kOnPreRender;
extern EngineMessage kOnControllerColliderHit;
extern EngineMessage kOnAnimatorMove;
extern EngineMessage kOnAnimatorMoveBuiltin;
extern EngineMessage kOnAnimatorIK;
extern EngineMessage kForceRecreateCollider;
extern EngineMessage kShiftLightmapIndex;
extern EngineMessage kOnServerInitialized;
extern EngineMessage kOnPlayerConnected;
extern EngineMessage kOnConnectedToServer;
extern EngineMessage kOnPlayerDisconnected;
extern EngineMessage kOnDisconnectedFromServer;
extern EngineMessage kOnFailedToConnect;
extern EngineMessage kOnFailedToConnectToMasterServer;
extern EngineMessage kOnDisconnectedFromMasterServer;
extern EngineMessage kOnMasterServerEvent;
extern EngineMessage kOnLevelWasLoaded;
extern EngineMessage kOnApplicationPause;
extern EngineMessage kOnApplicationFocus;
extern EngineMessage kOnApplicationQuit;
extern EngineMessage kOnTerrainChanged;
extern EngineMessage kSetLightmapIndex;
extern EngineMessage kOnDidModifyAnimatorController;
extern EngineMessage kOnDidModifyMotion;
extern EngineMessage kOnDidVelocityChange;
extern EngineMessage kOnDidModifyAvatar;
