#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/MediaKit/MediaTime.h"
#include "Platform/MediaKit/PixelBuffer.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Media files decoded with FFmpeg's libraries.

enum MKKeyValueStatus
{
    kMKKeyValueStatusUnknown = 0,
    kMKKeyValueStatusLoading = 1,
    kMKKeyValueStatusLoaded = 2,
    kMKKeyValueStatusFailed = 3
};

struct MKAssetTrack
{
    int trackID = 0;
    bool isVideo = false;
    float naturalWidth = 0.0f, naturalHeight = 0.0f;
    MKTime duration;
};

// A movie at a URL: a file URL ("file://…" or a plain path) or a network one. Its values
// ("tracks", "playable", "duration") load on a worker thread.
class MKAsset : public std::enable_shared_from_this<MKAsset>
{
public:
    // Null for an empty URL.
    static std::shared_ptr<MKAsset> assetWithURL(const std::string& url);
    ~MKAsset();

    const std::string& URL() const { return m_URL; }
    bool isFileURL() const;
    // The file path of a file URL; empty otherwise.
    std::string filePath() const;

    // Loads the values on a worker thread; the completion then runs on the main queue.
    void loadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // Loads them on the calling thread.
    void loadValuesNow();
    MKKeyValueStatus statusOfValueForKey(const std::string& key, std::string* error) const;

    bool isPlayable() const;
    MKTime duration() const;
    std::vector<MKAssetTrack> videoTracks() const;
    std::vector<MKAssetTrack> audioTracks() const;

private:
    explicit MKAsset(const std::string& url) : m_URL(url) {}
    void load();

    std::string m_URL;
    mutable std::mutex m_Lock;
    MKKeyValueStatus m_Status = kMKKeyValueStatusUnknown;
    std::string m_Error;
    bool m_Playable = false;
    MKTime m_Duration;
    std::vector<MKAssetTrack> m_Tracks;
    std::thread m_Loader;
};
typedef std::shared_ptr<MKAsset> MKAssetRef;

class MKAssetReader;

// Hands out the frames of one video track as BGRA sample buffers.
class MKAssetReaderTrackOutput
{
public:
    MKAssetReaderTrackOutput(const MKAssetTrack& track, uint32_t pixelFormat)
        : m_Track(track), m_PixelFormat(pixelFormat) {}
    const MKAssetTrack& track() const { return m_Track; }
    uint32_t pixelFormat() const { return m_PixelFormat; }
    bool alwaysCopiesSampleData = true;

    // The next frame of the reader's time range, or null at its end or on a failure.
    MKSampleBufferRef copyNextSampleBuffer();

private:
    friend class MKAssetReader;
    MKAssetTrack m_Track;
    uint32_t m_PixelFormat;
    MKAssetReader* m_Reader = nullptr;
};

enum MKAssetReaderStatus
{
    kMKAssetReaderStatusUnknown = 0,
    kMKAssetReaderStatusReading = 1,
    kMKAssetReaderStatusCompleted = 2,
    kMKAssetReaderStatusFailed = 3,
    kMKAssetReaderStatusCancelled = 4
};

// Reads the frames of a file asset in order. Main thread only.
class MKAssetReader
{
public:
    // Null with an error when the asset is not a loaded file asset.
    static std::unique_ptr<MKAssetReader> assetReaderWithAsset(const MKAssetRef& asset, std::string* error);
    ~MKAssetReader();

    void setTimeRange(MKTime start, MKTime duration);
    bool canAddOutput(const MKAssetReaderTrackOutput& output) const;
    void addOutput(MKAssetReaderTrackOutput* output);
    bool startReading();
    void cancelReading();
    MKAssetReaderStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }

private:
    friend class MKAssetReaderTrackOutput;
    explicit MKAssetReader(const MKAssetRef& asset) : m_Asset(asset) {}
    MKSampleBufferRef readNext();
    void closeDecoder();
    void fail(const std::string& message);

    MKAssetRef m_Asset;
    MKTime m_Start = MKTimeZero();
    MKTime m_Duration;
    MKAssetReaderTrackOutput* m_Output = nullptr;
    MKAssetReaderStatus m_Status = kMKAssetReaderStatusUnknown;
    std::string m_Error;

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    int m_Stream = -1;
    bool m_Draining = false;
};
