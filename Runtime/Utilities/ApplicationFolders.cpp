/*
 * Builds the application's folder paths from three installed queries: the data and streaming
 * assets paths are only joined text, while the persistent and cache folders are also created
 * before their path is returned.
 */
#include "Runtime/Utilities/ApplicationFolders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"

static SystemFolderQuery s_BundlePath = nullptr;
static SystemFolderQuery s_DocumentsFolder = nullptr;
static SystemFolderQuery s_CachesFolder = nullptr;

void SetSystemFolderQueries(SystemFolderQuery bundlePath, SystemFolderQuery documentsFolder,
                            SystemFolderQuery cachesFolder)
{
    s_BundlePath = bundlePath;
    s_DocumentsFolder = documentsFolder;
    s_CachesFolder = cachesFolder;
}

// A query that is not installed counts as an empty answer.
static std::string Ask(SystemFolderQuery query)
{
    return query ? query() : std::string();
}

std::string GetDataFolder()
{
    return AppendPathName(Ask(s_BundlePath), "Data");
}

std::string GetStreamingAssetsFolder()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

static std::string CreatedFolder(const std::string& path)
{
    // The empty path is turned away first, so a missing answer never reaches directory creation.
    if (path.empty() || !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string GetPersistentDataFolder()
{
    return CreatedFolder(Ask(s_DocumentsFolder));
}

std::string GetTemporaryCacheFolder()
{
    return CreatedFolder(Ask(s_CachesFolder));
}
