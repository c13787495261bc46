/*
 * Takes a queued screenshot and stores it as a PNG in the documents folder. QueueScreenshot
 * records one request in a shared state, and CapturePendingScreenshot later reads the framebuffer,
 * once or as a grid of renders. The pixels then pass to a writer thread that checks the folder,
 * encodes and saves. WaitForScreenshotWriter blocks until that thread has finished. The state
 * itself has no lock, so the writer works only on the copies in its job.
 */
#include "Runtime/Misc/Screenshot.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <vector>
#include "Platform/UIKit/AppFolders.h"
#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const int kMaxSuperSize = 16;

    // Width x height pixels, bottom row first, 4 bytes each (RGBA) until the writer turns
    // them into 3-byte RGB in place.
    struct ScreenshotImage
    {
        int width = 0;
        int height = 0;
        int bytesPerPixel = 0;
        uint8_t* pixels = nullptr;
    };

    // Carries everything the writer needs. StoreScreenshot frees both the pixels and the job, so
    // the capturing side must not touch them after the thread starts.
    struct StoreJob
    {
        std::string path;
        // The documents folder the path was made in: the file must land inside it.
        std::string folder;
        ScreenshotImage image;
    };

    struct ScreenshotState
    {
        bool pending = false;
        std::string path;
        std::string folder;
        int superSize = 0;
        ScreenshotReadback readback = &ReadFramebufferOfCurrentGLContext;
        Thread* writer = nullptr;
    };

    ScreenshotState& State()
    {
        // Allocated on first use and not deleted, so no destructor runs on it at exit.
        static ScreenshotState* state = new ScreenshotState();
        return *state;
    }

    // The thread object is created for the first capture and reused afterwards.
    Thread& Writer()
    {
        ScreenshotState& state = State();
        if (!state.writer)
        {
            state.writer = new Thread();
            state.writer->SetName("Screenshot");
        }
        return *state.writer;
    }

    // On failure pixels is null, so callers can pass the image to FreeImage whatever the result.
    bool AllocateImage(ScreenshotImage& image, int width, int height)
    {
        image.width = width;
        image.height = height;
        image.bytesPerPixel = 4;
        image.pixels = nullptr;
        if (width <= 0 || height <= 0)
            return false;
        const size_t bytes = size_t(width) * size_t(height) * 4;
        // Dividing back detects a wrapped product. With a 32-bit size_t, 65536 x 65536 x 4 wraps
        // to 0, which gives 0 instead of the height.
        if (bytes / 4 / size_t(width) != size_t(height))
            return false;
        image.pixels = static_cast<uint8_t*>(
            MallocAlignedWithLabel(bytes, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        return image.pixels != nullptr;
    }

    void FreeImage(ScreenshotImage& image)
    {
        // Image copies share the pixel pointer, so only one of them may be freed. Clearing the
        // pointer makes a second call on the same image harmless.
        if (image.pixels)
            VIREO_FREE(kMemTexture, image.pixels);
        image.pixels = nullptr;
    }

    // A script's name may not reach out of the documents folder.
    bool IsNameInsideFolder(const std::string& name)
    {
        if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
            return false;
        // Only a whole part equal to ".." is refused: "shots/../a.png" fails while "shots/..a.png"
        // passes.
        for (const std::string& part : SplitString(name, '/'))
            if (part == "..")
                return false;
        // A trailing slash would name a folder instead of a file.
        return name.back() != '/';
    }

    // The folder the file goes into, with every link resolved, is the documents folder or
    // one inside it: a link among the folders cannot send the write elsewhere. The file
    // itself is opened without following a link.
    bool IsInsideResolvedFolder(const std::string& path, const std::string& folder, std::string& reason)
    {
        // Only the parent is resolved, because the file itself may not exist yet.
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        char resolvedParent[PATH_MAX];
        char resolvedFolder[PATH_MAX];
        // realpath fails for a folder that does not exist, so a name in a missing subfolder ends
        // here with the system's error text.
        if (realpath(parent.c_str(), resolvedParent) == nullptr || realpath(folder.c_str(), resolvedFolder) == nullptr)
        {
            reason = std::strerror(errno);
            return false;
        }
        const std::string inner = resolvedParent;
        const std::string outer = resolvedFolder;
        // The character after the prefix must be a slash. With the folder "/data/docs",
        // "/data/docs/shots" passes but "/data/docs2" does not.
        if (inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/'))
            return true;
        reason = "its folder resolves outside the documents folder";
        return false;
    }

    // Runs on the writer thread, so conversion, encoding and disk access do not hold up the
    // capturing thread. A failure can only be logged, since the capture call has already returned.
    void* StoreScreenshot(void* data)
    {
        StoreJob* job = static_cast<StoreJob*>(data);
        ScreenshotImage& image = job->image;
        // RGBA to RGB in place: each pixel moves to a lower address, never past a later one.
        const size_t count = size_t(image.width) * size_t(image.height);
        // Pixel 1 moves from bytes 4-6 to bytes 3-5. These ranges overlap, hence memmove, and
        // going upwards reads each pixel before a later one lands on it.
        for (size_t i = 0; i < count; ++i)
            std::memmove(image.pixels + i * 3, image.pixels + i * 4, 3);
        image.bytesPerPixel = 3;

        std::string reason;
        if (!IsInsideResolvedFolder(job->path, job->folder, reason) ||
            !SaveImageToPNGFile(image.pixels, image.width, image.height, image.bytesPerPixel, job->path, &reason))
        {
            ErrorString(FormatString("Could not write the screenshot '%s': %s", job->path.c_str(), reason.c_str()));
            ReportMessage("Failed to store screen shot", 0, "", 307, kReportError, 0);
        }
        FreeImage(image);
        delete job;
        return nullptr;
    }

    // Renders the scene a x a times at w x h and interleaves the readings into an image a times
    // larger each way. On success the caller owns the result's pixels; on failure everything is
    // freed here.
    bool CaptureSuperSized(ScreenshotImage& result, int x, int y, int w, int h, int a)
    {
        ScreenshotImage tile;
        // If the first allocation fails the second is skipped, and tile still holds its initial
        // null pointer, so both can be freed.
        if (!AllocateImage(result, w * a, h * a) || !AllocateImage(tile, w, h))
        {
            FreeImage(result);
            FreeImage(tile);
            return false;
        }
        const ScreenshotReadback readback = State().readback;
        for (int r = 0; r < a; ++r)
        {
            for (int c = 0; c < a; ++c)
            {
                // Cameras first, then the GUI, so that the GUI is drawn over the scene in each
                // reading.
                GetCameraModule().RenderManagerRenderCameras();
                GUIManagerDoRepaint();
                if (!readback(x, y, w, h, tile.pixels))
                {
                    FreeImage(result);
                    FreeImage(tile);
                    return false;
                }
                for (int ty = 0; ty < h; ++ty)
                {
                    const uint32_t* from = reinterpret_cast<const uint32_t*>(tile.pixels) + size_t(ty) * w;
                    // Each pixel of a reading fills one cell of an a x a block. With w = 3, a = 2,
                    // r = 0 and c = 1, source pixel (1, 1) goes to row 2, column 3, which is index
                    // 2 * 6 + 3 = 15.
                    uint32_t* to = reinterpret_cast<uint32_t*>(result.pixels) + (size_t(ty) * a + r) * size_t(w) * a;
                    for (int tx = 0; tx < w; ++tx)
                        to[size_t(tx) * a + c] = from[tx];
                }
            }
        }
        FreeImage(tile);
        return true;
    }

    // ---- PNG ----

    struct PNGOutput
    {
        std::vector<uint8_t>* bytes;
    };

    // Collects the encoded file in memory, so an encoding error leaves nothing on disk.
    void WritePNGBytes(png_structp png, png_bytep data, png_size_t length)
    {
        PNGOutput* out = static_cast<PNGOutput*>(png_get_io_ptr(png));
        out->bytes->insert(out->bytes->end(), data, data + length);
    }

    void FlushPNG(png_structp) {}

    // libpng requires that an error handler does not return. The jump lands at the setjmp in
    // EncodePNG, which cleans up and reports false.
    void ReportPNGError(png_structp png, png_const_charp)
    {
        png_longjmp(png, 1);
    }

    void IgnorePNGWarning(png_structp, png_const_charp) {}

    // No object with a destructor lives in this frame: libpng leaves it by longjmp on errors.
    bool EncodePNG(const uint8_t* pixels, int width, int height, int bytesPerPixel, png_bytep* rows,
                   std::vector<uint8_t>* bytes)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ReportPNGError, &IgnorePNGWarning);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        if (!info)
        {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        // Set before any call that writes image data. png and info are not changed after this
        // point, so their values are still valid when an error jumps back here.
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        // Must outlive png_write_png, since the write callback reaches the byte vector through it.
        PNGOutput out = {bytes};
        png_set_write_fn(png, &out, &WritePNGBytes, &FlushPNG);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                     bytesPerPixel == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Rows are kept bottom first; the file is written top first.
        const size_t stride = size_t(width) * size_t(bytesPerPixel);
        for (int row = 0; row < height; ++row)
            rows[row] = const_cast<png_bytep>(pixels + size_t(height - 1 - row) * stride);
        png_set_rows(png, info, rows);
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }
}

bool SaveImageToPNGFile(const uint8_t* pixels, int width, int height, int bytesPerPixel, const std::string& path,
                        std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    if (!pixels || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
    {
        why = "there is no image";
        return false;
    }
    // Both vectors live in this frame, outside EncodePNG, so a jump on error does not skip their
    // destructors.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    std::vector<uint8_t> bytes;
    if (!EncodePNG(pixels, width, height, bytesPerPixel, rows.data(), &bytes))
    {
        why = "the PNG encoding failed";
        return false;
    }

    // A symbolic link in place of the file is not followed.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        why = errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno));
        return false;
    }
    size_t done = 0;
    // write may accept only part of the data, so the loop continues from the first unwritten byte.
    // An interrupted call is repeated.
    while (done < bytes.size())
    {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += size_t(wrote);
    }
    // Saved before close, which can overwrite errno.
    const int writeError = done == bytes.size() ? 0 : errno;
    const bool closed = close(fd) == 0;
    if (done != bytes.size() || !closed)
    {
        why = std::strerror(writeError != 0 ? writeError : errno);
        // A partly written file is removed, so it cannot be taken for a finished screenshot.
        unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReadFramebufferOfCurrentGLContext(int x, int y, int width, int height, uint8_t* rgba)
{
    // The engine does not link GL: the shell's GL library is found in the process. Without
    // it, or without a current context, there is nothing to read.
    typedef void* (*GetCurrentContextFunction)();
    typedef void (*ReadPixelsFunction)(int, int, int, int, unsigned, unsigned, void*);
    typedef unsigned (*GetErrorFunction)();
    const auto getCurrentContext = reinterpret_cast<GetCurrentContextFunction>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    const auto readPixels = reinterpret_cast<ReadPixelsFunction>(dlsym(RTLD_DEFAULT, "glReadPixels"));
    const auto getError = reinterpret_cast<GetErrorFunction>(dlsym(RTLD_DEFAULT, "glGetError"));
    if (!getCurrentContext || !readPixels || !getError || !getCurrentContext())
        return false;

    const unsigned kGLNoError = 0, kGLRGBA = 0x1908, kGLUnsignedByte = 0x1401;
    // Errors left by earlier calls would be taken for this read's.
    for (int i = 0; i < 16 && getError() != kGLNoError; ++i)
        continue;
    // Needs width * height * 4 bytes at rgba. RGBA rows are multiples of four bytes, so GL's
    // default pack alignment adds no padding.
    readPixels(x, y, width, height, kGLRGBA, kGLUnsignedByte, rgba);
    const unsigned error = getError();
    if (error != kGLNoError)
        PrintConsole("OpenGLES error 0x%04X in %s:%i\n", error, __FILE__, __LINE__);
    return error == kGLNoError;
}

void SetScreenshotReadback(ScreenshotReadback readback)
{
    // Null restores the GL reader, so the pointer can be called without a test.
    State().readback = readback ? readback : &ReadFramebufferOfCurrentGLContext;
}

// Only records the request; nothing is rendered or written yet. A second call before the capture
// replaces the first, while a refused name leaves an earlier request in place.
bool QueueScreenshot(const std::string& fileName, int superSize)
{
    if (!IsNameInsideFolder(fileName))
    {
        ErrorString(FormatString("Screenshot not taken: the file name '%s' must name a file inside the documents folder "
                                 "(no absolute path, no \"..\", no NUL).",
                                 SanitizedPathForMessage(fileName).c_str()));
        return false;
    }
    ScreenshotState& state = State();
    state.folder = GetStandardFolderPath(kDocumentsFolder);
    state.path = AppendPathName(state.folder, fileName);
    state.pending = true;
    // Limited to 0 .. 16: -3 becomes 0 and 40 becomes 16. Both 0 and 1 give a plain capture.
    state.superSize = std::min(std::max(superSize, 0), kMaxSuperSize);
    return true;
}

bool IsScreenshotPending()
{
    return State().pending;
}

std::string GetPendingScreenshotPath()
{
    return State().pending ? State().path : std::string();
}

int GetPendingScreenshotSuperSize()
{
    return State().pending ? State().superSize : 0;
}

// Must run where the framebuffer can be read, since the default reader needs a current GL context.
// Does nothing without a request.
void CapturePendingScreenshot()
{
    ScreenshotState& state = State();
    if (!state.pending)
        return;

    // The render manager's window rectangle: the whole screen, at the render size.
    const ScreenManager* screen = GetScreenManager();
    const int x = 0, y = 0;
    // Without a screen manager the size is 0 x 0, AllocateImage refuses it and the capture is
    // reported as failed.
    const int w = screen ? screen->GetWidth() : 0;
    const int h = screen ? screen->GetHeight() : 0;

    ScreenshotImage image;
    bool captured;
    if (state.superSize < 2)
    {
        // The readback runs only if the allocation succeeded, so it does not receive a null
        // buffer.
        captured = AllocateImage(image, w, h) && state.readback(x, y, w, h, image.pixels);
        if (!captured)
            FreeImage(image);
    }
    else
    {
        captured = CaptureSuperSized(image, x, y, w, h, state.superSize);
    }

    if (captured)
    {
        Thread& writer = Writer();
        // The single thread must finish its previous job before it can run again. A capture made
        // while a file is still being written waits here.
        writer.WaitForExit(true);
        // The job copies the path and takes over the pixels, so image is not freed here and the
        // state can be cleared below.
        writer.Run(&StoreScreenshot, new StoreJob{state.path, state.folder, image}, 0);
    }
    else
    {
        ReportMessage("Failed to capture screen shot", 0, "", 565, kReportError, 0);
    }

    // Cleared after failures too, so a failed capture is not retried on the next call.
    state.path.clear();
    state.pending = false;
}

void WaitForScreenshotWriter()
{
    // Reads the pointer directly instead of calling Writer(), which would create a thread object
    // just to wait for it.
    if (State().writer)
        State().writer->WaitForExit(true);
}
