#include "Platform/UIKit/AppFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "Platform/UIKit/AtomicFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
Mutex& FoldersMutex()
{
    static Mutex mutex;
    return mutex;
}

std::string& ApplicationFolderName()
{
    static std::string name = "VireoPlayer";
    return name;
}

std::string& MainBundleOverride()
{
    static std::string path;
    return path;
}

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return "/tmp";
}
}

std::string GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(xdg))
        return xdg;
    return HomeFolder() + "/.local/share";
}

void SetApplicationFolderName(const std::string& name)
{
    AutoLock lock(FoldersMutex());
    ApplicationFolderName() = name;
}

std::string GetApplicationFolderName()
{
    AutoLock lock(FoldersMutex());
    return ApplicationFolderName();
}

std::string ApplicationFolderNameForIdentifier(const std::string& identifier)
{
    std::string name;
    for (char c : identifier)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (name.empty() && c == '.')
            continue;
        name += plain ? c : '_';
        if (name.size() == 200)
            break;
    }
    return name.empty() ? std::string("VireoPlayer") : name;
}

std::string GetApplicationDataFolder()
{
    return GetUserDataFolder() + "/" + GetApplicationFolderName();
}

std::string GetStandardFolderPath(StandardFolder folder)
{
    std::string path = GetApplicationDataFolder();
    switch (folder)
    {
        case kDocumentsFolder: path += "/Documents"; break;
        case kLibraryFolder: path += "/Library"; break;
        case kCachesFolder: path += "/Library/Caches"; break;
    }
    if (!CreateFolderPath(path))
        WarningString(FormatString("Could not create the folder '%s'", path.c_str()));
    return path;
}

void SetMainBundlePath(const std::string& path)
{
    AutoLock lock(FoldersMutex());
    MainBundleOverride() = path;
}

std::string GetMainBundlePath()
{
    {
        AutoLock lock(FoldersMutex());
        if (!MainBundleOverride().empty())
            return MainBundleOverride();
    }
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return ".";
    std::string executable(buffer, static_cast<size_t>(length));
    size_t slash = executable.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}
