/*
 * Keeps typed preferences in memory and moves them to and from a text file of one record a line.
 * Construction sweeps leftover temporaries and then loads the file; after that, setters and
 * getters work on the map under one mutex, and Synchronize replaces the file only when something
 * was marked dirty. Serialize and ParseRecord mirror each other, so a change to the format must be
 * made in both. Loading treats the file as irreplaceable: what it cannot parse is linked aside
 * first, and if that fails m_WriteRefused blocks saving for the life of the object.
 */
#include "Platform/UIKit/UserDefaults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/AtomicFile.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// File format, one record a line, each line ending in "\n":
//   VireoUserDefaults 1
//   N <type code> <key> <decimal integer | hexadecimal bits of the float or double>
//   S <key> <value>
// Keys and string values escape '%', the space, control bytes and DEL as %XX, so records
// never contain a separator or a line break and any bytes round-trip. Reals are stored as
// their IEEE bits: exact, and independent of the process locale.

namespace
{
// Load compares the whole first line with this text, so a file with another number after the name
// is set aside, not parsed.
const char kHeader[] = "VireoUserDefaults 1";

bool IsIntegerCode(char code)
{
    // The test for zero comes first because strchr also finds the terminating null, which would
    // make code 0 pass as an integer.
    return code && std::strchr("cCiIsSlLqQ", code) != nullptr;
}

// Inverse of Unescape. Bytes from 0x80 up are written as they are, so UTF-8 text stays readable in
// the file.
void AppendEscaped(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, pass
    // the c <= 0x20 test and index kHex out of range.
    for (unsigned char c : text)
    {
        if (c <= 0x20 || c == 0x7F || c == '%')
        {
            // High digit first: a space (0x20) becomes "%20" and '%' (0x25) becomes "%25".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
}

// Value of one hexadecimal digit, or -1. Lower case is accepted too, although Serialize writes
// upper case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// On false, out holds the part decoded so far, so callers must discard it.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // Both digits must be inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
        // "%41" has size 3 and decodes to 'A'.
        if (i + 2 >= text.size())
            return false;
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Demands the exact digit count, so a shortened number is refused instead of being read as a
// smaller one. At most 16 digits fit the 64 bits.
bool ParseHexBits(const std::string& text, size_t digits, uint64_t& bits)
{
    if (text.size() != digits)
        return false;
    bits = 0;
    for (char c : text)
    {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        bits = bits * 16 + static_cast<uint64_t>(d);
    }
    return true;
}

// Splits "a b c" at single spaces; fields may be empty.
size_t SplitFields(const std::string& line, std::string* fields, size_t maxFields)
{
    size_t count = 0;
    size_t start = 0;
    while (count < maxFields)
    {
        size_t space = line.find(' ', start);
        if (space == std::string::npos)
        {
            fields[count++] = line.substr(start);
            return count;
        }
        fields[count++] = line.substr(start, space - start);
        start = space + 1;
    }
    // One more than maxFields tells callers that the line had a separator too many; they compare
    // the result with the exact count they need.
    return count + 1; // more fields than expected
}

// Parses one line without its line break. On false, key and value may be partly filled, which is
// why Load passes fresh ones for each line.
bool ParseRecord(const std::string& line, std::string& key, UserDefaultsValue& value)
{
    std::string fields[4];
    if (line.size() > 2 && line[0] == 'S' && line[1] == ' ')
    {
        // Splitting comes before unescaping, because an escaped space only becomes a real one
        // afterwards. An empty value is valid: "S name " gives the fields "name" and "".
        if (SplitFields(line.substr(2), fields, 2) != 2)
            return false;
        value = UserDefaultsValue::String(std::string());
        return Unescape(fields[0], key) && Unescape(fields[1], value.text);
    }
    if (line.size() > 2 && line[0] == 'N' && line[1] == ' ')
    {
        if (SplitFields(line.substr(2), fields, 3) != 3 || fields[0].size() != 1 || !Unescape(fields[1], key))
            return false;
        char code = fields[0][0];
        const std::string& number = fields[2];
        uint64_t bits;
        if (code == 'f')
        {
            if (!ParseHexBits(number, 8, bits))
                return false;
            // The bits are copied, not converted: 3F800000 comes back as exactly 1.0f.
            uint32_t floatBits = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &floatBits, sizeof(f));
            value = UserDefaultsValue::Real('f', f);
            return true;
        }
        if (code == 'd')
        {
            if (!ParseHexBits(number, 16, bits))
                return false;
            double d;
            std::memcpy(&d, &bits, sizeof(d));
            value = UserDefaultsValue::Real('d', d);
            return true;
        }
        // strtoll reports no error for an empty text, so that case is refused here.
        if (!IsIntegerCode(code) || number.empty())
            return false;
        // errno has to be cleared first, since strtoll sets it only on overflow and leaves an
        // older value alone. The check of *end then refuses trailing characters, as in "12x".
        char* end = nullptr;
        errno = 0;
        long long parsed = std::strtoll(number.c_str(), &end, 10);
        if (errno != 0 || *end != '\0')
            return false;
        value = UserDefaultsValue::Number(code, parsed);
        return true;
    }
    return false;
}
}

bool UserDefaultsValue::IsInteger() const
{
    return kind == kNumber && IsIntegerCode(typeCode);
}

int UserDefaultsValue::IntValue() const
{
    if (kind != kNumber)
        return 0;
    if (IsReal())
        return static_cast<int>(real);
    // Keeps the low 32 bits, so a wide value wraps instead of saturating: 4294967297 (2^32 + 1)
    // gives 1.
    return static_cast<int>(static_cast<uint32_t>(integer));
}

float UserDefaultsValue::FloatValue() const
{
    if (kind != kNumber)
        return 0.0f;
    if (IsReal())
        return static_cast<float>(real);
    return static_cast<float>(integer);
}

UserDefaultsValue UserDefaultsValue::Number(char typeCode, int64_t value)
{
    UserDefaultsValue result;
    result.kind = kNumber;
    result.typeCode = typeCode;
    result.integer = value;
    return result;
}

// The value is held as a double for both codes; a float widened to double and narrowed again by
// Serialize keeps its value.
UserDefaultsValue UserDefaultsValue::Real(char typeCode, double value)
{
    UserDefaultsValue result;
    result.kind = kNumber;
    result.typeCode = typeCode;
    result.real = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::String(const std::string& value)
{
    UserDefaultsValue result;
    result.kind = kString;
    result.typeCode = 0;
    result.text = value;
    return result;
}

namespace
{
// Temporary files of writes that never finished (the process died between creating and
// renaming them): "<store>.tmp-" and six characters, as WriteFileAtomically names them.
void RemoveStaleTemporaries(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // The prefix is compared with bare directory entries, so it is built from the last path
    // component. For a store called PlayerPrefs it is "PlayerPrefs.tmp-", and only names of 16 + 6
    // = 22 characters starting with it are removed.
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// The first "<store>.damaged-N" that does not exist yet, linked to the store: an earlier
// copy is never replaced. Empty when no link could be made (reason in errno).
std::string LinkAside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n)
    {
        const std::string aside = FormatString("%s.damaged-%d", path.c_str(), n);
        // link fails with EEXIST when the name is taken, so testing and claiming a name are one
        // step and no other process can slip in between.
        if (link(path.c_str(), aside.c_str()) == 0)
            return aside;
        // Another number would not help against other errors, such as a missing file or a file
        // system without hard links.
        if (errno != EEXIST)
            return std::string();
    }
    // Set explicitly because SetAside prints errno as the reason once all 999 names are taken.
    errno = EEXIST;
    return std::string();
}
}

UserDefaults::UserDefaults(const std::string& path)
    : m_Path(path), m_Dirty(false), m_WriteRefused(false)
{
    RemoveStaleTemporaries(m_Path);
    Load();
}

void UserDefaults::SetAside(const char* why, bool keepReading)
{
    const std::string aside = LinkAside(m_Path);
    if (aside.empty())
    {
        // Whatever it holds must survive: nothing is written over it in this run.
        m_WriteRefused = true;
        ErrorString(FormatString("The preferences file '%s' %s and could not be set aside (%s); it is kept and preferences are not saved.",
                                 m_Path.c_str(), why, std::strerror(errno)));
        return;
    }
    // The aside name is a second link to the same file, so removing the store's name loses no
    // data. With keepReading the store stays in place until a save replaces it.
    if (!keepReading)
        unlink(m_Path.c_str());
    ErrorString(FormatString("The preferences file '%s' %s; it was kept as '%s'.", m_Path.c_str(), why, aside.c_str()));
}

UserDefaults& UserDefaults::Standard()
{
    // Never destroyed: the player synchronizes at pause and clean-up, and nothing may write
    // while the log sink is being torn down.
    static UserDefaults* standard = new UserDefaults(GetApplicationDataFolder() + "/PlayerPrefs");
    return *standard;
}

void UserDefaults::SetInteger(const std::string& key, int value)
{
    SetValue(key, UserDefaultsValue::Number('i', value));
}

void UserDefaults::SetBool(const std::string& key, bool value)
{
    SetValue(key, UserDefaultsValue::Number('c', value ? 1 : 0));
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    SetValue(key, UserDefaultsValue::Real('f', value));
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    SetValue(key, UserDefaultsValue::String(value));
}

// The other setters end here. The store is marked dirty even when the new value equals the old
// one.
void UserDefaults::SetValue(const std::string& key, const UserDefaultsValue& value)
{
    AutoLock lock(m_Mutex);
    m_Values[key] = value;
    m_Dirty = true;
}

bool UserDefaults::GetValue(const std::string& key, UserDefaultsValue& value) const
{
    AutoLock lock(m_Mutex);
    std::map<std::string, UserDefaultsValue>::const_iterator found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    // Copied out under the lock, so the caller's value is unaffected by later changes from other
    // threads.
    value = found->second;
    return true;
}

bool UserDefaults::HasValue(const std::string& key) const
{
    AutoLock lock(m_Mutex);
    return m_Values.count(key) != 0;
}

void UserDefaults::RemoveValue(const std::string& key)
{
    AutoLock lock(m_Mutex);
    // Removing an absent key leaves the store clean and causes no write.
    if (m_Values.erase(key))
        m_Dirty = true;
}

// The mutex is held through the file write, so a concurrent setter waits; otherwise its change
// could be marked as saved by the line that clears m_Dirty without being in the file.
bool UserDefaults::Synchronize()
{
    AutoLock lock(m_Mutex);
    if (!m_Dirty)
        return true;
    if (m_WriteRefused)
    {
        ErrorString(FormatString("Preferences are not saved: '%s' could not be read or set aside.", m_Path.c_str()));
        return false;
    }
    std::string contents = Serialize();
    // m_Dirty stays set on failure, so the next call tries again.
    if (!WriteFileAtomically(m_Path, contents.data(), contents.size()))
        return false;
    m_Dirty = false;
    return true;
}

// Takes no lock itself: Synchronize already holds m_Mutex. The map is ordered by key, so equal
// contents give identical bytes.
std::string UserDefaults::Serialize() const
{
    std::string out = kHeader;
    out += '\n';
    for (std::map<std::string, UserDefaultsValue>::const_iterator it = m_Values.begin(); it != m_Values.end(); ++it)
    {
        const UserDefaultsValue& value = it->second;
        if (value.kind == UserDefaultsValue::kString)
        {
            out += "S ";
            AppendEscaped(out, it->first);
            out += ' ';
            AppendEscaped(out, value.text);
        }
        else
        {
            out += "N ";
            out += value.typeCode;
            out += ' ';
            AppendEscaped(out, it->first);
            out += ' ';
            if (value.typeCode == 'f')
            {
                // Narrowed back to float first, so that eight digits are written, the count
                // ParseRecord demands for 'f'.
                float f = static_cast<float>(value.real);
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof(bits));
                out += FormatString("%08X", bits);
            }
            else if (value.typeCode == 'd')
            {
                uint64_t bits;
                std::memcpy(&bits, &value.real, sizeof(bits));
                out += FormatString("%016llX", static_cast<unsigned long long>(bits));
            }
            else
                out += FormatString("%lld", static_cast<long long>(value.integer));
        }
        out += '\n';
    }
    return out;
}

