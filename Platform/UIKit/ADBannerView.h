#pragma once

#include <string>
#include "Platform/UIKit/UIView.h"

// Advertising views with a local ad source in place of an ad network: the source is told what
// happens next (an ad arrives, fails, the user taps it, the ad goes away) and calls the view's
// delegate as a network-fed view would. Main thread only.

// The banner sizes, points.
extern const char* const ADBannerContentSizeIdentifierPortrait;  // 320 x 50
extern const char* const ADBannerContentSizeIdentifierLandscape; // 480 x 32

struct ADError
{
    int code = 0;
    std::string localizedDescription;   // empty when missing
    std::string localizedFailureReason; // empty when missing
};

class ADBannerView;
class ADInterstitialAd;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() {}
    virtual void bannerViewDidLoadAd(ADBannerView* banner) = 0;
    virtual bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(ADBannerView* banner) = 0;
    virtual void bannerViewDidFailToReceiveAdWithError(ADBannerView* banner, const ADError& error) = 0;
};

class ADBannerView : public UIView
{
public:
    // Portrait content size, at the origin.
    ADBannerView();

    // A zero size for an identifier the view does not know.
    static CGSize sizeFromBannerContentSizeIdentifier(const std::string& identifier);
    const std::string& currentContentSizeIdentifier() const { return m_Identifier; }
    // The view takes the identifier's size (a known one), keeping its origin.
    void setCurrentContentSizeIdentifier(const std::string& identifier);

    ADBannerViewDelegate* delegate() const { return m_Delegate; }
    void setDelegate(ADBannerViewDelegate* delegate) { m_Delegate = delegate; }
    bool isBannerLoaded() const { return m_Loaded; }
    bool isActionInProgress() const { return m_ActionInProgress; }

private:
    friend class FakeAdSource;
    std::string m_Identifier;
    ADBannerViewDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
};

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() {}
    virtual void interstitialAdDidLoad(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdDidUnload(ADInterstitialAd* ad) = 0;
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd* ad, bool willLeaveApplication) = 0;
    virtual void interstitialAdActionDidFinish(ADInterstitialAd* ad) = 0;
    virtual void interstitialAdDidFailWithError(ADInterstitialAd* ad, const ADError& error) = 0;
};

class ADInterstitialAd
{
public:
    ADInterstitialAdDelegate* delegate() const { return m_Delegate; }
    void setDelegate(ADInterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    bool isLoaded() const { return m_Loaded; }

private:
    friend class FakeAdSource;
    ADInterstitialAdDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
};

// Drives the views' delegates. A view without a delegate only changes its state.
class FakeAdSource
{
public:
    static void DeliverAd(ADBannerView& banner);
    static void FailAd(ADBannerView& banner, const ADError& error);
    // The action begins only when the delegate allows it; answers whether it did.
    static bool TapAd(ADBannerView& banner, bool willLeaveApplication);
    static void FinishAction(ADBannerView& banner);

    static void DeliverAd(ADInterstitialAd& ad);
    static void FailAd(ADInterstitialAd& ad, const ADError& error);
    static bool TapAd(ADInterstitialAd& ad, bool willLeaveApplication);
    static void FinishAction(ADInterstitialAd& ad);
    static void UnloadAd(ADInterstitialAd& ad);
};
