// Internal calls of VireoEngine.Application, in the order the managed class declares them.
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ApplicationServices.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/DontDestroyOnLoad.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Threads/ThreadId.h"
#include "PlatformDependent/iOSPlayer/SystemURL.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const ApplicationPlayerServices* gServices = nullptr;

    const ApplicationPlayerServices& Services()
    {
        static const ApplicationPlayerServices kEmpty = {};
        return gServices != nullptr ? *gServices : kEmpty;
    }

    ScriptingString* NewString(const std::string& text)
    {
        return CreateScriptingString(text);
    }

    // The platform's folder, made when missing; empty when it cannot be had.
    std::string EnsuredFolder(const std::string& path)
    {
        if (path.empty())
            return std::string();
        if (!IsDirectoryCreated(path))
            CreateDirectoryRecursive(path);
        return IsDirectoryCreated(path) ? path : std::string();
    }

    // Installed while a script log callback is registered: each report goes to
    // Application.CallLogCallback.
    void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, LogType type)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr || manager->GetCoreScriptingClasses().callLogCallback == nullptr)
            return;
        // A threaded callback runs on the reporting thread, which the runtime must know.
        if (!CurrentThreadIsMainThread() && mono_thread_current() == nullptr)
            mono_thread_attach(mono_get_root_domain());
        ScriptingInvocation call(manager->GetCoreScriptingClasses().callLogCallback);
        call.arguments.AddString(message.c_str());
        call.arguments.AddString(stackTrace.c_str());
        call.arguments.AddInt(int(type));
        call.Call();
    }

    void Application_CUSTOM_Quit()
    {
        if (InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)))
            input->SetShouldQuit(true);
    }

    void Application_CUSTOM_CancelQuit()
    {
        if (InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)))
            input->SetShouldQuit(false);
    }

    ScriptingObject* Application_CUSTOM_LoadLevelAsync(ScriptingString* levelName, int index, ScriptingBool additive,
                                                       ScriptingBool mustCompleteNextFrame)
    {
        const std::string name = ScriptingStringToStdString(levelName);
        std::string levelFile;
        std::string sharedAssets;
        int levelIndex = -1;
        if (Services().resolveLevelFiles == nullptr)
        {
            ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                                     "To add a level to the build settings use the menu File->Build Settings...",
                                     name.c_str(), index));
            return nullptr;
        }
        if (!Services().resolveLevelFiles(name, index, levelFile, sharedAssets, levelIndex))
            return nullptr;
        AsyncOperation* operation = GetPreloadManager().LoadLevelAsync(
            levelFile, sharedAssets, levelIndex,
            additive != 0 ? PreloadLevelOperation::kLoadLevelAdditive : PreloadLevelOperation::kLoadLevel,
            mustCompleteNextFrame != 0);
        return WrapAsyncOperationForScripting(operation);
    }

    int Application_Get_Custom_PropLoadedLevel()
    {
        return Services().loadedLevel != nullptr ? Services().loadedLevel() : -1;
    }

    ScriptingString* Application_Get_Custom_PropLoadedLevelName()
    {
        return NewString(Services().loadedLevelName != nullptr ? Services().loadedLevelName() : std::string());
    }

    ScriptingBool Application_Get_Custom_PropIsLoadingLevel()
    {
        return GetPreloadManager().IsLoadingOrQueued() ? 1 : 0;
    }

    int LevelCount()
    {
        return Services().levelCount != nullptr ? Services().levelCount() : 0;
    }

    int Application_Get_Custom_PropLevelCount() { return LevelCount(); }

    float Application_CUSTOM_GetStreamProgressForLevel(int levelIndex)
    {
        return levelIndex >= 0 && levelIndex < LevelCount() ? 1.0f : 0.0f;
    }

    float Application_CUSTOM_GetStreamProgressForLevelByName(ScriptingString*) { return 1.0f; }

    int Application_Get_Custom_PropStreamedBytes() { return 0; }

    ScriptingBool Application_CUSTOM_CanStreamedLevelBeLoaded(int levelIndex)
    {
        return levelIndex >= 0 && levelIndex < LevelCount() ? 1 : 0;
    }

    ScriptingBool Application_CUSTOM_CanStreamedLevelBeLoadedByName(ScriptingString* levelName)
    {
        const std::string name = ScriptingStringToStdString(levelName);
        BuildSettings* settings = GetBuildSettingsIfLoaded();
        if (settings != nullptr && settings->GetLevelIndexByName(name) != -1)
            return 1;
        return Services().streamedLevelExists != nullptr && Services().streamedLevelExists(name) ? 1 : 0;
    }

    void Application_CUSTOM_DontDestroyOnLoad(ScriptingObject* mono)
    {
        if (Object* object = ScriptingObjectToNative<Object>(mono))
            DontDestroyOnLoad(object);
    }

    ScriptingBool Application_Get_Custom_PropIsPlaying() { return 1; }
    ScriptingBool Application_Get_Custom_PropIsEditor() { return 0; }
    ScriptingBool Application_Get_Custom_PropIsWebPlayer() { return 0; }
    int Application_Get_Custom_PropPlatform() { return 8; }

    ScriptingBool Application_Get_Custom_PropRunInBackground()
    {
        return Services().getRunInBackground != nullptr && Services().getRunInBackground() ? 1 : 0;
    }

    void Application_Set_Custom_PropRunInBackground(ScriptingBool value)
    {
        if (Services().setRunInBackground != nullptr)
            Services().setRunInBackground(value != 0);
    }

    int Application_Get_Custom_PropTargetFrameRate()
    {
        return Services().getTargetFrameRate != nullptr ? Services().getTargetFrameRate() : -1;
    }

    void Application_Set_Custom_PropTargetFrameRate(int value)
    {
        if (Services().setTargetFrameRate != nullptr)
            Services().setTargetFrameRate(value);
    }

    int Application_Get_Custom_PropBackgroundLoadingPriority()
    {
        return GetPreloadManager().GetThreadPriority();
    }

    void Application_Set_Custom_PropBackgroundLoadingPriority(int value)
    {
        GetPreloadManager().SetThreadPriority(value);
    }

    // A name that would leave the documents folder is refused there with an error; the
    // script is not told.
    void Application_CUSTOM_CaptureScreenshot(ScriptingString* filename, int superSize)
    {
        QueueScreenshot(ScriptingStringToStdString(filename), superSize);
    }

    // Mode 0 is meant to crash through a null pointer; that is undefined behaviour the
    // compiler may remove, so the process aborts instead.
    void Application_CUSTOM_CommitSuicide(int mode)
    {
        if (mode == 0)
        {
            std::printf("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
            std::fflush(stdout);
            std::abort();
        }
        else if (mode == 1)
        {
            ErrorString("Intentionally caused fatal error");
            std::abort();
        }
        else if (mode == 2)
            std::abort();
    }

    ScriptingString* Application_Get_Custom_PropDataPath()
    {
        return NewString(GetBaseFolder());
    }

    ScriptingString* Application_Get_Custom_PropStreamingAssetsPath()
    {
        return NewString(AppendPathName(GetBaseFolder(), "Raw"));
    }

    ScriptingString* Application_Get_Custom_PropPersistentDataPath()
    {
        return NewString(EnsuredFolder(GetDocumentsFolder()));
    }

    ScriptingString* Application_Get_Custom_PropTemporaryCachePath()
    {
        return NewString(EnsuredFolder(GetCachesFolder()));
    }

    ScriptingString* Application_Get_Custom_PropSrcValue()
    {
        PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        return NewString(settings != nullptr ? settings->GetSrcValue() : std::string());
    }

    ScriptingString* Application_Get_Custom_PropAbsoluteURL()
    {
        PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        return NewString(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
    }

    ScriptingString* Application_Get_Custom_PropVireoVersion()
    {
        return NewString(kVireoReleaseVersionString);
    }

    int Application_CUSTOM_GetBuildVireoVersion()
    {
        BuildSettings* settings = GetBuildSettingsIfLoaded();
        return settings != nullptr ? int(settings->GetNumericBuildVersion()) : 0;
    }

    int Application_CUSTOM_GetNumericVireoVersion(ScriptingString* version)
    {
        return int(GetNumericVersion(ScriptingStringToStdString(version)));
    }

    ScriptingBool Application_Get_Custom_PropWebSecurityEnabled() { return 0; }
    ScriptingString* Application_Get_Custom_PropWebSecurityHostUrl() { return NewString(std::string()); }

    // The log gets the address without any credentials it carries; the desktop's opener gets
    // it whole.
    void Application_CUSTOM_OpenURL(ScriptingString* url)
    {
        const std::string address = ScriptingStringToStdString(url);
        LogString(FormatString("OpenURL: %s", RedactURLUserInfo(address).c_str()));
        OpenSystemURL(address.c_str());
    }

    int Application_Get_Custom_PropSystemLanguage() { return getSystemLanguage(); }
    int Application_Get_Custom_PropInternetReachability() { return getInternetReachability(); }

    void Application_CUSTOM_Internal_ExternalCall(ScriptingString* script)
    {
        LogString(FormatString("External Call: %s", ScriptingStringToStdString(script).c_str()));
    }

    void Application_CUSTOM_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
    {
        SetScriptLogCallback(defined != 0 ? &ForwardLogToScripts : nullptr, threaded != 0);
    }

    // The managed operation holds the caller's reference in its m_Ptr.
    ScriptingObject* Application_CUSTOM_RequestUserAuthorization(int mode)
    {
        return WrapAsyncOperationForScripting(GetUserAuthorizationManager().RequestUserAuthorization(mode));
    }

    ScriptingBool Application_CUSTOM_HasUserAuthorization(int mode)
    {
        return GetUserAuthorizationManager().HasUserAuthorization(mode) ? 1 : 0;
    }

    void Application_CUSTOM_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool remember)
    {
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
    }

    int Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
    {
        return GetUserAuthorizationManager().GetPendingMask();
    }
}