// Called from the constructor, before other threads can have the object, and therefore without the
// lock. Loaded values do not mark the store dirty.
void UserDefaults::Load()
{
    std::string contents;
    if (!ReadWholeFile(m_Path, contents))
    {
        // A file that does not exist is the normal first run and leaves an empty store; any other
        // failure may hide existing values.
        if (errno != ENOENT)
        {
            const std::string why = FormatString("could not be read (%s)", std::strerror(errno));
            SetAside(why.c_str(), false);
        }
        return;
    }

    size_t lineEnd = contents.find('\n');
    // compare with lineEnd as its length covers the full line, so extra text after the header is a
    // mismatch as well.
    if (lineEnd == std::string::npos || contents.compare(0, lineEnd, kHeader) != 0)
    {
        // Never overwritten by the next save: the values may still be had from the copy.
        SetAside("is not a preferences file this player can read", false);
        return;
    }

    size_t badRecords = 0;
    for (size_t start = lineEnd + 1; start < contents.size();)
    {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
        {
            ++badRecords; // an unterminated record may be cut short: never trust it
            break;
        }
        std::string key;
        UserDefaultsValue value;
        // When a key occurs twice, the later record wins. A damaged line costs only itself, since
        // parsing resumes after its line break.
        if (ParseRecord(contents.substr(start, end - start), key, value))
            m_Values[key] = value;
        else
            ++badRecords;
        start = end + 1;
    }
    if (badRecords)
    {
        WarningString(FormatString("Ignored %u damaged records in the preferences file '%s'", unsigned(badRecords), m_Path.c_str()));
        // The next save drops them from the store, so the file as it was is kept beside it.
        SetAside("has damaged records", true);
    }
}
