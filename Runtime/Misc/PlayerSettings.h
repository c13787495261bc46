#pragma once

#include <string>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTypes.h"

// The screen aspect ratios a standalone player offers; serialized as five flags.
struct AspectRatios
{
    AspectRatios() : ratio4x3(true), ratio5x4(true), ratio16x10(true), ratio16x9(true), others(true) {}

    bool ratio4x3;
    bool ratio5x4;
    bool ratio16x10;
    bool ratio16x9;
    bool others;

    static const char* GetTypeString() { return "AspectRatios"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The build's player options. Loaded from "mainData" before the engine starts. Many fields
// belong to other platforms and are kept only because the file format carries them. The
// serialized fields are plain data under their serialized names.
class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PlayerSettings(MemLabelId label);
    ~PlayerSettings() override;

    // Sets the active colour space unless the graphics device already did.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Limits the rendering path to 0 to 2 and the colour space to 0 to 1.
    void CheckConsistency() override;

    // Class callbacks: the initialiser registers the field renames, the post-initialiser
    // sets the default cursor, the clean-up forgets the renames.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // The current name of a renamed serialized field, or null; only while the class is
    // initialised.
    static const char* GetRenamedFieldName(const char* oldName);

    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left.
    bool GetAllowedAutorotation(int index) const;
    // The stored colour space when the graphics capabilities allow choosing it, else 0.
    int GetDesiredColorSpace() const;

    bool GetRunInBackground() const { return runInBackground; }
    void SetRunInBackground(bool run) { runInBackground = run; }

    // Run-time only: set by the web player glue, empty here.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    void SetAbsoluteURL(const std::string& url) { m_AbsoluteURL = url; }
    const std::string& GetSrcValue() const { return m_SrcValue; }
    void SetSrcValue(const std::string& value) { m_SrcValue = value; }

    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetGlesGraphics;
    int targetResolution;
    int accelerometerFrequency;
    std::string companyName;
    std::string productName;
    PPtr<Object> defaultCursor;     // a Texture2D
    Vector2f cursorHotspot;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;
    int m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_UseDX11;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;         // "Override IPod Music"
    bool prepareIOSForRecording;    // "Prepare IOS For Recording"
    bool enableHWStatistics;
    bool usePlayerLog;
    bool stripPhysics;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    int macFullscreenMode;
    UInt32 xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    int wiiHio2Usage;
    int wiiLoadingScreenRectPlacement;
    ColorRGBAf wiiLoadingScreenBackground;
    int wiiLoadingScreenPeriod;
    std::string wiiLoadingScreenFileName;
    Rectf wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier;

private:
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsIfLoaded();

// The graphics capabilities' flag that the colour space may be chosen; the device installs
// its reader when it fills the capabilities. Without one it may not be chosen.
typedef bool (*ColorSpaceChoiceQuery)();
void SetColorSpaceChoiceQuery(ColorSpaceChoiceQuery query);
