#pragma once

#include <string>

// The one-time hardware statistics report: a URL-encoded form posted once per installation.
// It is off unless the build's configuration names the endpoint and its shared secret
// (VIREO_HWSTATS_URL, VIREO_HWSTATS_SECRET); the secret is never part of the source.

struct HardwareStatsValues
{
    std::string os, cpu, gfxname, gfxvendor, gfxversion, gfxdriver;
    int cpucount = 0;
    int ram = 0;
    float vram = 0.0f;
    unsigned screenWidth = 0, screenHeight = 0;
    int flags = 0;
    std::string appId, uuid, model, vireo, build;
};

struct HardwareStatsConfiguration
{
    std::string url;     // the endpoint, whose path is "/HWStats.cgi"
    std::string secret;  // the authenticity string, 28 characters
    bool IsComplete() const { return !url.empty() && secret.size() == 28; }
};

// Spaces become "+"; control and non-ASCII bytes and @&;:<>=?"'/\!#%+ become "%xx".
std::string EscapeFormValue(const std::string& value);
// The version text without the driver text and the character before it, when the driver
// text occurs at position 2 or later.
std::string RemoveDriverText(const std::string& version, const std::string& driver);
// The form body in its fixed field order; gfxversion is used as given.
std::string BuildHardwareStatsForm(const HardwareStatsValues& values, const std::string& secret);
// Reads the configuration from the environment; incomplete when either part is missing.
HardwareStatsConfiguration ReadHardwareStatsConfiguration();

// Starts the report when the run is interactive, the setting enables it, the configuration is
// complete and "StatsDone" is not yet "yes"; stores "StatsDone" first. True when a request
// was started.
bool StartHardwareStatsReport(bool interactive, bool enabled, const HardwareStatsValues& values,
                              const HardwareStatsConfiguration& configuration);

// Sends the report through the process-wide request slot when the run, the player setting
// and the preferences allow it.
void sendHardwareStats();
// Releases the request when one is still running.
void ReleaseHardwareStatsRequest();
