/*
 * Collects facts about the device and posts them as one form, at most one request being held at a
 * time. sendHardwareStats gathers the values and hands them to StartHardwareStatsReport, which
 * decides whether to send, marks the report as done, builds the body and creates the request. That
 * request stays in a file-level slot until ReleaseHardwareStatsRequest empties it, which also
 * happens just before a new one is stored. The text helpers keep no state.
 */
#include "PlatformDependent/iOSPlayer/HardwareStatsEntryPoints.h"

#include <nettle/md5.h>

#include <cstdlib>
#include <cstring>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The request this code holds and must release; null when there is none.
    WWW* gRequest = nullptr;
    const int kPlatformNumber = 8;

    // Gives 32 lower-case digits, the high half of each byte first: the byte 0x3f becomes "3f".
    std::string MD5Hex(const std::string& text)
    {
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
        uint8_t digest[MD5_DIGEST_SIZE];
        md5_digest(&context, MD5_DIGEST_SIZE, digest);
        static const char hex[] = "0123456789abcdef";
        std::string out;
        for (uint8_t b : digest)
        {
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
        return out;
    }
}

std::string EscapeFormValue(const std::string& value)
{
    static const char hex[] = "0123456789abcdef";
    static const char reserved[] = "@&;:<>=?\"'/\\!#%+";
    std::string out;
    // The bytes are read as unsigned because a signed 0xC3 would be negative and index in front of
    // the hex table. As it is, the UTF-8 pair C3 A9 becomes "%c3%a9".
    for (unsigned char c : value)
    {
        // A literal plus sign is in the reserved list and becomes "%2b", so it stays distinct from
        // an encoded space.
        if (c == ' ')
            out.push_back('+');
        else if (c < 0x20 || c > 0x7E || std::strchr(reserved, c) != nullptr)
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
        else
            out.push_back(char(c));
    }
    return out;
}

std::string RemoveDriverText(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    // With version "2.0 X-12" and driver "X-12" the match is at 4, and the first 3 characters,
    // "2.0", remain. A match at 0 would make at - 1 wrap around, and one at 1 would leave nothing
    // in front, so both return the version unchanged. Only the first occurrence is cut.
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

std::string BuildHardwareStatsForm(const HardwareStatsValues& v, const std::string& secret)
{
    // The hash covers the raw values, before escaping, in exactly this order with the secret in
    // front. Changing the order or the escaping here changes the hash. The secret itself is not
    // written to the body.
    const std::string hash = MD5Hex(secret + v.uuid + v.os + v.cpu + v.gfxname + v.gfxvendor + v.gfxversion);
    std::string body;
    body += "os=" + EscapeFormValue(v.os);
    body += "&cpu=" + EscapeFormValue(v.cpu);
    body += "&gfxname=" + EscapeFormValue(v.gfxname);
    body += "&gfxvendor=" + EscapeFormValue(v.gfxvendor);
    body += "&gfxversion=" + EscapeFormValue(v.gfxversion);
    body += "&gfxdriver=" + EscapeFormValue(v.gfxdriver);
    body += FormatString("&cpucount=%d", v.cpucount);
    body += FormatString("&ram=%d", v.ram);
    // The cast drops the fraction: 255.9 is sent as 255.
    body += FormatString("&vram=%d", int(v.vram));
    body += "&screen=" + EscapeFormValue(FormatString("%u x %u", v.screenWidth, v.screenHeight));
    body += FormatString("&platform=%d", kPlatformNumber);
    body += FormatString("&flags=%d", v.flags);
    body += "&hash=" + hash;
    body += "&appId=" + EscapeFormValue(v.appId);
    body += "&uuid=" + v.uuid;
    body += "&model=" + v.model;
    body += "&vireo=" + v.vireo;
    body += "&build=" + v.build;
    return body;
}

HardwareStatsConfiguration ReadHardwareStatsConfiguration()
{
    HardwareStatsConfiguration configuration;
    // getenv answers null for an unset variable, which must not be assigned to a std::string; the
    // field then stays empty.
    if (const char* url = std::getenv("VIREO_HWSTATS_URL"))
        configuration.url = url;
    if (const char* secret = std::getenv("VIREO_HWSTATS_SECRET"))
        configuration.secret = secret;
    return configuration;
}

bool StartHardwareStatsReport(bool interactive, bool enabled, const HardwareStatsValues& values,
                              const HardwareStatsConfiguration& configuration)
{
    // These tests come before the preference is touched, so a refused call leaves a later one free
    // to send.
    if (!interactive || !enabled || !configuration.IsComplete())
        return false;
    if (PlayerPrefs::GetString("StatsDone") == "yes")
        return false;
    // Set before sending, so that a report that fails is not sent again.
    PlayerPrefs::SetString("StatsDone", "yes");
    const std::string body = BuildHardwareStatsForm(values, configuration.secret);
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Must precede the assignment below, which would otherwise overwrite the only pointer to an
    // earlier request.
    ReleaseHardwareStatsRequest();
    gRequest = WWW::Create(configuration.url.c_str(), body.data(), int(body.size()), headers, false, 0, 0);
    return gRequest != nullptr;
}

void sendHardwareStats()
{
    const HardwareStatsConfiguration configuration = ReadHardwareStatsConfiguration();
    // Tested before the values are gathered, which is why the final call can pass true for both
    // flags. "StatsDone" is looked at only in that call.
    if (!IsInteractiveRun() || !GetPlayerSettings().enableHWStatistics || !configuration.IsComplete())
        return;
    InstallURLConnectionDownloads();
    const GfxCaps& caps = GetGraphicsCaps();
    HardwareStatsValues v;
    v.os = GetOperatingSystem();
    v.cpu = GetProcessorType();
    v.gfxname = caps.rendererName;
    v.gfxvendor = caps.vendorName;
    v.gfxversion = RemoveDriverText(caps.versionString, caps.driverVersionString);
    v.gfxdriver = caps.driverVersionString;
    v.cpucount = GetProcessorCount();
    v.ram = GetPhysicalMemoryMB();
    v.vram = caps.videoMemoryMB;
    // Without a screen manager both sizes stay 0 and the form says "0 x 0".
    if (ScreenManager* screen = GetScreenManager())
    {
        v.screenWidth = unsigned(screen->GetWidth());
        v.screenHeight = unsigned(screen->GetHeight());
    }
    BuildSettings* build = GetBuildSettingsIfLoaded();
    v.flags = build != nullptr ? 1 : 0;
    v.build = build != nullptr ? build->m_Version : "0.0.0";
    v.appId = GetPlayerSettings().iPhoneBundleIdentifier;
    v.uuid = GetDeviceUniqueIdentifier();
    v.model = GetHardwareModel();
    v.vireo = kVireoReleaseVersionString;
    StartHardwareStatsReport(true, true, v, configuration);
}

void ReleaseHardwareStatsRequest()
{
    if (gRequest != nullptr)
        gRequest->Release();
    // Cleared so that a second call does not release the same request again.
    gRequest = nullptr;
}
