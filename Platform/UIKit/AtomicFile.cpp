#include "Platform/UIKit/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size)
    {
        ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
}

bool CreateFolderPath(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path);
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    std::string folder = FolderOf(path);
    if (!CreateFolderPath(folder))
    {
        ErrorString(FormatString("Could not create the folder '%s': %s", folder.c_str(), std::strerror(errno)));
        return false;
    }

    std::string temporary = path + ".tmp-XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0)
    {
        ErrorString(FormatString("Could not create a temporary file for '%s': %s", path.c_str(), std::strerror(errno)));
        return false;
    }

    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        ErrorString(FormatString("Could not write '%s': %s", path.c_str(), std::strerror(error)));
        return false;
    }

    // The rename is durable only once the folder's entry is on the disk.
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    contents.clear();
    char buffer[16384];
    for (;;)
    {
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}
