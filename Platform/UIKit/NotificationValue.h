#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One value of a notification payload: null, a boolean, a number, a string, an array or a
// dictionary. Dictionaries keep their entries in insertion order, which is the order they
// enumerate in. Values are plain data: copying one copies everything in it.
class NotificationValue
{
public:
    enum Kind
    {
        kNull,
        kBoolean,
        kNumber,
        kString,
        kArray,
        kDictionary
    };
    typedef std::vector<std::pair<std::string, NotificationValue>> Entries;

    NotificationValue() : m_Kind(kNull), m_Number(0.0) {}
    static NotificationValue Boolean(bool value);
    static NotificationValue Number(double value);
    static NotificationValue String(const std::string& value);
    static NotificationValue Array(std::vector<NotificationValue> items = {});
    static NotificationValue Dictionary(Entries entries = {});

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == kNull; }
    bool IsDictionary() const { return m_Kind == kDictionary; }

    // Dictionary access; a lookup in anything else finds nothing. Set replaces an existing
    // key in place or appends it (a non-dictionary becomes an empty dictionary first).
    const NotificationValue* Find(const std::string& key) const;
    void Set(const std::string& key, const NotificationValue& value);
    const Entries& GetEntries() const { return m_Entries; }
    const std::vector<NotificationValue>& GetItems() const { return m_Items; }

    // The conversions payload readers use: a number or boolean as its value, a string parsed
    // from its leading number (0 when it has none), anything else 0 / false.
    bool BoolValue() const;
    int IntValue() const;
    // A string as itself, a number in its shortest form, a boolean as "1" or "0", null as
    // empty; an array or dictionary as a bracketed listing.
    std::string Text() const;

    bool operator==(const NotificationValue& other) const;
    bool operator!=(const NotificationValue& other) const { return !(*this == other); }

private:
    Kind m_Kind;
    double m_Number;
    std::string m_String;
    std::vector<NotificationValue> m_Items;
    Entries m_Entries;
};
