/*
 * Plays a video asset either into a view or, frame by frame, into a GL texture. Loading is
 * asynchronous: loadVideo leads to prepareAsset, which sets up the item and the player, and their
 * observers then report readiness to the delegate. _play works only after that; without a view it
 * also starts an asset reader. From then on curFrameTexture advances the reader to the player's
 * clock, so the player sets the pace and the reader supplies the pixels.
 */
#include "Classes/Vireo/VideoPlayer.h"

#include <cstdio>

#include "Classes/Vireo/GlesHelper.h"

// Texture playback needs a local file, because prepareReader refuses other URLs, and an ES 2 main
// context.
bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    auto asset = MKAsset::assetWithURL(url);
    return MainContextIsES2() && asset && asset->isFileURL();
}

VideoPlayer::VideoPlayer() : m_Alive(std::make_shared<VideoPlayer*>(this))
{
    _curTime = _duration = _lastFrameTimestamp = _curFrameTimestamp = MKTimeZero();
    _videoSampling.glTex[0] = _videoSampling.glTex[1] = 0;
}

VideoPlayer::~VideoPlayer()
{
    // Dropped first, so that a load callback arriving later finds the weak pointer expired and
    // does not reach a destroyed player.
    m_Alive.reset();
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
}

// True means only that loading has started; later failures reach the delegate through reportError.
bool VideoPlayer::loadVideo(const std::string& url)
{
    MKAssetRef asset = MKAsset::assetWithURL(url);
    if (!asset)
        return false;
    std::vector<std::string> keys = {"tracks", "playable"};
    // The callback holds a weak pointer rather than this, since the player may be destroyed before
    // the keys are loaded.
    std::weak_ptr<VideoPlayer*> alive = m_Alive;
    asset->loadValuesAsynchronously(keys, [alive, asset, keys]() {
        if (auto self = alive.lock())
            (*self)->prepareAsset(asset, keys);
    });
    return true;
}

void VideoPlayer::prepareAsset(const MKAssetRef& asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
    {
        std::string error;
        if (asset->statusOfValueForKey(key, &error) == kMKKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->isPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The old item's observers go while their tokens are still held; the tokens are overwritten
    // just below.
    if (_playerItem)
    {
        _playerItem->removeObserver(m_ItemStatusToken);
        _playerItem->removeObserver(m_ItemEndToken);
        _playerItem.reset();
    }
    _playerItem = MKPlayerItem::playerItemWithAsset(asset);
    m_ItemStatusToken = _playerItem->addStatusObserver([this](MKPlayerItemStatus s) { itemStatusChanged(s); }, true);
    m_ItemEndToken = _playerItem->addEndObserver([this]() { playerItemDidReachEnd(); });

    if (!_player)
    {
        _player.reset(new MKPlayer(_playerItem));
        m_CurrentItemToken = _player->addCurrentItemObserver([this](MKPlayerItem* i) { currentItemChanged(i); }, true);
        _player->allowsExternalPlayback = false;
    }
    // A player kept from an earlier load is switched to the new item; one that already holds the
    // item is just rewound.
    if (_player->currentItem() != _playerItem)
        _player->replaceCurrentItemWithPlayerItem(_playerItem);
    else
        _player->seekToTime(MKTimeZero());
}

void VideoPlayer::currentItemChanged(MKPlayerItem* item)
{
    if (!item)
        return;
    // Readiness needs both this flag and _assetReady. The two events may come in either order, and
    // the handler that finds the other flag set calls becomeReady.
    _itemReady = true;
    if (_assetReady)
        becomeReady();
}

void VideoPlayer::itemStatusChanged(MKPlayerItemStatus status)
{
    if (status == kMKPlayerItemStatusFailed)
    {
        reportError(_playerItem->error(), "prepareAsset");
        return;
    }
    if (status != kMKPlayerItemStatusReadyToPlay)
        return;
    std::vector<MKAssetTrack> video = _playerItem->asset()->videoTracks();
    if (!video.empty())
    {
        _videoSize[0] = video[0].naturalWidth;
        _videoSize[1] = video[0].naturalHeight;
    }
    // Kept for prepareReader, which uses it as the end of the reading range.
    _duration = _playerItem->duration();
    _assetReady = true;
    if (_itemReady)
        becomeReady();
}

void VideoPlayer::becomeReady()
{
    _playerReady = true;
    if (m_Delegate)
        m_Delegate->onPlayerReady();
}

// Answers false until becomeReady has run. With a view the player shows its picture there; with
// null the reader is prepared for curFrameTexture.
bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (view)
        view->setPlayer(_player.get());
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = MKTimeZero();
    _player->play();
    return true;
}

bool VideoPlayer::isPlaying() const { return _playerReady && _player && _player->rate() != 0.0f; }

void VideoPlayer::pause()
{
    if (_playerReady && _player->rate() != 0.0f)
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->rate() == 0.0f)
        _player->play();
}

