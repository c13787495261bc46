#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/MediaKit/MediaTime.h"

// Pixel format code of 32-bit BGRA pixels ('BGRA').
enum { kMKPixelFormatBGRA = 1111970369 };

// Frame pixels in memory, 32-bit BGRA, rows top to bottom. Shared by reference: whoever keeps
// a frame holds a pointer to it. Locking the base address keeps writers out while reading.
class MKPixelBuffer
{
public:
    MKPixelBuffer(int width, int height);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    int bytesPerRow() const { return m_BytesPerRow; }
    uint32_t pixelFormat() const { return kMKPixelFormatBGRA; }

    void lockBaseAddress() { m_Lock.lock(); }
    void unlockBaseAddress() { m_Lock.unlock(); }
    uint8_t* baseAddress() { return m_Pixels.data(); }
    const uint8_t* baseAddress() const { return m_Pixels.data(); }

private:
    int m_Width;
    int m_Height;
    int m_BytesPerRow;
    std::vector<uint8_t> m_Pixels;
    std::mutex m_Lock;
};
typedef std::shared_ptr<MKPixelBuffer> MKPixelBufferRef;

// One decoded frame with its presentation time.
struct MKSampleBuffer
{
    MKPixelBufferRef imageBuffer;
    MKTime presentationTime;
};
typedef std::shared_ptr<MKSampleBuffer> MKSampleBufferRef;
