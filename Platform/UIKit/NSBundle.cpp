/*
 * Keeps the bundle's information list as one process-wide map of text, filled from Info.txt by the
 * first query or from text handed to SetInfoText. Each parse starts again from the built-in
 * defaults, so nothing from an earlier list survives. The typed getters store no results: they
 * convert the text at each call. The map and the loaded flag have no lock, so calls must not
 * overlap between threads.
 */
#include "Platform/UIKit/NSBundle.h"

#include <cstdlib>
#include <map>
#include <sys/stat.h>

#include "Platform/UIKit/AppFolders.h"
#include "Platform/UIKit/AtomicFile.h"

namespace
{
bool s_Loaded = false;
std::map<std::string, std::string> s_Info;

// Carriage returns count as blanks, so files with CRLF line ends parse the same. An all-blank
// string gives an empty one.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

void ParseInfo(const std::string& text)
{
    // The defaults go in before the lines are read, so a line with the same key replaces them, and
    // a later duplicate replaces an earlier one.
    s_Info.clear();
    s_Info["UISupportedInterfaceOrientations"] = "UIInterfaceOrientationPortrait";
    s_Info["UIStatusBarHidden"] = "true";
    size_t start = 0;
    // The last line needs no newline: for "a=1" end becomes 3 and start 4, past the size, which
    // ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first "=" splits, so "k = a=b" stores "a=b".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, eq));
        if (!key.empty())
            s_Info[key] = Trim(line.substr(eq + 1));
    }
}
} // namespace

NSBundle& NSBundle::mainBundle()
{
    static NSBundle bundle;
    return bundle;
}

std::string NSBundle::bundlePath() const
{
    return GetMainBundlePath();
}

std::string NSBundle::pathForResource(const std::string& name, const std::string& type) const
{
    std::string path = bundlePath() + "/" + name;
    if (!type.empty())
        path += "." + type;
    // A folder of that name does not count as a resource.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    return path;
}

void NSBundle::LoadIfNeeded() const
{
    if (s_Loaded)
        return;
    std::string text;
    ReadWholeFile(bundlePath() + "/Info.txt", text);
    ParseInfo(text);
    s_Loaded = true;
}

void NSBundle::ReloadInfo()
{
    s_Loaded = false;
    LoadIfNeeded();
}

void NSBundle::SetInfoText(const std::string& text)
{
    ParseInfo(text);
    // Marking the list loaded keeps the next query from replacing this text with the file's.
    s_Loaded = true;
}

bool NSBundle::hasInfoKey(const std::string& key) const
{
    LoadIfNeeded();
    return s_Info.count(key) != 0;
}

std::string NSBundle::infoString(const std::string& key) const
{
    LoadIfNeeded();
    auto it = s_Info.find(key);
    return it == s_Info.end() ? std::string() : it->second;
}

std::vector<std::string> NSBundle::infoList(const std::string& key) const
{
    std::vector<std::string> items;
    if (!hasInfoKey(key))
        return items;
    const std::string value = infoString(key);
    size_t start = 0;
    while (start <= value.size())
    {
        size_t end = value.find(',', start);
        if (end == std::string::npos)
            end = value.size();
        std::string item = Trim(value.substr(start, end - start));
        // Blank items are dropped: "a, ,b" gives two items.
        if (!item.empty())
            items.push_back(item);
        start = end + 1;
    }
    return items;
}

int NSBundle::infoIntValue(const std::string& key, int absentValue) const
{
    if (!hasInfoKey(key))
        return absentValue;
    // intValue: the leading integer, 0 when the text does not begin with one.
    return std::atoi(infoString(key).c_str());
}

bool NSBundle::infoBoolValue(const std::string& key, bool absentValue) const
{
    if (!hasInfoKey(key))
        return absentValue;
    const std::string v = infoString(key);
    if (v == "true" || v == "YES" || v == "yes" || v == "Y" || v == "y" || v == "TRUE")
        return true;
    // Other text counts by its leading integer: "2" is true, "no" and "0" are false.
    return std::atoi(v.c_str()) != 0;
}
