#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The procedural-texture kit: packages of texture graphs are pushed into a linker, their outputs
// re-expressed with the channel layout the engine wants, linked into one compact blob, and a
// handle made from that blob renders one image per output from the inputs' values.
//
// This is a deterministic stand-in with a package format of its own (all numbers little-endian):
//   "VPKG", u32 version (1), u32 graph count, then per graph:
//     u32 name length, name bytes;
//     u32 input count, per input: u32 identifier, u32 type (0..3 one to four floats, 4 an
//       integer, 8..10 two to four integers, 5 an image), u32 name length, name bytes;
//     u32 output count, per output: u32 identifier, u32 usage, 4 bytes first colour (RGBA),
//       4 bytes second colour, u32 cell size as a power of two.
// An output is a checkerboard of its two colours whose cells are 2^cell texels; the phase moves
// with "$randomseed" and with "$time" (eight cells a second), and the mean of the other numeric
// inputs' first values (clamped to 0..1) blends the first colour towards the second.
//
// Every call can be made to fail through ProceduralKitFailCall, for the callers' error paths.

struct ProceduralLinkerContext;
struct ProceduralLinkerHandle;
struct ProceduralKitContext;
struct ProceduralKitHandle;

enum ProceduralKitCall
{
    kKitCreateLinkerContext,
    kKitSetIdentifierCallback,
    kKitCreateLinkerHandle,
    kKitPushAssembly,
    kKitCreateShuffledOutput,
    kKitSetConstantInput,
    kKitClearSelection,
    kKitSelectOutput,
    kKitLink,
    kKitCreateHandle,
    kKitGetInputDesc,
    kKitRender,
    kKitCallCount
};

// The call fails once, after `after` more successful calls of its kind; a negative `after`
// clears the switch. ProceduralKitClearFailures clears every switch.
void ProceduralKitFailCall(ProceduralKitCall call, int after = 0);
void ProceduralKitClearFailures();

// Output formats of the linker.
enum
{
    kKitFormatRGBA = 0,
    kKitFormatPVRTC4 = 7,
    kKitFormatETC1 = 11,
    kKitFormatDXT5 = 17
};

// Kinds of the identifier callback: an output or an input got a new identifier in the link.
enum
{
    kKitRenamedOutput = 0,
    kKitRenamedInput = 1
};
typedef void (*ProceduralKitIdentifierCallback)(ProceduralLinkerHandle* handle, int kind, uint32_t oldIdentifier,
                                                uint32_t newIdentifier);

// One destination channel of a shuffled output: channel `sourceChannel` (0..3) of output
// `sourceOutput`, mapped from 0..1 onto rangeStart..rangeEnd when the ranges are used.
struct ProceduralKitChannel
{
    uint32_t sourceOutput;
    int sourceChannel;
    float rangeStart;
    float rangeEnd;
};

struct ProceduralKitInputDesc
{
    uint32_t identifier;
    int type;
    std::string name;
};

// One rendered output: RGBA32 texels, or PVRTC 4 bpp blocks for kKitFormatPVRTC4.
struct ProceduralKitImage
{
    uint32_t outputIdentifier;
    int format;
    int width, height;
    std::vector<uint8_t> bytes;
};

// Answers null on failure. `apiVersion` and `platform` must be 65537 and 19.
ProceduralLinkerContext* ProceduralKitCreateLinkerContext(uint32_t apiVersion, uint32_t platform);
void ProceduralKitReleaseLinkerContext(ProceduralLinkerContext* context);
// Kind 4 is the only callback kind.
bool ProceduralKitSetIdentifierCallback(ProceduralLinkerContext* context, int kind,
                                        ProceduralKitIdentifierCallback callback);
ProceduralLinkerHandle* ProceduralKitCreateLinkerHandle(ProceduralLinkerContext* context);
void ProceduralKitReleaseLinkerHandle(ProceduralLinkerHandle* handle);
// Reads a package. Identifiers already taken by an earlier package of the same linker are
// given new ones, told through the context's callback.
bool ProceduralKitPushAssemblyMemory(ProceduralLinkerHandle* handle, const void* data, size_t size);
// A new output made of four channels (red, green, blue, alpha) of pushed outputs; answers its
// identifier through newIdentifier.
bool ProceduralKitCreateShuffledOutput(ProceduralLinkerHandle* handle, const ProceduralKitChannel channels[4],
                                       bool useRanges, int format, uint32_t* newIdentifier);
bool ProceduralKitSetConstantInput(ProceduralLinkerHandle* handle, uint32_t inputIdentifier, const float value[4]);
bool ProceduralKitClearSelection(ProceduralLinkerHandle* handle);
bool ProceduralKitSelectOutput(ProceduralLinkerHandle* handle, uint32_t outputIdentifier);
// Links the selected shuffled outputs; the data stays the handle's until it is released or
// linked again.
bool ProceduralKitLink(ProceduralLinkerHandle* handle, const void** data, size_t* size);

ProceduralKitContext* ProceduralKitCreateContext();
void ProceduralKitReleaseContext(ProceduralKitContext* context);
// A handle over linked data (copied); null when the data is damaged.
ProceduralKitHandle* ProceduralKitCreateHandle(ProceduralKitContext* context, const void* linkedData, size_t size);
void ProceduralKitReleaseHandle(ProceduralKitHandle* handle);
// False past the last input.
bool ProceduralKitGetInputDesc(ProceduralKitHandle* handle, int index, ProceduralKitInputDesc* desc);
void ProceduralKitSetInputValue(ProceduralKitHandle* handle, int index, const float value[4]);
int ProceduralKitGetOutputCount(ProceduralKitHandle* handle);
// Renders every output at width x height (powers of two, at least 8).
bool ProceduralKitRender(ProceduralKitHandle* handle, int width, int height, std::vector<ProceduralKitImage>* images);

// Builds a package in the format above, for the data builder and tests.
struct ProceduralKitPackageInput
{
    uint32_t identifier;
    int type;
    std::string name;
};
struct ProceduralKitPackageOutput
{
    uint32_t identifier;
    int usage;
    uint8_t first[4];
    uint8_t second[4];
    int cell;
};
struct ProceduralKitPackageGraph
{
    std::string name;
    std::vector<ProceduralKitPackageInput> inputs;
    std::vector<ProceduralKitPackageOutput> outputs;
};
std::vector<uint8_t> ProceduralKitWritePackage(const std::vector<ProceduralKitPackageGraph>& graphs);
