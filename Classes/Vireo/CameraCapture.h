#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/MediaKit/CaptureSession.h"
#include "Platform/MediaKit/TextureCache.h"

// Captures frames from one of the device's cameras for a camera texture of the engine:
// either copied, bottom row first, into a buffer the engine owns ("readable" capture, frames
// arrive on the "cameraQueue" queue), or kept as a frame that becomes a GL texture bound under
// the engine's texture ID (frames arrive on the main queue).
class MyAVController
{
public:
    MyAVController() = default;
    ~MyAVController();

    // The requested height is not used. False when the device index names no device.
    bool initCapture(int deviceIndex, int width, int height, int fps, bool readable);
    bool needInitTexture() const { return !cvTextureCache && !m_ImageBuffer; }
    // With a buffer: readable mode (the buffer holds bufferSize bytes; a frame that would not
    // fit is not copied). Without: texture mode.
    void initTexture(uint8_t* buffer, size_t bufferSize);
    void captureOutput(const MKSampleBufferRef& sample);
    void updateTexture(int engineTextureID);
    void start();
    void pause();
    void stop();

    MKCaptureSession* captureSession() const { return _captureSession.get(); }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool isUpdated() const { return m_IsUpdated; }
    void clearUpdated() { m_IsUpdated = false; }
    bool isFrontFacing() const { return m_isFrontFacing; }

    // The row pitch of the engine buffer for a frame width: an ARGB32 row, one texel wider
    // for a non-power-of-two width on a device without any non-power-of-two support.
    static size_t DestinationPitch(int frameWidth);

private:
    std::unique_ptr<MKCaptureSession> _captureSession;
    std::unique_ptr<MKCaptureVideoDataOutput> m_Output;
    uint8_t* m_ImageBuffer = nullptr;
    size_t m_ImageBufferSize = 0;
    MKTextureCacheRef cvTextureCache;
    MKTextureCacheTextureRef cvTextureCacheTexture;
    MKPixelBufferRef cvImageBuffer;
    std::atomic<int> m_Width{0}, m_Height{0};
    std::atomic<bool> m_IsUpdated{false};
    bool m_isFrontFacing = false;
};
