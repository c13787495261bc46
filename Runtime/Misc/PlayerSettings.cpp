/*
 * Holds the player options, moves them to and from serialized data and applies a few of them at
 * start-up. One Transfer template describes the data for whatever transfer is passed in, so the
 * order of its calls, the names and the Align calls together form the stored layout.
 * CheckConsistency limits two of the stored values, and AwakeAfterLoad derives the active colour
 * space from one of them. The class callbacks switch the field renames on and off and set the
 * cursor, while the graphics side decides through an installed query whether the stored colour
 * space counts.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include <cstring>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

namespace
{
    // The math values as the settings store them: their floats in order, the node flagged
    // as a math value.
    enum { kMathValueNodeFlag = 0x200000 };

    // Points at the live vector, so a transfer through this short-lived wrapper reads or fills the
    // settings field itself. The vector must outlive the call. The colour and rectangle wrappers
    // below work the same way.
    struct SerializedVector2
    {
        Vector2f* v;
        static const char* GetTypeString() { return "Vector2f"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.AddMetaFlag(kMathValueNodeFlag);
            transfer.Transfer(v->x, "x");
            transfer.Transfer(v->y, "y");
        }
    };

    struct SerializedColor
    {
        ColorRGBAf* c;
        // The stored name lacks the final f of the C++ type, unlike those of the vector and the
        // rectangle.
        static const char* GetTypeString() { return "ColorRGBA"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.AddMetaFlag(kMathValueNodeFlag);
            transfer.Transfer(c->r, "r");
            transfer.Transfer(c->g, "g");
            transfer.Transfer(c->b, "b");
            transfer.Transfer(c->a, "a");
        }
    };

    struct SerializedRect
    {
        Rectf* r;
        static const char* GetTypeString() { return "Rectf"; }
        static constexpr bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.AddMetaFlag(kMathValueNodeFlag);
            transfer.Transfer(r->x, "x");
            transfer.Transfer(r->y, "y");
            transfer.Transfer(r->width, "width");
            transfer.Transfer(r->height, "height");
        }
    };

    struct FieldRename
    {
        const char* oldName;
        const char* newName;
    };
    // Each row leads from the old stored name to the present one, so defaultWebScreenWidth is
    // answered with defaultScreenWidthWeb.
    const FieldRename kFieldRenames[] = {
        {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"defaultWebScreenHeight", "defaultScreenHeightWeb"}};
    bool gFieldRenamesRegistered = false;

    // While this is null, GetDesiredColorSpace answers 0 whatever the settings hold.
    ColorSpaceChoiceQuery gColorSpaceChoiceQuery = nullptr;

    int Clamp(int value, int low, int high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    // Older data numbered the render resolutions differently.
    void ConvertTargetResolution(int& resolution)
    {
        // 2 becomes 0, 1 becomes 6 and other values stay. Neither result is itself converted, so a
        // second pass changes nothing; Transfer can therefore call this each time without asking
        // for the data's version.
        if (resolution == 2)
            resolution = 0;
        else if (resolution == 1)
            resolution = 6;
    }
}

// The stored names are the ratios themselves, so the members can be renamed without touching the
// data. The closing Align pads after the five flags, so that the next field starts on a boundary.
template<class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

// These values hold until a transfer reads over them. Members left out use their own constructors:
// the company and product names start empty, and the aspect ratios start with all five flags true.
// The list follows the declaration order in the header, which is the order C++ initialises in.
PlayerSettings::PlayerSettings(MemLabelId label)
    : GlobalGameManager(label),
      AndroidProfiler(false),
      defaultScreenOrientation(0),
      targetDevice(2),
      targetGlesGraphics(1),
      targetResolution(0),
      accelerometerFrequency(60),
      cursorHotspot(0.0f, 0.0f),
      defaultScreenWidth(1024),
      defaultScreenHeight(768),
      defaultScreenWidthWeb(960),
      defaultScreenHeightWeb(600),
      m_RenderingPath(1),
      m_ActiveColorSpace(0),
      m_MTRendering(true),
      m_UseDX11(false),
      iosShowActivityIndicatorOnLoading(-1),
      androidShowActivityIndicatorOnLoading(-1),
      displayResolutionDialog(1),
      allowedAutorotateToPortrait(true),
      allowedAutorotateToPortraitUpsideDown(true),
      allowedAutorotateToLandscapeRight(true),
      allowedAutorotateToLandscapeLeft(true),
      useOSAutorotation(true),
      use32BitDisplayBuffer(true),
      use24BitDepthBuffer(false),
      defaultIsFullScreen(true),
      defaultIsNativeResolution(true),
      runInBackground(false),
      captureSingleScreen(false),
      overrideIPodMusic(false),
      prepareIOSForRecording(false),
      enableHWStatistics(true),
      usePlayerLog(true),
      stripPhysics(false),
      forceSingleInstance(false),
      resizableWindow(false),
      gpuSkinning(true),
      xboxEnableAvatar(false),
      xboxEnableKinect(false),
      xboxEnableKinectAutoTracking(false),
      xboxEnableFitness(false),
      macFullscreenMode(2),
      xboxSpeechDB(0),
      xboxEnableHeadOrientation(false),
      wiiHio2Usage(-1),
      wiiLoadingScreenRectPlacement(0),
      wiiLoadingScreenBackground(1.0f, 1.0f, 1.0f, 1.0f),
      wiiLoadingScreenPeriod(1000),
      iPhoneBundleIdentifier("com.Company.ProductName")
{
}

PlayerSettings::~PlayerSettings()
{
}

// Moving, adding or dropping a call here changes the stored layout, and so does moving an Align.
template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    TRANSFER(AndroidProfiler);
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(targetGlesGraphics);
    TRANSFER(targetResolution);
    ConvertTargetResolution(targetResolution);
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    transfer.Align();
    TRANSFER(productName);
    transfer.Align();

    // The member is a PPtr<Object>, so the narrower type name is spelled out for the data. The
    // class of the target is not checked until PostInitializeClass uses it.
    transfer.TransferWithTypeString(defaultCursor, "defaultCursor", "PPtr<Texture2D>");
    SerializedVector2 hotspot = {&cursorHotspot};
    transfer.Transfer(hotspot, "cursorHotspot");
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_UseDX11);
    transfer.Align();

    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(displayResolutionDialog);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(use24BitDepthBuffer);
    transfer.Align();

    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    // These two stored names contain spaces, which a member name cannot, so they are given as
    // strings.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    TRANSFER(enableHWStatistics);
    TRANSFER(usePlayerLog);
    TRANSFER(stripPhysics);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    // Keeps one flag's place in the layout: false is written, and a value that is read is dropped.
    // Without it, gpuSkinning and the flags after it would move up.
    bool reserved = false;
    transfer.Transfer(reserved, "reserved");
    TRANSFER(gpuSkinning);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    transfer.Align();

    TRANSFER(macFullscreenMode);
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    transfer.Align();

    TRANSFER(wiiHio2Usage);
    TRANSFER(wiiLoadingScreenRectPlacement);
    SerializedColor background = {&wiiLoadingScreenBackground};
    transfer.Transfer(background, "wiiLoadingScreenBackground");
    TRANSFER(wiiLoadingScreenPeriod);
    TRANSFER(wiiLoadingScreenFileName);
    transfer.Align();

    SerializedRect rect = {&wiiLoadingScreenRect};
    transfer.Transfer(rect, "wiiLoadingScreenRect");
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(iPhoneBundleIdentifier);
    transfer.Align();
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // -1 means that no colour space is active yet; any other value is left alone.
    if (GetActiveColorSpace() == -1)
        SetActiveColorSpace(GetDesiredColorSpace());
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored 5 becomes 2 and a stored -1 becomes 0.
    m_RenderingPath = Clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = Clamp(m_ActiveColorSpace, 0, 1);
}

void PlayerSettings::InitializeClass()
{
    // Only a flag changes, since the table is constant, so the class can be initialised and
    // cleaned up repeatedly.
    gFieldRenamesRegistered = true;
}

void PlayerSettings::PostInitializeClass()
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr)
        return;
    // Only a texture may become the cursor; a reference of another class counts as none.
    Object* cursor = settings->defaultCursor.Get();
    if (cursor != nullptr && !cursor->IsDerivedFrom(ClassID_Texture2D))
        cursor = nullptr;
    // Also reached without a usable cursor: null is then passed on together with the stored
    // hotspot.
    SetDefaultCursor(cursor, settings->cursorHotspot.x, settings->cursorHotspot.y);
}

void PlayerSettings::CleanupClass()
{
    gFieldRenamesRegistered = false;
}

// Null covers three cases: the renames are off, the name is null, or it is not an old name. A
// current name such as defaultScreenWidthWeb therefore gives null too.
const char* PlayerSettings::GetRenamedFieldName(const char* oldName)
{
    if (!gFieldRenamesRegistered || oldName == nullptr)
        return nullptr;
    for (const FieldRename& rename : kFieldRenames)
    {
        if (std::strcmp(rename.oldName, oldName) == 0)
            return rename.newName;
    }
    return nullptr;
}

bool PlayerSettings::GetAllowedAutorotation(int index) const
{
    switch (index)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    // An index such as -1 or 4 is logged and then reads as an orientation that is not allowed.
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    // Asked again on each call, so the answer can change once a query is installed. With 1 stored,
    // the result is 1 if the query says yes and 0 otherwise.
    const bool canChoose = gColorSpaceChoiceQuery != nullptr && gColorSpaceChoiceQuery();
    return canChoose ? m_ActiveColorSpace : 0;
}

// Dereferences the table's pointer without a test, so the settings must already be there. Code
// that may run earlier uses GetPlayerSettingsIfLoaded and checks for null.
PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetManagerFromTable(ManagerContext::kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsIfLoaded()
{
    return static_cast<PlayerSettings*>(GetManagerFromTable(ManagerContext::kPlayerSettings));
}

// Replaces the previous query; passing null brings back the fixed answer 0.
void SetColorSpaceChoiceQuery(ColorSpaceChoiceQuery query)
{
    gColorSpaceChoiceQuery = query;
}
