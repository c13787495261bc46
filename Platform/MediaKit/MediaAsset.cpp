/*
 * Probes media files for their tracks and duration, and decodes one video track into BGRA frames.
 * An asset gathers its values in load, on a worker or the calling thread, and publishes them under
 * its lock. A reader accepts only a loaded file asset and opens the file again with its own
 * decoder. The order is to create the reader, set the range, add one output, start, then pull
 * frames through the output until it answers null. The reader's status decides what is allowed,
 * and each way of ending frees the decoder.
 */
#include "Platform/MediaKit/MediaAsset.h"

#include <climits>

#include "Platform/MediaKit/MainQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Turns a count of stream ticks into a time: 3003 ticks of 1/30000 second become 3003/30000, about
// 0.1 seconds. A missing timestamp gives the invalid time, which callers test by its flag.
MKTime TimeFromStream(int64_t value, AVRational base)
{
    if (value == AV_NOPTS_VALUE || base.den <= 0)
        return MKTimeInvalid();
    // value * num / den seconds; kept exact when the numbers fit.
    __int128 scaled = static_cast<__int128>(value) * base.num;
    // A product beyond 64 bits falls back to rounded microseconds.
    if (scaled > INT64_MAX || scaled < INT64_MIN)
        return MKTimeMakeWithSeconds(static_cast<double>(value) * av_q2d(base), 1000000);
    return MKTimeMake(static_cast<int64_t>(scaled), base.den);
}
}

std::shared_ptr<MKAsset> MKAsset::assetWithURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    // The constructor is private, so make_shared cannot be used. Shared ownership is required
    // because loading calls shared_from_this.
    return std::shared_ptr<MKAsset>(new MKAsset(url));
}

MKAsset::~MKAsset()
{
    // Destroying a thread object that is still joinable would terminate the program.
    if (m_Loader.joinable())
        m_Loader.join();
}

bool MKAsset::isFileURL() const
{
    if (m_URL.compare(0, 7, "file://") == 0)
        return true;
    // Anything without a scheme counts as a plain path.
    return m_URL.find("://") == std::string::npos;
}

std::string MKAsset::filePath() const
{
    if (!isFileURL())
        return std::string();
    return m_URL.compare(0, 7, "file://") == 0 ? m_URL.substr(7) : m_URL;
}

// The key list is ignored: one load fetches all the values.
void MKAsset::loadValuesAsynchronously(const std::vector<std::string>&, std::function<void()> completion)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Status == kMKKeyValueStatusLoading)
            return;
        m_Status = kMKKeyValueStatusLoading;
    }
    // A thread left from an earlier load must be joined before m_Loader is assigned again, or the
    // assignment would terminate the program.
    if (m_Loader.joinable())
        m_Loader.join();
    // The completion keeps the asset alive until it ran on the main queue.
    auto self = shared_from_this();
    auto done = [self, completion]() { if (completion) completion(); };
    // The lambda is mutable so that done can be moved into the main queue. The worker then keeps
    // no reference to the asset; if it dropped the last one, the destructor would join the thread
    // it runs on.
    m_Loader = std::thread([this, done]() mutable {
        load();
        MKPostToMainQueue(std::move(done));
    });
}

void MKAsset::loadValuesNow()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Status = kMKKeyValueStatusLoading;
    }
    load();
}

// Works on local variables and takes the lock only to publish, so the getters do not wait while
// the file is read.
void MKAsset::load()
{
    AVFormatContext* format = nullptr;
    std::string source = isFileURL() ? filePath() : m_URL;
    std::string error;
    bool playable = false;
    MKTime duration = MKTimeInvalid();
    std::vector<MKAssetTrack> tracks;

    int result = avformat_open_input(&format, source.c_str(), nullptr, nullptr);
    if (result < 0)
        error = "The file could not be opened: " + AVErrorText(result);
    else if ((result = avformat_find_stream_info(format, nullptr)) < 0)
        error = "The file's streams could not be read: " + AVErrorText(result);
    else
    {
        // The container's duration counts in units of 1/AV_TIME_BASE second, that is microseconds.
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            duration = MKTimeMake(format->duration, AV_TIME_BASE);
        for (unsigned i = 0; i < format->nb_streams; ++i)
        {
            AVStream* stream = format->streams[i];
            AVCodecParameters* par = stream->codecpar;
            if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO)
                continue;
            MKAssetTrack track;
            // Track IDs are the stream index plus one, counting skipped streams too; startReading
            // subtracts the one again.
            track.trackID = static_cast<int>(i) + 1;
            track.isVideo = par->codec_type == AVMEDIA_TYPE_VIDEO;
            track.naturalWidth = static_cast<float>(par->width);
            track.naturalHeight = static_cast<float>(par->height);
            // A stream that gives no length of its own takes the container's.
            track.duration = stream->duration > 0 ? TimeFromStream(stream->duration, stream->time_base) : duration;
            // One track with a decoder is enough to make the asset playable.
            if (avcodec_find_decoder(par->codec_id))
                playable = true;
            tracks.push_back(track);
        }
        // Without a container duration the last video track's is used: tracks of 4 and 6 seconds,
        // in that order, give 6.
        if (!(duration.flags & kMKTimeFlagsValid))
            for (const MKAssetTrack& t : tracks)
                if (t.isVideo)
                    duration = t.duration;
    }
    // A failed open leaves the pointer null, while a failed stream search leaves a context to
    // close.
    if (format)
        avformat_close_input(&format);

    // All values change under one lock, so a status of loaded is never seen with the previous
    // tracks or duration.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Error = error;
    m_Status = error.empty() ? kMKKeyValueStatusLoaded : kMKKeyValueStatusFailed;
    m_Playable = error.empty() && playable;
    m_Duration = duration;
    m_Tracks = tracks;
}

