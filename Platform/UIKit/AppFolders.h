#pragma once

#include <string>

// Where the application keeps its files. Everything the application writes lives in its own
// folder inside the user's data folder:
//   <user data>/<application>/Documents
//   <user data>/<application>/Library
//   <user data>/<application>/Library/Caches
// The folders are looked up afresh on every call, so a changed environment is seen.

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (the home folder from
// the password database when HOME is unset or relative).
std::string GetUserDataFolder();

// The name of the application's folder inside the user data folder; "VireoPlayer" unless set.
// The player sets it to its bundle's identifier (ApplicationFolderNameForIdentifier).
void SetApplicationFolderName(const std::string& name);
std::string GetApplicationFolderName();

// A bundle identifier as one folder name: letters, digits, '.', '_' and '-' stay, every other
// byte (a '/', a control character, a space) becomes '_', leading dots go (so no "..", no
// hidden folder) and it is cut at 200 bytes. An identifier with nothing left names
// "VireoPlayer".
std::string ApplicationFolderNameForIdentifier(const std::string& identifier);

// <user data>/<application>; not created here.
std::string GetApplicationDataFolder();

enum StandardFolder
{
    kDocumentsFolder,
    kLibraryFolder,
    kCachesFolder
};

// The folder's path, created with its parents when missing (a warning when that fails, the
// path is answered all the same).
std::string GetStandardFolderPath(StandardFolder folder);

// The folder the application ships in (the one holding Data/): the folder of the running
// executable unless set.
void SetMainBundlePath(const std::string& path);
std::string GetMainBundlePath();
