#pragma once

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Matrix4x4f;
struct Vector3f;
class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// The vertex storage of a mesh: up to six channels interleaved in up to four streams inside one
// block, with the description of that layout.
enum VertexChannel
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTangent = 5
};

enum
{
    kVertexChannelsAllMask = 0x3F,
    // The stride field has 8 bits.
    kMaxVertexStride = 255
};

// Channel masks of the four streams.
struct VertexStreamsLayout
{
    UInt32 channelMasks[kMaxVertexStreams];
};

// (format, dimension) of each channel, in channel order.
struct VertexChannelsLayout
{
    struct Channel
    {
        UInt8 format;
        UInt8 dimension;
    };
    Channel channels[kVertexChannelCount];
};

extern const VertexStreamsLayout kVertexStreamsDefault;
extern const VertexStreamsLayout kVertexStreamsSkinned;
extern const VertexChannelsLayout kVertexChannelsDefault;
extern const VertexChannelsLayout kVertexChannelsCompressed;
extern const VertexChannelsLayout kVertexChannelsCompressedAggressive;

// Bytes of one component of a format; 0 for a code outside the table.
int GetChannelFormatSize(int format);

// A channel's address and the step between two vertices; null when the channel is absent.
template<class T>
struct StrideIterator
{
    T* data;
    int stride;
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(reinterpret_cast<UInt8*>(data) + i * size_t(stride)); }
    bool IsNull() const { return data == nullptr; }
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData& other);

    // Recomputes channels, streams, vertex size, channel set, count and data size; the block
    // is not touched. False, leaving an empty layout, when a stream's stride would exceed 255
    // bytes, a present channel's format is unknown or the size does not fit 32 bits.
    bool ComputeLayout(UInt32 channelMask, UInt32 vertexCount, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& formats);
    // New layout keeping (or converting) the first min(old, new) vertices of the channels both
    // layouts hold: same formats are copied, half and byte widen to float, float narrows to
    // half and byte; other pairs are reported. Bytes of new channels and new vertices are zero.
    void Resize(UInt32 vertexCount, UInt32 channelMask, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& formats);
    // Copies or converts the masked channels of the first vertexCount vertices.
    static void CopyChannels(UInt32 vertexCount, UInt32 channelMask, const VertexData& source, VertexData& destination);
    void Swap(VertexData& other);
    // Frees the block; the layout stays.
    void Deallocate();

    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;
    bool ConformsToStreamsLayout(const VertexStreamsLayout& layout) const;
    bool ConformsToChannelsLayout(const VertexChannelsLayout& layout) const;

    StrideIterator<Vector3f> MakeVector3Iterator(int channel) const { return MakeIterator<Vector3f>(channel); }
    StrideIterator<UInt32> MakeColorIterator() const { return MakeIterator<UInt32>(kVertexChannelColor); }
    StrideIterator<float> MakeUVIterator(int channel) const { return MakeIterator<float>(channel); }
    StrideIterator<float> MakeTangentIterator() const { return MakeIterator<float>(kVertexChannelTangent); }
    // The channel's first byte, or null when it is absent.
    UInt8* GetChannelData(int channel) const;
    // Just past the channel's last vertex; null when it is absent.
    UInt8* GetChannelEnd(int channel) const;
    int GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    const ChannelInfo& GetChannel(int i) const { return m_Channels[i]; }
    const StreamInfo& GetStream(int i) const { return m_Streams[i]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    UInt32 GetVertexSize() const { return m_VertexSize; }
    UInt8* GetDataPtr() const { return m_Data; }
    UInt32 GetChannelMask() const { return m_CurrentChannels; }
    UInt32 GetVertexCount() const { return m_VertexCount; }
    UInt32 GetDataSize() const { return m_DataSize; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }

    // What the last read refused ("Vertex data is smaller than its layout", "Vertex layout is
    // invalid"), or null: the vertices were dropped and the owner reports it under its name.
    const char* GetReadDamage() const { return m_ReadDamage; }

    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    template<class T>
    StrideIterator<T> MakeIterator(int channel) const
    {
        return StrideIterator<T>{reinterpret_cast<T*>(GetChannelData(channel)), GetChannelStride(channel)};
    }
    void ClearLayout();
    // A block of size + 16 bytes, 32-aligned, zero-filled.
    static UInt8* AllocateBlock(UInt32 size);

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    UInt32 m_VertexSize;
    UInt8* m_Data;
    UInt32 m_CurrentChannels;
    UInt32 m_VertexCount;
    UInt32 m_DataSize;
    const char* m_ReadDamage = nullptr;
};

// IEEE 754 half to single, exactly (signed zeros, subnormals, infinities and NaNs kept).
float HalfToFloat(UInt16 half);
// Single to half, rounding to nearest even; out-of-range values become infinities.
UInt16 FloatToHalf(float value);

// Per-vertex normals from the triangles, weighted by twice the triangles' areas. Triangles
// with an index at or past vertexCount are skipped.
void RecalculateNormals(StrideIterator<Vector3f> positions, const UInt32* triangles, int vertexCount,
                        int triangleCount, StrideIterator<Vector3f> normals);

// One source of TransformVertices: a pointer or null, and its stride.
struct VertexSource
{
    const void* data;
    int stride;
};

// Transformed, tightly packed vertices: position, normal, colour, uv, uv2, tangent (those
// given). Returns the bytes written.
size_t TransformVertices(const VertexSource& position, const VertexSource& normal, const VertexSource& color,
                         const VertexSource& texCoord0, const VertexSource& texCoord1, const VertexSource& tangent,
                         void* out, const Matrix4x4f& matrix, int vertexCount, bool multiStream);
