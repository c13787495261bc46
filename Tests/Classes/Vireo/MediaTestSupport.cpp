/*
 * Supplies media tests with a generated movie, a bounded wait for asynchronous work, and a way to
 * read one texel. The movie is encoded losslessly, so a test can compare decoded colours with the
 * ones its callback chose. The wait runs the media main queue itself while polling, and the texel
 * reader needs a current GL context.
 */
#include "Tests/Classes/Vireo/MediaTestSupport.h"

#include <GLES2/gl2.h>
#include <chrono>
#include <thread>

#include "Platform/MediaKit/MainQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

bool WriteSolidColourMovie(const std::string& path, int width, int height, int frames, int fps,
                           const std::function<std::array<uint8_t, 3>(int frame)>& colourOfFrame)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    AVFormatContext* format = nullptr;
    if (!codec || avformat_alloc_output_context2(&format, nullptr, "matroska", path.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = width;
    ctx->height = height;
    // Bytes are stored blue, green, red, unused, so colourOfFrame must return its three values in
    // that order.
    ctx->pix_fmt = AV_PIX_FMT_BGR0;
    ctx->time_base = AVRational{1, fps};
    ctx->framerate = AVRational{fps, 1};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
    // Only a request: writing the header may replace the stream's time base, which is why drain
    // rescales each packet.
    stream->time_base = ctx->time_base;
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = width;
    frame->height = height;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, packet) == 0)
        {
            packet->duration = 1; // one frame, so the container's duration covers the last one
            // Packet times count frames until here. With a millisecond stream at 25 fps, frame 3
            // becomes 120 and its duration 40.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (int i = 0; ok && i < frames; ++i)
    {
        // The encoder may still hold a reference to the last frame's buffer; this gives the frame
        // its own copy before it is overwritten.
        av_frame_make_writable(frame);
        std::array<uint8_t, 3> c = colourOfFrame(i);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows are linesize bytes apart, which may exceed width * 4 because of alignment
                // padding.
                uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * 4;
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        frame->pts = i;
        ok = avcodec_send_frame(ctx, frame) >= 0;
        drain();
    }
    // A null frame tells the encoder that input has ended, so the drain after it collects any
    // packets still held back.
    avcodec_send_frame(ctx, nullptr);
    drain();
    if (ok)
        av_write_trailer(format);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // Null if the file was never opened; it must be closed while the format context that holds it
    // still exists.
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

bool PumpMediaMainQueueUntil(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline and the queue, so one that already holds returns
    // true without running anything.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MKRunMainQueue();
        std::this_thread::yield();
    }
    return true;
}

std::array<int, 4> TexturePixel(uint32_t texture, int x, int y)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // GLES reads pixels from framebuffers, not textures, so level 0 is attached to a temporary
    // one.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // If the texture cannot be read this way, the zeros remain and are returned.
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    glDeleteFramebuffers(1, &fb);
    return {p[0], p[1], p[2], p[3]};
}
