/*
 * Runs a camera session and brings its frames into an engine texture by one of two routes.
 * initCapture sets up the session, initTexture then picks the route, and start begins delivery to
 * captureOutput. With an engine buffer, captureOutput copies the pixels at once; without one it
 * keeps the frame, and updateTexture later makes a cache texture of it and binds that to the
 * engine's texture ID. initCapture clears the buffer and the cache, so initTexture has to follow
 * it.
 */
#include "Classes/Vireo/CameraCapture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstdlib>
#include <cstring>

#include "Classes/Vireo/CVTextureCache.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
struct Preset
{
    int width, height;
    // Holding the address of the name, not the name itself, means the constant is read when a
    // preset is used and not while this table is initialised.
    const char* const* name;
};
const Preset kPresets[] = {
    {192, 144, &MKCaptureSessionPresetLow},
    {480, 360, &MKCaptureSessionPresetMedium},
    {640, 480, &MKCaptureSessionPreset640x480},
    {1280, 720, &MKCaptureSessionPreset1280x720},
};

// Clearing the lowest set bit leaves zero only for a power of two: 512 & 511 is 0, but 640 & 639
// is 512.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
}

MyAVController::~MyAVController() { stop(); }

size_t MyAVController::DestinationPitch(int frameWidth)
{
    int w = frameWidth;
    // Without support for other sizes, a width that is not a power of two is measured one pixel
    // wider: 640 counts as 641, while 512 stays 512.
    if (!IsPowerOfTwo(w) && GetGraphicsCaps().npotSupport == 0)
        w += 1;
    return GetRowBytesFromWidthAndFormat(w, kTexFormatARGB32);
}

bool MyAVController::initCapture(int deviceIndex, int width, int /*height*/, int fps, bool readable)
{
    m_ImageBuffer = nullptr;
    m_ImageBufferSize = 0;
    m_Width = m_Height = 0;
    cvTextureCache.reset();
    cvTextureCacheTexture.reset();
    cvImageBuffer.reset();

    std::vector<MKCaptureDevice> devices = MKCaptureDevicesWithVideo();
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(devices.size()))
        return false;
    const MKCaptureDevice& device = devices[deviceIndex];
    m_isFrontFacing = device.position == kMKCaptureDevicePositionFront;

    stop();
    m_Output.reset(new MKCaptureVideoDataOutput());
    m_Output->alwaysDiscardsLateVideoFrames = true;
    m_Output->minFrameDurationFPS = fps;
    MKDispatchQueueRef queue;
    if (readable)
        queue = std::make_shared<MKDispatchQueue>("cameraQueue");
    // The delegate holds a bare this, so the output must not outlive the controller; stop() in the
    // destructor sees to that.
    m_Output->setSampleBufferDelegate([this](const MKSampleBufferRef& s) { captureOutput(s); }, queue);
    m_Output->pixelFormat = kMKPixelFormatBGRA;

    _captureSession.reset(new MKCaptureSession());
    _captureSession->addInput(device);
    _captureSession->addOutput(m_Output.get());

    const Preset* chosen = nullptr;
    for (const Preset& p : kPresets)
    {
        if (!_captureSession->canSetSessionPreset(*p.name))
            continue;
        // Only the width is compared, and a tie keeps the earlier, smaller preset. For 560, both
        // 480 and 640 are 80 away, so 480 x 360 stays chosen. If the session accepts none, its own
        // preset is left alone.
        if (!chosen || std::abs(width - p.width) < std::abs(width - chosen->width))
            chosen = &p;
    }
    if (chosen)
        _captureSession->setSessionPreset(*chosen->name);
    return true;
}

void MyAVController::initTexture(uint8_t* buffer, size_t bufferSize)
{
    if (buffer)
    {
        m_ImageBuffer = buffer;
        m_ImageBufferSize = bufferSize;
        // Having no cache is what makes updateTexture return early when the engine's buffer is in
        // use.
        cvTextureCache.reset();
    }
    else
        cvTextureCache = CreateTextureCache();
}

void MyAVController::captureOutput(const MKSampleBufferRef& sample)
{
    cvImageBuffer.reset();
    MKPixelBufferRef image = sample ? sample->imageBuffer : nullptr;
    if (!image)
        return;
    // The frame is kept only for the cache route, where updateTexture needs it later; otherwise
    // its pixels are copied below.
    if (!m_ImageBuffer)
        cvImageBuffer = image;
    int w = image->width(), h = image->height();
    m_Width = w;
    m_Height = h;
    if (m_ImageBuffer)
    {
        image->lockBaseAddress();
        size_t stride = static_cast<size_t>(image->bytesPerRow());
        size_t pitch = DestinationPitch(w);
        // The shorter of the two row lengths keeps each copy inside both the source row and the
        // destination row. The last row needs only rowBytes, not a full pitch: with a stride of
        // 2560, a pitch of 2564 and 480 rows, the check asks for 2564 * 479 + 2560 = 1230716
        // bytes.
        size_t rowBytes = stride < pitch ? stride : pitch;
        // The engine's texture rows run bottom-up: the last frame row goes first. A frame that
        // would not fit the engine's buffer is not copied.
        if (h > 0 && pitch * (h - 1) + rowBytes <= m_ImageBufferSize)
        {
            const uint8_t* src = image->baseAddress() + stride * (h - 1);
            uint8_t* dst = m_ImageBuffer;
            for (int y = 0; y < h; ++y, src -= stride, dst += pitch)
                std::memcpy(dst, src, rowBytes);
        }
        image->unlockBaseAddress();
    }
    m_IsUpdated = true;
}

void MyAVController::updateTexture(int engineTextureID)
{
    if (!cvTextureCache)
        return;
    // The old texture has to be released before the flush, which can recycle only what is no
    // longer referenced.
    cvTextureCacheTexture.reset();
    FlushTextureCache(cvTextureCache);
    cvTextureCacheTexture =
        CreateTextureFromImage(cvTextureCache, cvImageBuffer, m_Width, m_Height, GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!cvTextureCacheTexture)
        return;
    uint32_t name = TextureCacheTextureName(cvTextureCacheTexture);
    // The cache may hand out another GL name for a new frame, so the engine's ID is registered
    // again only when the name differs.
    if (GfxDevice::GetNativeTexture(engineTextureID) != name)
        GfxDevice::RegisterNativeTexture(engineTextureID, name);
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(kShaderFragment, 0, 0, engineTextureID, kTexDim2D, 0.0f);
    device.SetTextureParams(engineTextureID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, 0.0f);
}

void MyAVController::start()
{
    if (_captureSession)
        _captureSession->startRunning();
}

void MyAVController::pause()
{
    // The session and output are kept, so start() can resume them; after stop() it does nothing
    // until initCapture has run again.
    if (_captureSession)
        _captureSession->stopRunning();
}

void MyAVController::stop()
{
    if (_captureSession)
        _captureSession->stopRunning();
    // The output's queue finishes the frames it holds before the session and output go.
    _captureSession.reset();
    m_Output.reset();
}
