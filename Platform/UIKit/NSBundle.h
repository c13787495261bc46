#pragma once

#include <string>
#include <vector>

// The application bundle: the folder that holds Data/ (GetMainBundlePath). Its information
// list is read from the text file "Info.txt" in the bundle, one "Key = value" per line, lists
// as values separated by commas; "#" starts a comment line. Keys the file does not give take
// these defaults:
//   UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait
//   UIStatusBarHidden = true
// and every other key is absent (so "Vireo_LoadingActivityIndicatorStyle" absent: no
// loading indicator).
class NSBundle
{
public:
    static NSBundle& mainBundle();

    std::string bundlePath() const;
    // <bundle>/<name>.<type> when that file exists, else empty.
    std::string pathForResource(const std::string& name, const std::string& type) const;

    // The information list, read on first use (ReloadInfo reads it again).
    bool hasInfoKey(const std::string& key) const;
    std::string infoString(const std::string& key) const;             // empty when absent
    std::vector<std::string> infoList(const std::string& key) const;  // empty when absent
    int infoIntValue(const std::string& key, int absentValue) const;  // leading integer, 0 when none
    bool infoBoolValue(const std::string& key, bool absentValue) const;

    void ReloadInfo();
    // The list's text, in the file's format (tests and tools).
    void SetInfoText(const std::string& text);

private:
    void LoadIfNeeded() const;
};
