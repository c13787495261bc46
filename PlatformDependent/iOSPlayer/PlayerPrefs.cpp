/*
 * Maps each preference call onto the standard user defaults, holding no state of its own. Every
 * key passes through MakeKey first, so reads, writes, tests and removals agree on the stored name.
 * Setters and removals leave the explicit write to Sync.
 */
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"

#include "Platform/UIKit/UserDefaults.h"
#include "Runtime/Utilities/LogAssert.h"

// Works on a copy. Since "a@b" and "a_b" share one entry, setting or deleting either affects both.
std::string PlayerPrefs::MakeKey(const std::string& key)
{
    std::string converted = key;
    for (char& c : converted)
        if (c == '@')
            c = '_';
    return converted;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    UserDefaults::Standard().SetInteger(MakeKey(key), value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    UserDefaults::Standard().SetFloat(MakeKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    UserDefaults::Standard().SetString(MakeKey(key), value);
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    UserDefaultsValue value;
    // The kind is examined only after GetValue has succeeded; a missing key and a value that is
    // not an integer both end at the default.
    if (UserDefaults::Standard().GetValue(MakeKey(key), value) && value.IsInteger())
        return value.IntValue();
    return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    UserDefaultsValue value;
    if (UserDefaults::Standard().GetValue(MakeKey(key), value) && value.IsReal())
        return value.FloatValue();
    return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    UserDefaultsValue value;
    if (UserDefaults::Standard().GetValue(MakeKey(key), value) && value.kind == UserDefaultsValue::kString)
        return value.text;
    return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return UserDefaults::Standard().HasValue(MakeKey(key));
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    UserDefaults::Standard().RemoveValue(MakeKey(key));
}

bool PlayerPrefs::Sync()
{
    // A failure is logged as well as returned, so it shows even when the caller ignores the
    // result.
    if (UserDefaults::Standard().Synchronize())
        return true;
    ErrorString("PlayerPrefs could not be saved; the changes stay pending.");
    return false;
}
