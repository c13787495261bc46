#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct ScriptingMethod;
class ScriptingClassTable;
class ScriptingMethodTable;
class MonoManager;

// The engine's fixed dependencies on managed code, resolved by name once per load of the
// script assemblies and read by slot afterwards. Classes are in "VireoEngine" unless a
// comment says otherwise. A slot whose lookup failed stays null.
struct CoreScriptingClasses
{
    ScriptingClass* monoBehaviour;
    ScriptingClass* component;
    ScriptingClass* scriptableObject;
    ScriptingClass* vector2;
    ScriptingClass* vector3;
    ScriptingClass* vector4;
    ScriptingClass* rect;
    ScriptingClass* rectOffset;
    ScriptingClass* quaternion;
    ScriptingClass* matrix4x4;
    ScriptingClass* bounds;
    ScriptingClass* resolution;
    ScriptingClass* particle;
    ScriptingClass* color;
    ScriptingClass* color32;
    ScriptingClass* raycastHit;
    ScriptingClass* raycastHit2D;
    ScriptingClass* animationState;
    ScriptingClass* collider;
    ScriptingClass* camera;
    ScriptingClass* renderTexture;
    ScriptingClass* layerMask;
    ScriptingClass* serializeField;
    ScriptingClass* enumClass;              // System.Enum
    ScriptingClass* iEnumerator;            // System.Collections
    ScriptingClass* systemObject;           // System
    ScriptingClass* systemUInt16;
    ScriptingClass* systemUInt32;
    ScriptingClass* systemInt16;
    ScriptingClass* multicastDelegate;
    ScriptingClass* systemByte;
    ScriptingClass* systemInt32;
    ScriptingClass* systemString;
    ScriptingClass* systemSingle;
    ScriptingClass* systemDouble;
    ScriptingClass* waitForSeconds;
    ScriptingClass* waitForFixedUpdate;
    ScriptingClass* waitForEndOfFrame;
    ScriptingClass* characterInfo;
    ScriptingMethod* fontInvokeFontTextureRebuildCallback;
    ScriptingClass* assetBundleCreateRequest;
    ScriptingClass* www;
    ScriptingClass* mesh;
    ScriptingClass* coroutine;
    ScriptingClass* collision;
    ScriptingClass* contactPoint;
    ScriptingClass* controllerColliderHit;
    ScriptingClass* collision2D;
    ScriptingClass* event;
    ScriptingClass* engineObject;           // VireoEngine.Object
    ScriptingClass* hideInInspector;
    ScriptingClass* serializePrivateVariables;
    ScriptingClass* rpc;
    ScriptingClass* hostData;
    ScriptingClass* bitStream;
    ScriptingClass* networkPlayer;
    ScriptingClass* networkViewID;
    ScriptingClass* networkMessageInfo;
    ScriptingClass* guiStyle;
    ScriptingClass* animationCurve;
    ScriptingClass* keyframe;
    ScriptingClass* boneWeight;
    ScriptingMethod* invokeMember;          // SetupCoroutine
    ScriptingMethod* invokeStatic;
    ScriptingMethod* getRequiredComponents; // AttributeHelperEngine
    ScriptingMethod* checkIsEditorScript;
    ScriptingMethod* extractStackTrace;     // StackTraceUtility
    ScriptingMethod* extractStringFromExceptionInternal;
    ScriptingMethod* postprocessStacktrace;
    ScriptingMethod* iEnumeratorMoveNext;   // System.Collections.IEnumerator
    ScriptingMethod* callLogCallback;       // Application
    ScriptingMethod* iEnumeratorCurrent;    // System.Collections.IEnumerator.get_Current
    ScriptingMethod* iDisposableDispose;    // System.IDisposable
    ScriptingMethod* beginGUI;              // GUIUtility
    ScriptingMethod* endGUI;
    ScriptingMethod* endGUIFromException;
    ScriptingMethod* callGUIWindowDelegate; // GUI
    ScriptingMethod* cullAllTerrains;       // Terrain
    ScriptingMethod* cullAllTerrainsShadowCaster;
    ScriptingClass* detailPrototype;
    ScriptingClass* treePrototype;
    ScriptingClass* treeInstance;
    ScriptingClass* splatPrototype;
    ScriptingClass* animationEvent;
    ScriptingClass* assetBundleRequest;
    ScriptingClass* asyncOperation;
    ScriptingClass* cacheIndex;
    ScriptingClass* cachedFile;
    ScriptingClass* event2;                 // Event again
    ScriptingClass* imageEffectOpaque;
    ScriptingClass* imageEffectTransformsToLDR;
    ScriptingMethod* makeMasterEventCurrent; // Event.Internal_MakeMasterEventCurrent
    ScriptingMethod* doSendMouseEvents;      // SendMouseEvents
    ScriptingMethod* setProjectFolder;       // StackTraceUtility
    ScriptingClass* gradient;
    ScriptingClass* gradientColorKey;
    ScriptingClass* gradientAlphaKey;
    ScriptingClass* proceduralPropertyDescription;
    ScriptingClass* animatorStateInfo;
    ScriptingClass* animatorTransitionInfo;
    ScriptingClass* animationInfo;
    ScriptingClass* floatArray;             // System.Single[]
    ScriptingClass* skeletonBone;
    ScriptingClass* humanBone;
    ScriptingClass* gameCenterPlatform;     // VireoEngine.SocialPlatforms.GameCenter, any assembly
    ScriptingClass* gcScoreData;
    ScriptingClass* gcAchievementData;
    ScriptingClass* gcAchievementDescriptionData;
    ScriptingClass* gcUserProfileData;
    ScriptingClass* webCamDevice;
};

// Every slot null.
void ClearCoreScriptingClasses(CoreScriptingClasses& table);

// Clears the table, then resolves every slot in order. Required entries that are missing are
// reported ("Unable to find type VireoEngine.%s", "Unable to find method %s in %s", or the
// manager's message for attribute classes); optional ones stay null silently. Nothing stops.
void FillCoreScriptingClasses(CoreScriptingClasses& table, ScriptingClassTable& classTable,
                              ScriptingMethodTable& methodTable, MonoManager& manager);

// Lookups in the style of the fill, reporting a failure.
ScriptingClass* FindCoreScriptingClass(ScriptingClassTable& classTable, const char* name);
ScriptingMethod* FindCoreScriptingMethod(ScriptingMethodTable& methodTable, const char* nameSpace,
                                         const char* className, const char* methodName);
