/*
 * Resizes a banner by its content-size identifier and plays ad events into banner and interstitial
 * delegates. Load, failure, finish and unload events update the object's flags before calling the
 * delegate, so a callback that queries it sees the new state. A tap instead asks the delegate
 * first, since the answer decides the outcome. Banners also track a running action, which blocks
 * further taps until it is finished; interstitials track only whether they are loaded.
 */
#include "Platform/UIKit/ADBannerView.h"

const char* const ADBannerContentSizeIdentifierPortrait = "ADBannerContentSizeIdentifierPortrait";
const char* const ADBannerContentSizeIdentifierLandscape = "ADBannerContentSizeIdentifierLandscape";

// The literal frame size must match what the portrait identifier maps to.
ADBannerView::ADBannerView()
    : UIView(CGRectMake(0.0f, 0.0f, 320.0f, 50.0f))
    , m_Identifier(ADBannerContentSizeIdentifierPortrait)
{
}

CGSize ADBannerView::sizeFromBannerContentSizeIdentifier(const std::string& identifier)
{
    CGSize size;
    size.width = 0.0f;
    size.height = 0.0f;
    // Compares text, not pointers, so an equal string built elsewhere also matches.
    if (identifier == ADBannerContentSizeIdentifierPortrait)
    {
        size.width = 320.0f;
        size.height = 50.0f;
    }
    else if (identifier == ADBannerContentSizeIdentifierLandscape)
    {
        size.width = 480.0f;
        size.height = 32.0f;
    }
    return size;
}

void ADBannerView::setCurrentContentSizeIdentifier(const std::string& identifier)
{
    m_Identifier = identifier;
    CGSize size = sizeFromBannerContentSizeIdentifier(identifier);
    // Zero width marks an unknown identifier, and the frame stays as it was. With landscape, a
    // frame at (10, 20) stays there and becomes 480 x 32.
    if (size.width <= 0.0f)
        return;
    CGRect rect = frame();
    rect.size = size;
    setFrame(rect);
}

void FakeAdSource::DeliverAd(ADBannerView& banner)
{
    banner.m_Loaded = true;
    if (banner.m_Delegate != nullptr)
        banner.m_Delegate->bannerViewDidLoadAd(&banner);
}

void FakeAdSource::FailAd(ADBannerView& banner, const ADError& error)
{
    banner.m_Loaded = false;
    if (banner.m_Delegate != nullptr)
        banner.m_Delegate->bannerViewDidFailToReceiveAdWithError(&banner, error);
}

bool FakeAdSource::TapAd(ADBannerView& banner, bool willLeaveApplication)
{
    if (!banner.m_Loaded || banner.m_ActionInProgress)
        return false;
    bool begin = banner.m_Delegate == nullptr || banner.m_Delegate->bannerViewActionShouldBegin(&banner, willLeaveApplication);
    // A tap that leaves the application returns true yet records no action, so a later
    // FinishAction sends no callback for it.
    banner.m_ActionInProgress = begin && !willLeaveApplication;
    return begin;
}

void FakeAdSource::FinishAction(ADBannerView& banner)
{
    if (!banner.m_ActionInProgress)
        return;
    // Cleared before the callback, so the delegate may accept a new tap from inside it.
    banner.m_ActionInProgress = false;
    if (banner.m_Delegate != nullptr)
        banner.m_Delegate->bannerViewActionDidFinish(&banner);
}

void FakeAdSource::DeliverAd(ADInterstitialAd& ad)
{
    ad.m_Loaded = true;
    if (ad.m_Delegate != nullptr)
        ad.m_Delegate->interstitialAdDidLoad(&ad);
}

void FakeAdSource::FailAd(ADInterstitialAd& ad, const ADError& error)
{
    ad.m_Loaded = false;
    if (ad.m_Delegate != nullptr)
        ad.m_Delegate->interstitialAdDidFailWithError(&ad, error);
}

bool FakeAdSource::TapAd(ADInterstitialAd& ad, bool willLeaveApplication)
{
    if (!ad.m_Loaded)
        return false;
    return ad.m_Delegate == nullptr || ad.m_Delegate->interstitialAdActionShouldBegin(&ad, willLeaveApplication);
}

void FakeAdSource::FinishAction(ADInterstitialAd& ad)
{
    if (ad.m_Delegate != nullptr)
        ad.m_Delegate->interstitialAdActionDidFinish(&ad);
}

void FakeAdSource::UnloadAd(ADInterstitialAd& ad)
{
    // A repeated unload notifies nobody.
    if (!ad.m_Loaded)
        return;
    ad.m_Loaded = false;
    if (ad.m_Delegate != nullptr)
        ad.m_Delegate->interstitialAdDidUnload(&ad);
}
