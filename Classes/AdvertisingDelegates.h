#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include "Platform/UIKit/ADBannerView.h"

class UIView;

// The shell's own advertising delegates: a loaded banner goes into the engine view, the player
// pauses while an ad takes over the screen and resumes afterwards, and the last error is kept
// for the scripts. Main thread only.

struct iPhoneADError
{
    int32_t code = 0;
    std::string description;
    std::string reason;
};

enum iPhoneADBannerLayout
{
    kADBannerLayoutInPlace = 0,
    kADBannerLayoutTop = 1,
    kADBannerLayoutBottom = 2
};

struct iPhoneADBannerView
{
    ADBannerView* view = nullptr;
    void* other = nullptr;
    bool sizeFollowsOrientation = false;
    int32_t layout = kADBannerLayoutInPlace;
};

// What the delegates use of the shell and the engine, so that tests can stand in for it. Unset
// members take the application's engine view, the engine's pause entry point, the screen
// manager's orientation and size, the main screen's scale and the status bar.
struct AdShellContext
{
    UIView* (*engineView)() = nullptr;
    void (*pausePlayer)(bool pause) = nullptr;
    int (*screenOrientation)() = nullptr;   // 1 to 4
    int (*screenHeightPixels)() = nullptr;  // in the current orientation
    float (*screenScale)() = nullptr;
    CGRect (*statusBarFrame)() = nullptr;
};
// Null restores the defaults.
void SetAdShellContext(const AdShellContext* context);

class iPhoneADBannerViewDelegate : public ADBannerViewDelegate
{
public:
    iPhoneADBannerViewDelegate() {}
    ~iPhoneADBannerViewDelegate() override { resetError(); }

    void resetError();
    // The last error, null when there is none.
    const iPhoneADError* error() const { return m_Error.load(std::memory_order_seq_cst); }

    void bannerViewDidLoadAd(ADBannerView* banner) override;
    bool bannerViewActionShouldBegin(ADBannerView* banner, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(ADBannerView* banner) override;
    void bannerViewDidFailToReceiveAdWithError(ADBannerView* banner, const ADError& error) override;

private:
    iPhoneADBannerViewDelegate(const iPhoneADBannerViewDelegate&) = delete;
    iPhoneADBannerViewDelegate& operator=(const iPhoneADBannerViewDelegate&) = delete;
    std::atomic<iPhoneADError*> m_Error{nullptr};
};

class iPhoneADInterstitialAdDelegate : public ADInterstitialAdDelegate
{
public:
    iPhoneADInterstitialAdDelegate() {}
    ~iPhoneADInterstitialAdDelegate() override { resetError(); }

    void resetError();
    const iPhoneADError* error() const { return m_Error.load(std::memory_order_seq_cst); }

    void interstitialAdDidLoad(ADInterstitialAd* ad) override;
    void interstitialAdDidUnload(ADInterstitialAd* ad) override;
    bool interstitialAdActionShouldBegin(ADInterstitialAd* ad, bool willLeaveApplication) override;
    void interstitialAdActionDidFinish(ADInterstitialAd* ad) override;
    void interstitialAdDidFailWithError(ADInterstitialAd* ad, const ADError& error) override;

private:
    iPhoneADInterstitialAdDelegate(const iPhoneADInterstitialAdDelegate&) = delete;
    iPhoneADInterstitialAdDelegate& operator=(const iPhoneADInterstitialAdDelegate&) = delete;
    std::atomic<iPhoneADError*> m_Error{nullptr};
};

// Keeps a banner in place across interface rotations.
class ADBannerViewObserver
{
public:
    explicit ADBannerViewObserver(iPhoneADBannerView* view);
    void orientationWillChange();
    void orientationDidChange();
    bool visible() const { return m_Visible; }

private:
    iPhoneADBannerView* m_View;
    bool m_Visible;
};
