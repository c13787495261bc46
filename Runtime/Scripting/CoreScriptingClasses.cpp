/*
 * Looks up by name the managed classes and methods that native code needs and stores the results
 * in one flat table. FillCoreScriptingClasses empties the table and then assigns the slots one
 * after another through short lambdas, which differ in where they search and in whether a miss is
 * logged. Classes mostly come from the class table and methods from the method table, while
 * attribute classes and the Game Center types are asked of the MonoManager directly. A miss never
 * ends the fill, so code that reads a slot has to reckon with null.
 */
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstring>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingMethodTable.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // This is a namespace, not an assembly name: it is the first key of the lookups and the part
    // before the dot in the error, as in "Unable to find type VireoEngine.Camera".
    const char kEngine[] = "VireoEngine";
}

void ClearCoreScriptingClasses(CoreScriptingClasses& table)
{
    // Zeroing the bytes works because the struct holds nothing but raw pointers; a member with a
    // constructor, such as a std::string, would be corrupted here. The parameter is a reference,
    // so sizeof gives the size of the whole struct and not of a pointer.
    std::memset(&table, 0, sizeof(table));
}

// Searches the engine namespace only, so a class in a nested namespace or in System needs one of
// the other lookups. The null of a failed search is returned after the error is logged.
ScriptingClass* FindCoreScriptingClass(ScriptingClassTable& classTable, const char* name)
{
    ScriptingClass* klass = classTable.FindClass(kEngine, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type %s.%s", kEngine, name));
    return klass;
}

// The message leaves out the namespace: a missing System.Collections.IEnumerator.MoveNext reads
// "Unable to find method MoveNext in IEnumerator".
ScriptingMethod* FindCoreScriptingMethod(ScriptingMethodTable& methodTable, const char* nameSpace,
                                         const char* className, const char* methodName)
{
    ScriptingMethod* method = FindScriptingMethod(methodTable, nameSpace, className, methodName, kScriptingMethodAny);
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in %s", methodName, className));
    return method;
}

// Apart from floatArray, which needs systemSingle, no slot depends on another, so one failure does
// not spread. Handles from an earlier fill are overwritten and not released here.
void FillCoreScriptingClasses(CoreScriptingClasses& t, ScriptingClassTable& classes, ScriptingMethodTable& methods,
                              MonoManager& manager)
{
    // A slot that is added to the struct but not yet assigned below then reads null instead of
    // leftover memory.
    ClearCoreScriptingClasses(t);

    // One letter per lookup mode: R engine class, O optional class, A engine attribute class,
    // G optional class of any loaded assembly, M method, N optional method.
    auto R = [&](const char* name) { return FindCoreScriptingClass(classes, name); };
    // Uses the same class table as R but takes the namespace and logs nothing, so a null slot is
    // the only sign of a miss.
    auto O = [&](const char* nameSpace, const char* name) { return classes.FindClass(nameSpace, name); };
    // Asks the manager itself, so the result does not pass through the class table.
    auto A = [&](const char* name) { return manager.FindBuiltinClass(name, false); };
    auto G = [&](const char* nameSpace, const char* name) { return manager.FindClass(nameSpace, name); };
    auto M = [&](const char* nameSpace, const char* className, const char* methodName)
    { return FindCoreScriptingMethod(methods, nameSpace, className, methodName); };
    // Calls the search directly and so skips the error that FindCoreScriptingMethod would log.
    auto N = [&](const char* nameSpace, const char* className, const char* methodName)
    { return FindScriptingMethod(methods, nameSpace, className, methodName, kScriptingMethodAny); };

    t.monoBehaviour = R("MonoBehaviour");
    t.component = R("Component");
    t.scriptableObject = R("ScriptableObject");
    t.vector2 = R("Vector2");
    t.vector3 = R("Vector3");
    t.vector4 = R("Vector4");
    t.rect = R("Rect");
    t.rectOffset = R("RectOffset");
    t.quaternion = R("Quaternion");
    t.matrix4x4 = R("Matrix4x4");
    t.bounds = R("Bounds");
    t.resolution = R("Resolution");
    t.particle = R("Particle");
    t.color = R("Color");
    t.color32 = R("Color32");
    // A missing RaycastHit goes unnoticed here, whereas a missing Camera below is logged; in both
    // cases the slot is null and the fill continues.
    t.raycastHit = O(kEngine, "RaycastHit");
    t.raycastHit2D = O(kEngine, "RaycastHit2D");
    t.animationState = O(kEngine, "AnimationState");
    t.collider = O(kEngine, "Collider");
    t.camera = R("Camera");
    t.renderTexture = R("RenderTexture");
    t.layerMask = R("LayerMask");
    t.serializeField = R("SerializeField");
    // The runtime hands out its enum class directly, so there is no name to look up, and the
    // handle is a plain conversion that bypasses the class table.
    t.enumClass = ToScripting(mono_get_enum_class());
    t.iEnumerator = O("System.Collections", "IEnumerator");
    t.systemObject = O("System", "Object");
    t.systemUInt16 = O("System", "UInt16");
    t.systemUInt32 = O("System", "UInt32");
    t.systemInt16 = O("System", "Int16");
    t.multicastDelegate = O("System", "MulticastDelegate");
    t.systemByte = O("System", "Byte");
    t.systemInt32 = O("System", "Int32");
    t.systemString = O("System", "String");
    t.systemSingle = O("System", "Single");
    t.systemDouble = O("System", "Double");
    t.waitForSeconds = R("WaitForSeconds");
    t.waitForFixedUpdate = R("WaitForFixedUpdate");
    t.waitForEndOfFrame = R("WaitForEndOfFrame");
    t.characterInfo = R("CharacterInfo");
    t.fontInvokeFontTextureRebuildCallback = M(kEngine, "Font", "InvokeFontTextureRebuildCallback_Internal");
    t.assetBundleCreateRequest = R("AssetBundleCreateRequest");
    t.www = O(kEngine, "WWW");
    t.mesh = O(kEngine, "Mesh");
    t.coroutine = R("Coroutine");
    t.collision = O(kEngine, "Collision");
    t.contactPoint = O(kEngine, "ContactPoint");
    t.controllerColliderHit = O(kEngine, "ControllerColliderHit");
    t.collision2D = O(kEngine, "Collision2D");
    t.event = R("Event");
    t.engineObject = R("Object");
    t.hideInInspector = A("HideInInspector");
    t.serializePrivateVariables = A("SerializePrivateVariables");
    t.rpc = O(kEngine, "RPC");
    t.hostData = O(kEngine, "HostData");
    t.bitStream = O(kEngine, "BitStream");
    t.networkPlayer = O(kEngine, "NetworkPlayer");
    t.networkViewID = O(kEngine, "NetworkViewID");
    t.networkMessageInfo = O(kEngine, "NetworkMessageInfo");
    t.guiStyle = R("GUIStyle");
    t.animationCurve = R("AnimationCurve");
    t.keyframe = R("Keyframe");
    t.boneWeight = R("BoneWeight");
    // Class and method names are matched as text. Renaming a managed method without changing its
    // string here still compiles; the slot turns null and the log line is the only notice.
    t.invokeMember = M(kEngine, "SetupCoroutine", "InvokeMember");
    t.invokeStatic = M(kEngine, "SetupCoroutine", "InvokeStatic");
    t.getRequiredComponents = M(kEngine, "AttributeHelperEngine", "GetRequiredComponents");
    t.checkIsEditorScript = M(kEngine, "AttributeHelperEngine", "CheckIsEditorScript");
    t.extractStackTrace = M(kEngine, "StackTraceUtility", "ExtractStackTrace");
    t.extractStringFromExceptionInternal = M(kEngine, "StackTraceUtility", "ExtractStringFromExceptionInternal");
    t.postprocessStacktrace = M(kEngine, "StackTraceUtility", "PostprocessStacktrace");
    // This is the method as the interface declares it. To run it on a particular iterator,
    // ScriptingMethodForObject finds the implementation that belongs to that object's class.
    t.iEnumeratorMoveNext = M("System.Collections", "IEnumerator", "MoveNext");
    t.callLogCallback = M(kEngine, "Application", "CallLogCallback");
    // Unlike MoveNext, this getter and Dispose are looked up without an error, so test both slots
    // before use.
    t.iEnumeratorCurrent = N("System.Collections", "IEnumerator", "get_Current");
    t.iDisposableDispose = N("System", "IDisposable", "Dispose");
    t.beginGUI = M(kEngine, "GUIUtility", "BeginGUI");
    t.endGUI = M(kEngine, "GUIUtility", "EndGUI");
    t.endGUIFromException = M(kEngine, "GUIUtility", "EndGUIFromException");
    t.callGUIWindowDelegate = M(kEngine, "GUI", "CallWindowDelegate");
    t.cullAllTerrains = N(kEngine, "Terrain", "CullAllTerrains");
    t.cullAllTerrainsShadowCaster = N(kEngine, "Terrain", "CullAllTerrainsShadowCaster");
    t.detailPrototype = O(kEngine, "DetailPrototype");
    t.treePrototype = O(kEngine, "TreePrototype");
    t.treeInstance = O(kEngine, "TreeInstance");
    t.splatPrototype = O(kEngine, "SplatPrototype");
    t.animationEvent = R("AnimationEvent");
    t.assetBundleRequest = R("AssetBundleRequest");
    t.asyncOperation = R("AsyncOperation");
    t.cacheIndex = R("CacheIndex");
    t.cachedFile = O(kEngine, "CachedFile");
    // Repeats the lookup already made for the event slot, so a missing Event class is logged
    // twice.
    t.event2 = R("Event");
    t.imageEffectOpaque = O(kEngine, "ImageEffectOpaque");
    t.imageEffectTransformsToLDR = O(kEngine, "ImageEffectTransformsToLDR");
    t.makeMasterEventCurrent = M(kEngine, "Event", "Internal_MakeMasterEventCurrent");
    t.doSendMouseEvents = M(kEngine, "SendMouseEvents", "DoSendMouseEvents");
    t.setProjectFolder = M(kEngine, "StackTraceUtility", "SetProjectFolder");
    t.gradient = R("Gradient");
    t.gradientColorKey = R("GradientColorKey");
    t.gradientAlphaKey = R("GradientAlphaKey");
    t.proceduralPropertyDescription = O(kEngine, "ProceduralPropertyDescription");
    t.animatorStateInfo = R("AnimatorStateInfo");
    t.animatorTransitionInfo = R("AnimatorTransitionInfo");
    t.animationInfo = R("AnimationInfo");
    // Builds the one-dimensional array class (rank 1) from the element class, so systemSingle must
    // be filled earlier in this function. If that optional lookup failed, the array slot stays
    // null as well.
    t.floatArray = t.systemSingle != nullptr ? ToScripting(mono_array_class_get(ToMono(t.systemSingle), 1)) : nullptr;
    t.skeletonBone = R("SkeletonBone");
    t.humanBone = R("HumanBone");
    const char kGameCenter[] = "VireoEngine.SocialPlatforms.GameCenter";
    // The five lookups are independent, so finding GameCenterPlatform does not prove that the Gc
    // data classes were found too.
    t.gameCenterPlatform = G(kGameCenter, "GameCenterPlatform");
    t.gcScoreData = G(kGameCenter, "GcScoreData");
    t.gcAchievementData = G(kGameCenter, "GcAchievementData");
    t.gcAchievementDescriptionData = G(kGameCenter, "GcAchievementDescriptionData");
    t.gcUserProfileData = G(kGameCenter, "GcUserProfileData");
    t.webCamDevice = O(kEngine, "WebCamDevice");
}
