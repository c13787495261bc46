#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Vireo/CMVideoSampling.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/UIKit/UIView.h"

// A view that shows a player's pictures; the player is held by the view's layer.
class VideoPlayerView : public UIView
{
public:
    explicit VideoPlayerView(const CGRect& frame) : UIView(frame) {}
    ~VideoPlayerView() override { setPlayer(nullptr); }
    MKPlayer* player() const { return m_Player; }
    void setPlayer(MKPlayer* player) { m_Player = player; }

private:
    MKPlayer* m_Player = nullptr;
};

class VideoPlayerDelegate
{
public:
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // The movie cannot be played (an unreadable or undecodable file); after the report.
    virtual void onPlayerDidFailToPlay() {}

protected:
    ~VideoPlayerDelegate() {}
};

// Plays a movie into a view, or frame by frame into a GL texture. Main thread only; the
// asset's values load on a worker and come back through the media main queue.
class VideoPlayer
{
public:
    // Main context is ES 2 and the URL is a file URL.
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayer();
    ~VideoPlayer();

    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view) { return _play(view); }
    bool playToTexture() { return _play(nullptr); }
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind() { seekToTimestamp(MKTimeZero()); }
    void seekTo(float seconds) { seekToTimestamp(MKTimeMakeWithSeconds(seconds, 1)); }
    void seekToTimestamp(MKTime time);
    // The texture of the frame due at the player's time; 0 without a reader or at the end.
    uint32_t curFrameTexture();
    bool setAudioVolume(float volume);

    bool readyToPlay() const { return _playerReady; }
    const float* videoSize() const { return _videoSize; }
    MKTime duration() const { return _duration; }
    float durationSeconds() const;

    void unloadPlayer();

    // The player, for tests (its clock).
    MKPlayer* player() const { return _player.get(); }

private:
    bool _play(VideoPlayerView* view);
    void prepareAsset(const MKAssetRef& asset, const std::vector<std::string>& keys);
    void itemStatusChanged(MKPlayerItemStatus status);
    void currentItemChanged(MKPlayerItem* item);
    void becomeReady();
    void prepareReader();
    void playerItemDidReachEnd();
    void reportError(const std::string& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    VideoPlayerDelegate* m_Delegate = nullptr;
    MKPlayerItemRef _playerItem;
    std::unique_ptr<MKPlayer> _player;
    std::unique_ptr<MKAssetReader> _reader;
    std::unique_ptr<MKAssetReaderTrackOutput> _videoOut;
    MKSampleBufferRef _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    MKTime _duration, _curTime, _curFrameTimestamp, _lastFrameTimestamp;
    float _videoSize[2] = {0.0f, 0.0f};
    bool _playerReady = false, _assetReady = false, _itemReady = false;

    MKObserverToken m_ItemStatusToken = 0, m_ItemEndToken = 0, m_CurrentItemToken = 0;
    // Completions that come back after the player is gone find this expired.
    std::shared_ptr<VideoPlayer*> m_Alive;
};
