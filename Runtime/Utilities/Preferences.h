#pragma once

#include <string>

// Text and yes/no values in the player preferences. The store belongs to the platform
// layer, which installs its string accessors at start-up; without them reads answer the
// default and writes are dropped.
typedef std::string (*PreferenceStringGetter)(const std::string& key, const std::string& defaultValue);
typedef bool (*PreferenceStringSetter)(const std::string& key, const std::string& value);
void SetPreferenceStringAccessors(PreferenceStringGetter getter, PreferenceStringSetter setter);

// Empty when the key holds no text.
std::string GetStringPreference(const std::string& key);
void SetStringPreference(const std::string& key, const std::string& value);
// "yes" is true, "no" false, anything else the default.
bool GetBoolPreference(const std::string& key, bool defaultValue);
// Stores "yes" or "no".
void SetBoolPreference(const std::string& key, bool value);
