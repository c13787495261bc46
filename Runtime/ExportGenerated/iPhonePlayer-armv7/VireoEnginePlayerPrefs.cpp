// Internal calls of VireoEngine.PlayerPrefs, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Bridges script preferences to the native PlayerPrefs store. Each keyed call converts the
    // managed key to a std::string, forwards to the static method of the store and converts the
    // result back, keeping no state here. Writes report success as 1 or 0, and reads pass along
    // the caller's default. Save is a separate step that the setters do not trigger themselves.
    ScriptingBool PlayerPrefs_CUSTOM_TrySetInt(ScriptingString* key, int value)
    {
        return PlayerPrefs::SetInt(ScriptingStringToStdString(key), value) ? 1 : 0;
    }

    ScriptingBool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingString* key, float value)
    {
        return PlayerPrefs::SetFloat(ScriptingStringToStdString(key), value) ? 1 : 0;
    }

    // Key and value are both copied into native strings first, so the store never sees managed
    // memory.
    ScriptingBool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingString* key, ScriptingString* value)
    {
        return PlayerPrefs::SetString(ScriptingStringToStdString(key), ScriptingStringToStdString(value)) ? 1 : 0;
    }

    int PlayerPrefs_CUSTOM_GetInt(ScriptingString* key, int defaultValue)
    {
        return PlayerPrefs::GetInt(ScriptingStringToStdString(key), defaultValue);
    }

    float PlayerPrefs_CUSTOM_GetFloat(ScriptingString* key, float defaultValue)
    {
        return PlayerPrefs::GetFloat(ScriptingStringToStdString(key), defaultValue);
    }

    ScriptingString* PlayerPrefs_CUSTOM_GetString(ScriptingString* key, ScriptingString* defaultValue)
    {
        // The result is built from native text, so even when the default is chosen the script gets
        // a string made from its characters, not the defaultValue reference passed through.
        return CreateScriptingString(PlayerPrefs::GetString(ScriptingStringToStdString(key), ScriptingStringToStdString(defaultValue)));
    }

    ScriptingBool PlayerPrefs_CUSTOM_HasKey(ScriptingString* key)
    {
        return PlayerPrefs::HasKey(ScriptingStringToStdString(key)) ? 1 : 0;
    }

    void PlayerPrefs_CUSTOM_DeleteKey(ScriptingString* key)
    {
        PlayerPrefs::DeleteKey(ScriptingStringToStdString(key));
    }

    // Takes no key: it covers the whole store, so a script can make several writes and then call
    // it once.
    void PlayerPrefs_CUSTOM_Save()
    {
        PlayerPrefs::Sync();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__TrySetInt, PlayerPrefs_CUSTOM_TrySetInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__TrySetFloat, PlayerPrefs_CUSTOM_TrySetFloat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__TrySetSetString, PlayerPrefs_CUSTOM_TrySetSetString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__GetInt, PlayerPrefs_CUSTOM_GetInt)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__GetFloat, PlayerPrefs_CUSTOM_GetFloat)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__GetString, PlayerPrefs_CUSTOM_GetString)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__HasKey, PlayerPrefs_CUSTOM_HasKey)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__DeleteKey, PlayerPrefs_CUSTOM_DeleteKey)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_PlayerPrefs__Save, PlayerPrefs_CUSTOM_Save)
