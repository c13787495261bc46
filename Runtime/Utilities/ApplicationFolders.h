#pragma once

#include <string>

// The application's standard folders. The system's answers (bundle, documents and caches
// folders) belong to the platform layer, which installs its queries at start-up; without
// them every system answer is empty.
typedef std::string (*SystemFolderQuery)();
void SetSystemFolderQueries(SystemFolderQuery bundlePath, SystemFolderQuery documentsFolder,
                            SystemFolderQuery cachesFolder);

// The bundle folder joined with "Data".
std::string GetDataFolder();
// The data folder joined with "Raw".
std::string GetStreamingAssetsFolder();
// The documents and caches folders, created with their missing parents; empty when the
// system has no answer or the folder cannot be created.
std::string GetPersistentDataFolder();
std::string GetTemporaryCacheFolder();
