/*
 * Keeps a playback position by arithmetic on a clock and reports when an item becomes ready or
 * ends. An item finds its status on the main queue, loading the asset there if needed. The player
 * stores a base time and the clock reading that belongs to it, and whatever changes the rate,
 * clock, item or position must renew both. Each drain of the main queue polls the player for the
 * end.
 */
#include "Platform/MediaKit/MediaPlayer.h"

#include <cmath>
#include <ctime>

std::shared_ptr<MKPlayerItem> MKPlayerItem::playerItemWithAsset(const MKAssetRef& asset)
{
    if (!asset)
        return nullptr;
    std::shared_ptr<MKPlayerItem> item(new MKPlayerItem(asset));
    std::weak_ptr<MKPlayerItem> weak = item;
    // Deferred so that the creator can add observers first. The weak pointer lets an item dropped
    // before then go away.
    MKPostToMainQueue([weak]() {
        if (auto it = weak.lock())
            it->becomeReady();
    });
    return item;
}

void MKPlayerItem::becomeReady()
{
    std::string error;
    MKKeyValueStatus status = m_Asset->statusOfValueForKey("playable", &error);
    if (status == kMKKeyValueStatusUnknown || status == kMKKeyValueStatusLoading)
    {
        // This blocks the main thread until the file has been examined.
        m_Asset->loadValuesNow();
        status = m_Asset->statusOfValueForKey("playable", &error);
    }
    if (status != kMKKeyValueStatusLoaded || !m_Asset->isPlayable())
    {
        m_Status = kMKPlayerItemStatusFailed;
        m_Error = error.empty() ? "The item cannot be played." : error;
    }
    else
    {
        m_Status = kMKPlayerItemStatusReadyToPlay;
        m_Duration = m_Asset->duration();
    }
    // Observers may add or remove observers while being called, so the loop runs over a copy.
    auto observers = m_StatusObservers;
    for (auto& entry : observers)
        entry.second(m_Status);
}

void MKPlayerItem::postEnd()
{
    auto observers = m_EndObservers;
    for (auto& entry : observers)
        entry.second();
}

MKObserverToken MKPlayerItem::addStatusObserver(std::function<void(MKPlayerItemStatus)> observer, bool initial)
{
    MKObserverToken token = m_NextToken++;
    m_StatusObservers[token] = observer;
    if (initial)
        observer(m_Status);
    return token;
}

MKObserverToken MKPlayerItem::addEndObserver(std::function<void()> observer)
{
    // Both kinds of observer draw from one counter, so a token names one entry at most and
    // removeObserver can try both maps.
    MKObserverToken token = m_NextToken++;
    m_EndObservers[token] = std::move(observer);
    return token;
}

void MKPlayerItem::removeObserver(MKObserverToken token)
{
    m_StatusObservers.erase(token);
    m_EndObservers.erase(token);
}

float MKPlayerItem::audioVolume(int trackID) const
{
    auto it = m_Volumes.find(trackID);
    // A track without a set volume plays at full volume, 1.
    return it == m_Volumes.end() ? 1.0f : it->second;
}

namespace
{
double MonotonicNow()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}
}

MKPlayer::MKPlayer(const MKPlayerItemRef& item) : m_Item(item), m_Clock(&MonotonicNow) {}

void MKPlayer::setClock(Clock clock)
{
    // Read on the old clock before the switch, so the position does not jump.
    double now = seconds();
    m_Clock = clock ? clock : Clock(&MonotonicNow);
    m_BaseTime = now;
    m_BaseClock = m_Clock();
}

// With base time 10, rate 2 and 3 seconds gone on the clock, the position is 16, capped at a valid
// duration. A negative rate stops at zero.
double MKPlayer::seconds() const
{
    if (m_Rate == 0.0f)
        return m_BaseTime;
    double t = m_BaseTime + (m_Clock() - m_BaseClock) * m_Rate;
    if (m_Item && (m_Item->duration().flags & kMKTimeFlagsValid))
        t = std::fmin(t, MKTimeGetSeconds(m_Item->duration()));
    return t < 0.0 ? 0.0 : t;
}

void MKPlayer::replaceCurrentItemWithPlayerItem(const MKPlayerItemRef& item)
{
    // The rate is kept, so a running player goes on with the new item from zero.
    m_Item = item;
    m_BaseTime = 0.0;
    m_BaseClock = m_Clock();
    auto observers = m_ItemObservers;
    for (auto& entry : observers)
        entry.second(item.get());
}

MKObserverToken MKPlayer::addCurrentItemObserver(std::function<void(MKPlayerItem*)> observer, bool initial)
{
    MKObserverToken token = m_NextToken++;
    m_ItemObservers[token] = observer;
    if (initial)
        observer(m_Item.get());
    return token;
}

void MKPlayer::removeObserver(MKObserverToken token) { m_ItemObservers.erase(token); }

void MKPlayer::setRate(float rate)
{
    // The time so far is fixed at the old rate first; otherwise the new rate would apply to time
    // already played.
    m_BaseTime = seconds();
    m_BaseClock = m_Clock();
    m_Rate = rate;
}

MKTime MKPlayer::currentTime() const { return MKTimeMakeWithSeconds(seconds(), 1000000); }

void MKPlayer::seekToTime(MKTime time)
{
    double t = MKTimeGetSeconds(time);
    // An invalid time is NaN in seconds and seeks to zero, as negative times do.
    m_BaseTime = std::isfinite(t) && t > 0.0 ? t : 0.0;
    m_BaseClock = m_Clock();
}

void MKPlayer::pollOnMainQueue()
{
    if (m_Rate == 0.0f || !m_Item || m_Item->status() != kMKPlayerItemStatusReadyToPlay)
        return;
    MKTime duration = m_Item->duration();
    if (!(duration.flags & kMKTimeFlagsValid) || seconds() < MKTimeGetSeconds(duration))
        return;
    // At the end the player stops on the last frame and tells the item's observers.
    setRate(0.0f);
    // The rate is already zero, so an observer can start playback again without being overruled.
    // The local reference keeps the item alive if an observer replaces it.
    MKPlayerItemRef item = m_Item;
    item->postEnd();
}
