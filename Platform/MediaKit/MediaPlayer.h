#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/MediaKit/MainQueue.h"
#include "Platform/MediaKit/MediaAsset.h"

// Playback of an asset's timeline: the player keeps the time running while its rate is not
// zero, on a clock of its own (settable in tests). It shows no pictures and plays no sound by
// itself: pictures come from an asset reader or a view that asks for them.

enum MKPlayerItemStatus
{
    kMKPlayerItemStatusUnknown = 0,
    kMKPlayerItemStatusReadyToPlay = 1,
    kMKPlayerItemStatusFailed = 2
};

typedef int MKObserverToken;

class MKPlayerItem
{
public:
    // The status turns ready (or failed) on the main queue after creation.
    static std::shared_ptr<MKPlayerItem> playerItemWithAsset(const MKAssetRef& asset);

    const MKAssetRef& asset() const { return m_Asset; }
    MKPlayerItemStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }
    MKTime duration() const { return m_Duration; }

    // Status observers: with initial, called at once with the current status, then on changes.
    MKObserverToken addStatusObserver(std::function<void(MKPlayerItemStatus)> observer, bool initial);
    // End-of-item observers ("did play to end time").
    MKObserverToken addEndObserver(std::function<void()> observer);
    void removeObserver(MKObserverToken token);

    // Audio volume set through the item's audio mix (0..1 per track; kept, not played).
    void setAudioVolume(int trackID, float volume) { m_Volumes[trackID] = volume; }
    float audioVolume(int trackID) const;

private:
    friend class MKPlayer;
    explicit MKPlayerItem(const MKAssetRef& asset) : m_Asset(asset) {}
    void becomeReady();
    void postEnd();

    MKAssetRef m_Asset;
    MKPlayerItemStatus m_Status = kMKPlayerItemStatusUnknown;
    std::string m_Error;
    MKTime m_Duration = MKTimeInvalid();
    MKObserverToken m_NextToken = 1;
    std::map<MKObserverToken, std::function<void(MKPlayerItemStatus)>> m_StatusObservers;
    std::map<MKObserverToken, std::function<void()>> m_EndObservers;
    std::map<int, float> m_Volumes;
};
typedef std::shared_ptr<MKPlayerItem> MKPlayerItemRef;

class MKPlayer : public MKMainQueuePoller
{
public:
    typedef std::function<double()> Clock;
    explicit MKPlayer(const MKPlayerItemRef& item);

    // Seconds on a monotonic clock unless set.
    void setClock(Clock clock);

    const MKPlayerItemRef& currentItem() const { return m_Item; }
    void replaceCurrentItemWithPlayerItem(const MKPlayerItemRef& item);
    // Called with the new current item (null allowed); with initial, at once as well.
    MKObserverToken addCurrentItemObserver(std::function<void(MKPlayerItem*)> observer, bool initial);
    void removeObserver(MKObserverToken token);

    float rate() const { return m_Rate; }
    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    void setRate(float rate);
    MKTime currentTime() const;
    void seekToTime(MKTime time);

    bool allowsExternalPlayback = true;

    void pollOnMainQueue() override;

private:
    double seconds() const;

    MKPlayerItemRef m_Item;
    Clock m_Clock;
    float m_Rate = 0.0f;
    double m_BaseTime = 0.0;   // item time at m_BaseClock
    double m_BaseClock = 0.0;
    MKObserverToken m_NextToken = 1;
    std::map<MKObserverToken, std::function<void(MKPlayerItem*)>> m_ItemObservers;
};