void VideoPlayer::seekToTimestamp(MKTime time)
{
    if (_player)
        _player->seekToTime(time);
    _lastFrameTimestamp = _curFrameTimestamp = time;
}

void VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return;
    // An earlier reader is cancelled first, so each call starts reading again from time zero.
    cleanupAssetReader();
    MKAssetRef asset = _playerItem->asset();
    if (!asset->isFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    _reader = MKAssetReader::assetReaderWithAsset(asset, &error);
    if (!_reader)
    {
        reportError(error, "prepareReader");
        return;
    }
    _reader->setTimeRange(MKTimeZero(), _duration);
    std::vector<MKAssetTrack> video = asset->videoTracks();
    if (!video.empty())
    {
        _videoOut.reset(new MKAssetReaderTrackOutput(video[0], kMKPixelFormatBGRA));
        _videoOut->alwaysCopiesSampleData = false;
    }
    // An asset without a video track ends here too: cleanupAssetReader left _videoOut null, and
    // the null test comes before it is dereferenced.
    if (!_videoOut || !_reader->canAddOutput(*_videoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return;
    }
    _reader->addOutput(_videoOut.get());
    if (_reader->startReading())
    {
        cleanupCVTextureCache();
        VideoSamplingInit(&_videoSampling);
    }
    else
        reportError(_reader->error(), "prepareReader");
}

// Returns the texture for the player's current time, the previous texture when there is nothing
// newer, or 0 without a reader or when no further sample can be had.
uint32_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    uint32_t t0 = VideoSamplingLastTexture(&_videoSampling);
    MKTime now = _player ? _player->currentTime() : MKTimeZero();
    // An unchanged clock, as in a second call at the same time, costs no decoding.
    if (MKTimeEqual(now, _curTime) || _reader->status() != kMKAssetReaderStatusReading)
        return t0;
    _curTime = now;
    // Reads until a frame lies past the clock, skipping late ones. With frames at 0, 0.04 and 0.08
    // s and the clock at 0.05, it reads all three and stops at 0.08. A call at 0.07 then reads
    // nothing.
    while (_reader->status() == kMKAssetReaderStatusReading && MKTimeCompare(_curFrameTimestamp, _curTime) <= 0)
    {
        _cmSampleBuffer.reset();
        _cmSampleBuffer = _videoOut->copyNextSampleBuffer();
        if (!_cmSampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        _curFrameTimestamp = _cmSampleBuffer->presentationTime;
    }
    // Only a frame newer than the last one sampled is turned into a texture; in the example the
    // call at 0.07 finds both stamps at 0.08 and returns the earlier texture.
    if (MKTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        return VideoSamplingSample(&_videoSampling, _cmSampleBuffer, static_cast<int>(_videoSize[0]),
                                   static_cast<int>(_videoSize[1]));
    }
    return t0;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    for (const MKAssetTrack& track : _playerItem->asset()->audioTracks())
        _playerItem->setAudioVolume(track.trackID, volume);
    return true;
}

// Gives 0 while the duration is not marked valid.
float VideoPlayer::durationSeconds() const
{
    if (_duration.flags & kMKTimeFlagsValid)
        return static_cast<float>(MKTimeGetSeconds(_duration));
    return 0.0f;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::reportError(const std::string& error, const char* category)
{
    reportErrorWithString(error.c_str(), category);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
    // The delegate may end this player from the call: nothing of it is used after.
    if (m_Delegate)
        m_Delegate->onPlayerDidFailToPlay();
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer.reset();
    VideoSamplingRelease(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    // The reader was handed a raw pointer to _videoOut, so it is cancelled and released before the
    // output.
    if (_reader)
        _reader->cancelReading();
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        // The observers capture this, so they are removed before the player and item are let go.
        if (_playerItem)
            _playerItem->removeObserver(m_ItemStatusToken);
        _player->removeObserver(m_CurrentItemToken);
        _player->pause();
        _player.reset();
    }
    if (_playerItem)
    {
        _playerItem->removeObserver(m_ItemEndToken);
        _playerItem.reset();
    }
}

// Brings the object back to its unloaded state for another loadVideo. Clearing all three flags
// makes the next asset wait for both readiness events again.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoSize[0] = _videoSize[1] = 0.0f;
    _curTime = _duration = _lastFrameTimestamp = _curFrameTimestamp = MKTimeZero();
    _playerReady = _assetReady = _itemReady = false;
}
