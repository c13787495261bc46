/*
 * Represents a payload value as a kind plus separate storage for a number, text, items and
 * entries. The factories fill just the storage that belongs to the kind and leave the rest at its
 * defaults, which lets equality compare all of it without looking at the kind's meaning. The
 * conversions switch on the kind, and Text calls itself for nested values.
 */
#include "Platform/UIKit/NotificationValue.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    size_t SkipSpaces(const std::string& s)
    {
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
        return i;
    }

    // Converting a double outside the range of int is undefined, so the limits are applied before
    // the cast: 1e10 gives INT_MAX. NaN fails both comparisons and therefore needs its own test.
    // Fractions are cut towards zero, -2.7 to -2.
    int ClampToInt(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= double(INT_MAX))
            return INT_MAX;
        if (value <= double(INT_MIN))
            return INT_MIN;
        return int(value);
    }
}

NotificationValue NotificationValue::Boolean(bool value)
{
    NotificationValue v;
    v.m_Kind = kBoolean;
    v.m_Number = value ? 1.0 : 0.0;
    return v;
}

NotificationValue NotificationValue::Number(double value)
{
    NotificationValue v;
    v.m_Kind = kNumber;
    v.m_Number = value;
    return v;
}

NotificationValue NotificationValue::String(const std::string& value)
{
    NotificationValue v;
    v.m_Kind = kString;
    v.m_String = value;
    return v;
}

NotificationValue NotificationValue::Array(std::vector<NotificationValue> items)
{
    NotificationValue v;
    v.m_Kind = kArray;
    v.m_Items = std::move(items);
    return v;
}

NotificationValue NotificationValue::Dictionary(Entries entries)
{
    NotificationValue v;
    v.m_Kind = kDictionary;
    // Duplicate keys are kept as given; Find and Set then act on the first one.
    v.m_Entries = std::move(entries);
    return v;
}

const NotificationValue* NotificationValue::Find(const std::string& key) const
{
    if (m_Kind != kDictionary)
        return nullptr;
    // The result points into this value's entries, so a Set that appends may leave it dangling.
    for (const auto& entry : m_Entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

void NotificationValue::Set(const std::string& key, const NotificationValue& value)
{
    // Whatever a non-dictionary held is discarded here.
    if (m_Kind != kDictionary)
        *this = Dictionary();
    for (auto& entry : m_Entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }
    m_Entries.emplace_back(key, value);
}

bool NotificationValue::BoolValue() const
{
    switch (m_Kind)
    {
        case kBoolean:
        case kNumber:
            return m_Number != 0.0;
        case kString:
        {
            // True for a leading Y, y, T, t or non-zero digit, after spaces and a sign.
            size_t i = SkipSpaces(m_String);
            if (i < m_String.size() && (m_String[i] == '+' || m_String[i] == '-'))
                ++i;
            // Leading zeros do not decide: "007" is true by its 7, while "0" runs out and is
            // false.
            while (i < m_String.size() && m_String[i] == '0')
                ++i;
            if (i >= m_String.size())
                return false;
            const char c = m_String[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default:
            return false;
    }
}

int NotificationValue::IntValue() const
{
    switch (m_Kind)
    {
        case kBoolean:
        case kNumber:
            return ClampToInt(m_Number);
        case kString:
            // The text is read as a floating-point number, then clamped and cut: "3.9" gives 3 and
            // "12abc" gives 12.
            return ClampToInt(std::strtod(m_String.c_str() + SkipSpaces(m_String), nullptr));
        default:
            return 0;
    }
}

std::string NotificationValue::Text() const
{
    switch (m_Kind)
    {
        case kNull:
            return std::string();
        case kBoolean:
            return m_Number != 0.0 ? "1" : "0";
        case kNumber:
        {
            char buffer[32];
            // Seventeen significant digits are enough to restore any double, so this text is the
            // fallback when no shorter one does.
            std::snprintf(buffer, sizeof(buffer), "%.17g", m_Number);
            // The shortest text that reads back as the same number.
            for (int precision = 1; precision < 17; ++precision)
            {
                // For 0.1 the 17-digit text is 0.10000000000000001, but precision 1 already reads
                // back equal, so "0.1" is returned.
                char shorter[32];
                std::snprintf(shorter, sizeof(shorter), "%.*g", precision, m_Number);
                if (std::strtod(shorter, nullptr) == m_Number)
                    return shorter;
            }
            return buffer;
        }
        case kString:
            return m_String;
        case kArray:
        {
            // Nested text is neither quoted nor escaped, so the listing cannot be parsed back
            // reliably.
            std::string text = "(";
            for (size_t i = 0; i < m_Items.size(); ++i)
                text += (i ? ", " : "") + m_Items[i].Text();
            return text + ")";
        }
        case kDictionary:
        {
            std::string text = "{";
            for (size_t i = 0; i < m_Entries.size(); ++i)
                text += (i ? "; " : "") + m_Entries[i].first + " = " + m_Entries[i].second.Text();
            return text + "}";
        }
    }
    return std::string();
}

bool NotificationValue::operator==(const NotificationValue& other) const
{
    // The kind counts, so Boolean(true) differs from Number(1). Entry order counts too: the same
    // pairs inserted in another order are unequal.
    return m_Kind == other.m_Kind && m_Number == other.m_Number && m_String == other.m_String &&
           m_Items == other.m_Items && m_Entries == other.m_Entries;
}