// The key is ignored: the values share one status and one error text, which is empty after a
// successful load.
MKKeyValueStatus MKAsset::statusOfValueForKey(const std::string&, std::string* error) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (error)
        *error = m_Error;
    return m_Status;
}

bool MKAsset::isPlayable() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Playable;
}

MKTime MKAsset::duration() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Duration;
}

std::vector<MKAssetTrack> MKAsset::videoTracks() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<MKAssetTrack> result;
    for (const MKAssetTrack& t : m_Tracks)
        if (t.isVideo)
            result.push_back(t);
    return result;
}

std::vector<MKAssetTrack> MKAsset::audioTracks() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<MKAssetTrack> result;
    for (const MKAssetTrack& t : m_Tracks)
        if (!t.isVideo)
            result.push_back(t);
    return result;
}

MKSampleBufferRef MKAssetReaderTrackOutput::copyNextSampleBuffer()
{
    // The pointer is null before the output is added to a reader and again after that reader is
    // destroyed.
    return m_Reader ? m_Reader->readNext() : nullptr;
}

std::unique_ptr<MKAssetReader> MKAssetReader::assetReaderWithAsset(const MKAssetRef& asset, std::string* error)
{
    std::string message;
    if (!asset)
        message = "No asset to read.";
    else if (!asset->isFileURL())
        message = "Only file assets can be read.";
    else if (asset->statusOfValueForKey("tracks", nullptr) != kMKKeyValueStatusLoaded)
        message = "The asset's tracks are not loaded.";
    if (!message.empty())
    {
        if (error)
            *error = message;
        return nullptr;
    }
    std::unique_ptr<MKAssetReader> reader(new MKAssetReader(asset));
    // Unless setTimeRange is called, the range runs from zero over the whole asset.
    reader->m_Duration = asset->duration();
    return reader;
}

MKAssetReader::~MKAssetReader()
{
    closeDecoder();
    // The output is not owned. It must outlive the reader, which clears its back pointer here so
    // that later calls answer null.
    if (m_Output)
        m_Output->m_Reader = nullptr;
}

// Call this before startReading, which seeks to the start only once. An invalid duration leaves
// the range open at its end.
void MKAssetReader::setTimeRange(MKTime start, MKTime duration)
{
    m_Start = start;
    m_Duration = duration;
}

// Accepts a single output, only before reading starts, and only for BGRA and a video track of this
// asset.
bool MKAssetReader::canAddOutput(const MKAssetReaderTrackOutput& output) const
{
    if (m_Status != kMKAssetReaderStatusUnknown || m_Output || output.m_Reader)
        return false;
    if (output.pixelFormat() != kMKPixelFormatBGRA)
        return false;
    for (const MKAssetTrack& t : m_Asset->videoTracks())
        if (t.trackID == output.track().trackID)
            return true;
    return false;
}

void MKAssetReader::addOutput(MKAssetReaderTrackOutput* output)
{
    // A refused output is ignored silently; startReading then fails for want of an output.
    if (!output || !canAddOutput(*output))
        return;
    m_Output = output;
    output->m_Reader = this;
}

// May be called at any stage of opening, since closeDecoder frees only what exists.
void MKAssetReader::fail(const std::string& message)
{
    m_Error = message;
    m_Status = kMKAssetReaderStatusFailed;
    closeDecoder();
}

