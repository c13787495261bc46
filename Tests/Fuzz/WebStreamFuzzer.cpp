// Web-stream containers from untrusted bytes: the header, then the payload through the
// memory-kept file streams (LZMA or stored), the directory and the CRC, as a stream's worker
// runs them.
#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    void Quiet(int, const char*, va_list) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsoleLogSink(&Quiet);
    WebStreamHeader header;
    if (ReadWebStreamHeader(header, data, data + size) != kWebStreamParseOk)
        return 0;
    if (!header.compressed && header.completeSize < header.headerSize)
        return 0;
    const uint8_t* payload = data + header.headerSize;
    const size_t length = size - header.headerSize;
    FileStream* stream;
    if (header.compressed)
        stream = new CompressedFileStreamMemory();
    else
    {
        UncompressedFileStream* plain = new UncompressedFileStream();
        plain->SetDeclaredSize(header.completeSize - header.headerSize);
        stream = plain;
    }
    stream->SetExpectedCRC(0x12345678u);
    // Two pieces, so that both the first and the continued paths run.
    const size_t half = length / 2;
    stream->ProcessData(payload, half);
    stream->ProcessData(payload + half, length - half);
    stream->Finish();
    delete stream;
    return 0;
}
