#pragma once

#include <string>

// The scripts' small persistent key-value store, kept in the application's user defaults.
// Keys and strings are UTF-8. Main thread.
class PlayerPrefs
{
public:
    // The setters always succeed.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);

    // A stored value of another kind is never converted: the default is answered.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // Writes pending changes to storage; false (reported) when they could not be written.
    static bool Sync();

    // Every "@" becomes "_", so both spellings name the same preference.
    static std::string MakeKey(const std::string& key);
};