void SetApplicationPlayerServices(const ApplicationPlayerServices* services)
{
    gServices = services;
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__Quit, Application_CUSTOM_Quit)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CancelQuit, Application_CUSTOM_CancelQuit)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__LoadLevelAsync, Application_CUSTOM_LoadLevelAsync)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_loadedLevel, Application_Get_Custom_PropLoadedLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_loadedLevelName, Application_Get_Custom_PropLoadedLevelName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_isLoadingLevel, Application_Get_Custom_PropIsLoadingLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_levelCount, Application_Get_Custom_PropLevelCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetStreamProgressForLevel, Application_CUSTOM_GetStreamProgressForLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetStreamProgressForLevelByName, Application_CUSTOM_GetStreamProgressForLevelByName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_streamedBytes, Application_Get_Custom_PropStreamedBytes)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CanStreamedLevelBeLoaded, Application_CUSTOM_CanStreamedLevelBeLoaded)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CanStreamedLevelBeLoadedByName, Application_CUSTOM_CanStreamedLevelBeLoadedByName)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__DontDestroyOnLoad, Application_CUSTOM_DontDestroyOnLoad)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_isPlaying, Application_Get_Custom_PropIsPlaying)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_isEditor, Application_Get_Custom_PropIsEditor)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_isWebPlayer, Application_Get_Custom_PropIsWebPlayer)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_platform, Application_Get_Custom_PropPlatform)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_runInBackground, Application_Get_Custom_PropRunInBackground)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__set_runInBackground, Application_Set_Custom_PropRunInBackground)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_targetFrameRate, Application_Get_Custom_PropTargetFrameRate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__set_targetFrameRate, Application_Set_Custom_PropTargetFrameRate)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_backgroundLoadingPriority, Application_Get_Custom_PropBackgroundLoadingPriority)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__set_backgroundLoadingPriority, Application_Set_Custom_PropBackgroundLoadingPriority)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CaptureScreenshot, Application_CUSTOM_CaptureScreenshot)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CommitSuicide, Application_CUSTOM_CommitSuicide)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_dataPath, Application_Get_Custom_PropDataPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_streamingAssetsPath, Application_Get_Custom_PropStreamingAssetsPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_persistentDataPath, Application_Get_Custom_PropPersistentDataPath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_temporaryCachePath, Application_Get_Custom_PropTemporaryCachePath)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_srcValue, Application_Get_Custom_PropSrcValue)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_absoluteURL, Application_Get_Custom_PropAbsoluteURL)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_vireoVersion, Application_Get_Custom_PropVireoVersion)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetBuildVireoVersion, Application_CUSTOM_GetBuildVireoVersion)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetNumericVireoVersion, Application_CUSTOM_GetNumericVireoVersion)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_webSecurityEnabled, Application_Get_Custom_PropWebSecurityEnabled)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_webSecurityHostUrl, Application_Get_Custom_PropWebSecurityHostUrl)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__OpenURL, Application_CUSTOM_OpenURL)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_systemLanguage, Application_Get_Custom_PropSystemLanguage)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__get_internetReachability, Application_Get_Custom_PropInternetReachability)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__Internal_ExternalCall, Application_CUSTOM_Internal_ExternalCall)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__SetLogCallbackDefined, Application_CUSTOM_SetLogCallbackDefined)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__RequestUserAuthorization, Application_CUSTOM_RequestUserAuthorization)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__HasUserAuthorization, Application_CUSTOM_HasUserAuthorization)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__ReplyToUserAuthorizationRequest, Application_CUSTOM_ReplyToUserAuthorizationRequest)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__GetUserAuthorizationRequestMode_Internal, Application_CUSTOM_GetUserAuthorizationRequestMode_Internal)
