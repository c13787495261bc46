/*
 * Turns advertising callbacks into effects on the player: a loaded banner joins the engine view,
 * an ad action pauses or resumes the game, and the last failure is kept as a heap record until a
 * load, a reset, a newer failure or destruction removes it. The callbacks reach the shell through
 * Context(), which fills the gaps of a shared override with the application's own functions. The
 * observer works as a pair of calls around a rotation: the first hides the banner and remembers
 * whether it showed, the second resizes, moves and reveals it.
 */
#include "Classes/AdvertisingDelegates.h"

#include "Classes/ShellEngine.h"
#include "Classes/VireoAppController.h"
#include "Classes/VireoView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
    UIView* DefaultEngineView() { return appVireoView(); }
    void DefaultPausePlayer(bool pause) { GetShellEngine().pausePlayer(pause); }
    int DefaultScreenOrientation()
    {
        ScreenManager* screen = GetScreenManager();
        // Without a screen manager the answer is code 1, which IsLandscape() counts as upright.
        return screen != nullptr ? screen->GetScreenOrientation() : 1;
    }
    int DefaultScreenHeightPixels()
    {
        ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? screen->GetHeight() : 0;
    }
    float DefaultScreenScale() { return UIScreen::mainScreen()->scale(); }
    CGRect DefaultStatusBarFrame()
    {
        UIApplication* application = UIApplication::sharedApplication();
        return application != nullptr ? application->statusBarFrame() : CGRect();
    }

    AdShellContext gContext;

    AdShellContext Context()
    {
        // The defaults go into a copy, so gContext keeps its nulls and each member falls back
        // separately: an override that sets only pausePlayer still gets the real engine view and
        // screen values.
        AdShellContext c = gContext;
        if (c.engineView == nullptr) c.engineView = &DefaultEngineView;
        if (c.pausePlayer == nullptr) c.pausePlayer = &DefaultPausePlayer;
        if (c.screenOrientation == nullptr) c.screenOrientation = &DefaultScreenOrientation;
        if (c.screenHeightPixels == nullptr) c.screenHeightPixels = &DefaultScreenHeightPixels;
        if (c.screenScale == nullptr) c.screenScale = &DefaultScreenScale;
        if (c.statusBarFrame == nullptr) c.statusBarFrame = &DefaultStatusBarFrame;
        return c;
    }

    bool IsLandscape(int orientation)
    {
        return orientation == 3 || orientation == 4;
    }

    iPhoneADError* NewError(const ADError& error)
    {
        // The caller owns the record. Both callers hand it straight to m_Error, whose next
        // exchange deletes it.
        iPhoneADError* record = new iPhoneADError();
        record->code = error.code;
        record->description = error.localizedDescription;
        record->reason = error.localizedFailureReason;
        return record;
    }
}

void SetAdShellContext(const AdShellContext* context)
{
    // The struct is copied, so the caller's may go at once, but the functions it points to must
    // stay valid.
    gContext = context != nullptr ? *context : AdShellContext();
}

// ---- Banner

void iPhoneADBannerViewDelegate::resetError()
{
    // Null is swapped in before the delete, so error() cannot return the freed record from then
    // on. A pointer taken from error() earlier is dead after this call.
    delete m_Error.exchange(nullptr);
}

void iPhoneADBannerViewDelegate::bannerViewDidLoadAd(ADBannerView* banner)
{
    resetError();
    // A banner that already has a parent stays where it is, so a repeated load neither moves it
    // nor changes its order among its siblings.
    if (banner->superview() != nullptr)
        return;
    UIView* engineView = Context().engineView();
    if (engineView != nullptr)
        engineView->addSubview(banner);
}

bool iPhoneADBannerViewDelegate::bannerViewActionShouldBegin(ADBannerView*, bool willLeaveApplication)
{
    if (!willLeaveApplication)
        Context().pausePlayer(true);
    return true;
}

void iPhoneADBannerViewDelegate::bannerViewActionDidFinish(ADBannerView*)
{
    Context().pausePlayer(false);
}

void iPhoneADBannerViewDelegate::bannerViewDidFailToReceiveAdWithError(ADBannerView*, const ADError& error)
{
    // The new record is complete before the swap, and the old one is deleted after it, so m_Error
    // holds a valid record throughout.
    delete m_Error.exchange(NewError(error));
}

// ---- Interstitial

void iPhoneADInterstitialAdDelegate::resetError()
{
    delete m_Error.exchange(nullptr);
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidLoad(ADInterstitialAd*)
{
    resetError();
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidUnload(ADInterstitialAd*)
{
    Context().pausePlayer(false);
}

bool iPhoneADInterstitialAdDelegate::interstitialAdActionShouldBegin(ADInterstitialAd*, bool)
{
    return true;
}

void iPhoneADInterstitialAdDelegate::interstitialAdActionDidFinish(ADInterstitialAd*)
{
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidFailWithError(ADInterstitialAd*, const ADError& error)
{
    delete m_Error.exchange(NewError(error));
}

// ---- Rotation

ADBannerViewObserver::ADBannerViewObserver(iPhoneADBannerView* view)
    : m_View(view)
    , m_Visible(view != nullptr && view->view != nullptr && !view->view->isHidden())
{
}

void ADBannerViewObserver::orientationWillChange()
{
    ADBannerView* banner = m_View != nullptr ? m_View->view : nullptr;
    // Taken anew at each rotation, so a banner that was hidden beforehand is still hidden when
    // orientationDidChange() ends.
    m_Visible = banner != nullptr && !banner->isHidden();
    if (banner != nullptr)
        banner->setHidden(true);
}

void ADBannerViewObserver::orientationDidChange()
{
    ADBannerView* banner = m_View != nullptr ? m_View->view : nullptr;
    if (banner == nullptr)
        return;
    AdShellContext context = Context();
    int orientation = context.screenOrientation();
    // The content size sizes the banner; the layout moves only its origin.
    if (m_View->sizeFollowsOrientation)
        banner->setCurrentContentSizeIdentifier(IsLandscape(orientation) ? ADBannerContentSizeIdentifierLandscape
                                                                         : ADBannerContentSizeIdentifierPortrait);
    // Read after the content size is set, because that changes the banner's size and setFrame()
    // below writes the whole frame back.
    CGRect frame = banner->frame();
    if (m_View->layout == kADBannerLayoutBottom)
    {
        CGSize size = ADBannerView::sizeFromBannerContentSizeIdentifier(banner->currentContentSizeIdentifier());
        float scale = context.screenScale();
        // Pixels become points: 1136 pixels at scale 2 give 568, and a banner 50 high then starts
        // at y = 518. A scale of zero or less gives height 0 instead of a division by zero.
        int height = scale > 0.0f ? int(float(context.screenHeightPixels()) / scale) : 0;
        frame.origin = CGPointMake(0.0f, float(height) - size.height);
        banner->setFrame(frame);
    }
    else if (m_View->layout == kADBannerLayoutTop)
    {
        CGRect bar = context.statusBarFrame();
        // In landscape the bar's width is taken as its thickness, as for a frame that does not
        // turn with the interface: a bar 20 wide and 480 high puts the banner at y = 20.
        frame.origin = CGPointMake(0.0f, IsLandscape(orientation) ? bar.size.width : bar.size.height);
        banner->setFrame(frame);
    }
    if (m_Visible)
        banner->setHidden(false);
}
