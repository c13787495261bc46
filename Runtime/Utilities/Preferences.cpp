#include "Runtime/Utilities/Preferences.h"

static PreferenceStringGetter s_Getter = nullptr;
static PreferenceStringSetter s_Setter = nullptr;

void SetPreferenceStringAccessors(PreferenceStringGetter getter, PreferenceStringSetter setter)
{
    s_Getter = getter;
    s_Setter = setter;
}

std::string GetStringPreference(const std::string& key)
{
    return s_Getter ? s_Getter(key, std::string()) : std::string();
}

void SetStringPreference(const std::string& key, const std::string& value)
{
    if (s_Setter)
        s_Setter(key, value);
}

bool GetBoolPreference(const std::string& key, bool defaultValue)
{
    const std::string value = GetStringPreference(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetBoolPreference(const std::string& key, bool value)
{
    SetStringPreference(key, value ? "yes" : "no");
}
