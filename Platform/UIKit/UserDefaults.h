#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Threads/Mutex.h"

// One stored value: a number that remembers the type code it was stored with, or a string
// of any bytes.
struct UserDefaultsValue
{
    enum Kind
    {
        kNumber,
        kString
    };

    Kind kind = kNumber;
    // Numbers: 'c' char/bool, 'C', 's', 'S', 'i', 'I', 'l', 'L', 'q', 'Q' integers (the
    // unsigned ones keep their bit pattern in 'integer'), 'f' float, 'd' double.
    char typeCode = 'i';
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    bool IsInteger() const;
    bool IsReal() const { return kind == kNumber && (typeCode == 'f' || typeCode == 'd'); }

    // Conversions as the system's numbers have them: C casts.
    int IntValue() const;
    float FloatValue() const;

    static UserDefaultsValue Number(char typeCode, int64_t value);
    static UserDefaultsValue Real(char typeCode, double value);
    static UserDefaultsValue String(const std::string& value);
};

// A file-backed key-value store standing in for the system's user defaults. The values live
// in memory; Synchronize writes them to the file atomically, so a crash at any moment leaves
// the previous complete file. Nothing else writes: changes not synchronized are lost when the
// process ends. Any thread.
class UserDefaults
{
public:
    // Removes temporary files that interrupted writes left beside the file, then loads the
    // file when it exists. A file that cannot be read, or has damaged records, is kept aside
    // as "<path>.damaged-N" (reported) so that no save ever replaces its only copy.
    explicit UserDefaults(const std::string& path);

    // The application's store, <application data folder>/PlayerPrefs, made on first use. It
    // lives until the process ends.
    static UserDefaults& Standard();

    const std::string& GetPath() const { return m_Path; }

    void SetInteger(const std::string& key, int value); // type code 'i'
    void SetBool(const std::string& key, bool value);   // type code 'c'
    void SetFloat(const std::string& key, float value); // type code 'f'
    void SetString(const std::string& key, const std::string& value);
    void SetValue(const std::string& key, const UserDefaultsValue& value);

    // False when nothing is stored under the key.
    bool GetValue(const std::string& key, UserDefaultsValue& value) const;
    bool HasValue(const std::string& key) const;
    void RemoveValue(const std::string& key);

    // Writes the values when they changed since the last write; false when writing failed
    // (reported; the values stay pending and the old file stays intact).
    bool Synchronize();

private:
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void Load();
    // Links the file to a new damaged-N name (and unlinks it unless keepReading); when that
    // fails, refuses every later write instead.
    void SetAside(const char* why, bool keepReading);
    std::string Serialize() const;

    std::string m_Path;
    mutable Mutex m_Mutex;
    std::map<std::string, UserDefaultsValue> m_Values;
    bool m_Dirty;
    bool m_WriteRefused;
};