bool MKAssetReader::startReading()
{
    // A reader starts once; after finishing, failing or being cancelled, a new one is needed.
    if (m_Status != kMKAssetReaderStatusUnknown)
        return false;
    if (!m_Output)
    {
        fail("The reader has no output.");
        return false;
    }
    std::string path = m_Asset->filePath();
    int result = avformat_open_input(&m_Format, path.c_str(), nullptr, nullptr);
    if (result < 0 || (result = avformat_find_stream_info(m_Format, nullptr)) < 0)
    {
        fail("The file could not be opened: " + AVErrorText(result));
        return false;
    }
    m_Stream = m_Output->track().trackID - 1;
    if (m_Stream < 0 || m_Stream >= static_cast<int>(m_Format->nb_streams))
    {
        fail("The track is not in the file.");
        return false;
    }
    AVCodecParameters* par = m_Format->streams[m_Stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    m_Codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_Codec || avcodec_parameters_to_context(m_Codec, par) < 0 || avcodec_open2(m_Codec, decoder, nullptr) < 0)
    {
        fail("The track cannot be decoded.");
        return false;
    }
    m_Frame = av_frame_alloc();
    m_Packet = av_packet_alloc();
    double start = MKTimeGetSeconds(m_Start);
    // Stream -1 means the target is in AV_TIME_BASE units, so 2.5 seconds becomes 2500000. Seeking
    // backward lands on a point at or before the start from which decoding can begin; readNext
    // drops the frames in between. An invalid start is NaN, fails the comparison and does not
    // seek.
    if (start > 0.0)
        av_seek_frame(m_Format, -1, static_cast<int64_t>(start * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    m_Status = kMKAssetReaderStatusReading;
    return true;
}

void MKAssetReader::cancelReading()
{
    // A completed or failed reader keeps its status.
    if (m_Status == kMKAssetReaderStatusReading || m_Status == kMKAssetReaderStatusUnknown)
        m_Status = kMKAssetReaderStatusCancelled;
    closeDecoder();
}

// Can be called repeatedly: the FFmpeg calls that take a pointer's address reset it to null, and
// the scaler, freed by value, is reset by hand.
void MKAssetReader::closeDecoder()
{
    if (m_Scaler)
        sws_freeContext(m_Scaler);
    m_Scaler = nullptr;
    if (m_Packet)
        av_packet_free(&m_Packet);
    if (m_Frame)
        av_frame_free(&m_Frame);
    if (m_Codec)
        avcodec_free_context(&m_Codec);
    if (m_Format)
        avformat_close_input(&m_Format);
}

// Asks the decoder for a frame first and feeds it a packet only when it has none, because one
// packet may yield no frame or several. The loop ends with a frame in the range, or with null and
// a changed status.
MKSampleBufferRef MKAssetReader::readNext()
{
    while (m_Status == kMKAssetReaderStatusReading)
    {
        int result = avcodec_receive_frame(m_Codec, m_Frame);
        if (result == 0)
        {
            AVStream* stream = m_Format->streams[m_Stream];
            int64_t pts = m_Frame->best_effort_timestamp;
            MKTime time = TimeFromStream(pts, stream->time_base);
            if ((time.flags & kMKTimeFlagsValid) && MKTimeCompare(time, m_Start) < 0)
                continue; // before the range: decoded only to reach it
            // The end is exclusive: with start 2 and duration 3, a frame at 5.0 seconds completes
            // the reading. Frames without a valid time pass both range checks.
            if ((m_Duration.flags & kMKTimeFlagsValid) && (time.flags & kMKTimeFlagsValid) &&
                MKTimeGetSeconds(time) >= MKTimeGetSeconds(m_Start) + MKTimeGetSeconds(m_Duration))
            {
                m_Status = kMKAssetReaderStatusCompleted;
                closeDecoder();
                return nullptr;
            }
            int w = m_Frame->width, h = m_Frame->height;
            // The context is reused while size and format stay the same and replaced when they
            // change in mid-stream. Input and output sizes are equal, so only the pixel format is
            // converted.
            m_Scaler = sws_getCachedContext(m_Scaler, w, h, static_cast<AVPixelFormat>(m_Frame->format), w, h,
                                            AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            if (!m_Scaler)
            {
                fail("The frame cannot be converted.");
                return nullptr;
            }
            auto sample = std::make_shared<MKSampleBuffer>();
            sample->imageBuffer = std::make_shared<MKPixelBuffer>(w, h);
            sample->presentationTime = time;
            // BGRA is packed in one plane, so the other three entries stay empty.
            uint8_t* dst[4] = {sample->imageBuffer->baseAddress(), nullptr, nullptr, nullptr};
            int dstStride[4] = {sample->imageBuffer->bytesPerRow(), 0, 0, 0};
            sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, h, dst, dstStride);
            av_frame_unref(m_Frame);
            return sample;
        }
        if (result == AVERROR_EOF)
        {
            m_Status = kMKAssetReaderStatusCompleted;
            closeDecoder();
            return nullptr;
        }
        if (result != AVERROR(EAGAIN))
        {
            fail("Decoding failed: " + AVErrorText(result));
            return nullptr;
        }
        // The end of input was already signalled, so there is nothing more to feed.
        if (m_Draining)
        {
            m_Status = kMKAssetReaderStatusCompleted;
            closeDecoder();
            return nullptr;
        }
        // The decoder wants input: the next packet of the track, or the end.
        result = av_read_frame(m_Format, m_Packet);
        if (result < 0)
        {
            m_Draining = true;
            // A null packet tells the decoder to hand out the frames it still holds back for
            // reordering; the next rounds collect them.
            avcodec_send_packet(m_Codec, nullptr);
            continue;
        }
        // Packets of other tracks are dropped.
        if (m_Packet->stream_index == m_Stream)
            avcodec_send_packet(m_Codec, m_Packet);
        // Each packet read holds a reference that must be released before the next read.
        av_packet_unref(m_Packet);
    }
    return nullptr;
}
