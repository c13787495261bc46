/*
 * Builds checkerboard textures from packages of inputs and outputs, in two stages that meet in a
 * block of linked bytes. A linker handle gathers packages, combines output channels into shuffled
 * outputs, fixes some inputs as constants and writes the selected outputs into that block. A
 * runtime handle parses the block into its own copies, takes new input values and renders one
 * image per output, as plain RGBA or as PVRTC blocks. Outputs must be shuffled before they can be
 * selected, and selected before a link succeeds. Contexts must outlive their handles. A
 * mutex-guarded table shared by the entry points can make a chosen call fail.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/Utilities/TwiddledOrder.h"

namespace
{
// Stored low byte first, so the text in the comment is also the order of the bytes in the data.
const uint32_t kPackageMagic = 0x474B5056;  // "VPKG"
const uint32_t kLinkedMagic = 0x4B4E4C56;   // "VLNK"
// Counts and names beyond these are damage.
const uint32_t kMaxCount = 4096;
const uint32_t kMaxName = 1024;

std::mutex gFailureMutex;
// One countdown per ProceduralKitCall, with -1 for disarmed. The initialiser must cover each call,
// because an entry left out would start at 0 and make the first such call fail.
int gFailAfter[kKitCallCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Counts down and fires once: with after at 2, two calls pass, the third fails and the entry
// disarms itself. Most callers test this last in a short-circuit condition, so calls refused for
// bad arguments don't use up the countdown.
bool Fails(ProceduralKitCall call)
{
    std::lock_guard<std::mutex> lock(gFailureMutex);
    int& after = gFailAfter[call];
    if (after < 0)
        return false;
    if (after == 0)
    {
        after = -1;
        return true;
    }
    --after;
    return false;
}

struct Input
{
    uint32_t identifier = 0;
    int type = 0;
    std::string name;
    float value[4] = {0, 0, 0, 0};
    bool constant = false;
};

struct Output
{
    uint32_t identifier = 0;
    int usage = 0;
    uint8_t first[4] = {0, 0, 0, 0};
    uint8_t second[4] = {0, 0, 0, 0};
    // Base-two logarithm of the checkerboard's square size in texels: 0 gives single texels, 3
    // gives squares of 8.
    int cell = 0;
};

// A new output whose four channels are each picked from some source output. The sources are held
// as copies, so the record stays valid when the handle's output list grows, and a link needs no
// separate list of source outputs.
struct Shuffled
{
    uint32_t identifier = 0;
    int format = 0;
    bool useRanges = false;
    ProceduralKitChannel channels[4] = {};
    Output sources[4];
};

// Bounds-checked reading of little-endian data.
class Reader
{
public:
    // Null data counts as empty, so the first read fails instead of touching the pointer.
    Reader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(data ? size : 0) {}
    bool U32(uint32_t& v)
    {
        // m_Pos never passes m_Size, so this subtraction can't wrap, whereas adding to m_Pos
        // before comparing could. A failed read leaves the position where it was and clears m_Ok,
        // which no later read sets again.
        if (m_Size - m_Pos < 4)
            return m_Ok = false;
        v = uint32_t(m_Data[m_Pos]) | uint32_t(m_Data[m_Pos + 1]) << 8 | uint32_t(m_Data[m_Pos + 2]) << 16 |
            uint32_t(m_Data[m_Pos + 3]) << 24;
        m_Pos += 4;
        return true;
    }
    bool Int(int& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        v = int(u);
        return ok;
    }
    bool Float(float& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        // Copies the bit pattern, as a cast would convert the integer's value. After a failed read
        // the pattern is 0, which gives 0.0f.
        std::memcpy(&v, &u, 4);
        return ok;
    }
    bool Bytes(uint8_t* out, size_t n)
    {
        if (m_Size - m_Pos < n)
            return m_Ok = false;
        std::memcpy(out, m_Data + m_Pos, n);
        m_Pos += n;
        return true;
    }
    // Applies the limit before callers loop or allocate by the count. A count over the limit marks
    // the whole reader as failed, just like running out of data.
    bool Count(uint32_t& n, uint32_t limit)
    {
        return U32(n) && (n <= limit || (m_Ok = false));
    }
    // A name is a 32-bit length followed by that many bytes, with no terminator. A length of 0 is
    // valid and gives an empty string.
    bool Name(std::string& s)
    {
        uint32_t n = 0;
        if (!Count(n, kMaxName) || m_Size - m_Pos < n)
            return m_Ok = false;
        s.assign(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return true;
    }
    bool Ok() const { return m_Ok; }
    // Lets a caller that finds a bad value record it in the same state as a short read, so one
    // check of Ok() at the end covers both.
    void Fail() { m_Ok = false; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Ok = true;
};

class Writer
{
public:
    void U32(uint32_t v)
    {
        // Shifting out the low byte first gives the order Reader expects on any host: 0x01020304
        // becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Float(float v)
    {
        uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    void Bytes(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    void Name(const std::string& s)
    {
        U32(uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> bytes;
};

bool ReadOutput(Reader& r, Output& o)
{
    // The field order must match WriteOutput. The cell is later used as a shift count on texel
    // coordinates, so it has to lie in 0 to 15.
    return r.U32(o.identifier) && r.Int(o.usage) && r.Bytes(o.first, 4) && r.Bytes(o.second, 4) && r.Int(o.cell) &&
           o.cell >= 0 && o.cell < 16;
}

void WriteOutput(Writer& w, const Output& o)
{
    w.U32(o.identifier);
    w.U32(uint32_t(o.usage));
    w.Bytes(o.first, 4);
    w.Bytes(o.second, 4);
    w.U32(uint32_t(o.cell));
}

// Inputs such as "$time" and "$randomseed" steer the pattern's phase, and the leading '$' keeps
// them out of the colour blend.
bool IsSpecial(const std::string& name)
{
    return !name.empty() && name[0] == '$';
}

// Types 0 to 3 have 1 to 4 components, type 4 has one, and types 8 to 10 have 2 to 4. Other types
// give 0, which makes InputState leave the input out of the blend.
int ComponentCount(int type)
{
    if (type >= 0 && type <= 3)
        return type + 1;
    if (type == 4)
        return 1;
    if (type >= 8 && type <= 10)
        return type - 6;
    return 0;
}
}  // namespace

struct ProceduralLinkerContext
{
    // Belongs to the context, so setting it also affects linker handles that already exist. While
    // it is null, renames happen without notice.
    ProceduralKitIdentifierCallback callback = nullptr;
};

struct ProceduralLinkerHandle
{
    ProceduralLinkerContext* context = nullptr;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    std::vector<Shuffled> shuffled;
    // Identifiers of shuffled outputs in the order they were selected, without duplicates. Link
    // writes the outputs in this order and Render returns its images in it.
    std::vector<uint32_t> selected;
    // Owns the bytes that Link hands out by pointer.
    std::vector<uint8_t> linked;
    uint32_t nextIdentifier = 0x10000;

    // Inputs, outputs and shuffled outputs share one identifier space, so all three lists are
    // searched.
    bool Taken(uint32_t id) const
    {
        for (const Input& i : inputs)
            if (i.identifier == id)
                return true;
        for (const Output& o : outputs)
            if (o.identifier == id)
                return true;
        for (const Shuffled& s : shuffled)
            if (s.identifier == id)
                return true;
        return false;
    }
    // Steps over identifiers already in use and then moves past the one returned, so two calls in
    // a row differ even if the first result hasn't been stored yet.
    uint32_t Fresh()
    {
        while (Taken(nextIdentifier))
            ++nextIdentifier;
        return nextIdentifier++;
    }
    const Output* FindOutput(uint32_t id) const
    {
        for (const Output& o : outputs)
            if (o.identifier == id)
                return &o;
        return nullptr;
    }
};

struct ProceduralKitContext
{
    int handles = 0;
};

struct ProceduralKitHandle
{
    ProceduralKitContext* context = nullptr;
    std::vector<Input> inputs;
    std::vector<Shuffled> outputs;
};

void ProceduralKitFailCall(ProceduralKitCall call, int after)
{
    std::lock_guard<std::mutex> lock(gFailureMutex);
    // Any negative count disarms the call, and 0 makes the very next one fail.
    gFailAfter[call] = after < 0 ? -1 : after;
}

void ProceduralKitClearFailures()
{
    std::lock_guard<std::mutex> lock(gFailureMutex);
    std::fill(std::begin(gFailAfter), std::end(gFailAfter), -1);
}

ProceduralLinkerContext* ProceduralKitCreateLinkerContext(uint32_t apiVersion, uint32_t platform)
{
    if (apiVersion != 65537 || platform != 19 || Fails(kKitCreateLinkerContext))
        return nullptr;
    return new ProceduralLinkerContext;
}

void ProceduralKitReleaseLinkerContext(ProceduralLinkerContext* context)
{
    delete context;
}

bool ProceduralKitSetIdentifierCallback(ProceduralLinkerContext* context, int kind,
                                        ProceduralKitIdentifierCallback callback)
{
    if (context == nullptr || kind != 4 || Fails(kKitSetIdentifierCallback))
        return false;
    context->callback = callback;
    return true;
}

ProceduralLinkerHandle* ProceduralKitCreateLinkerHandle(ProceduralLinkerContext* context)
{
    if (context == nullptr || Fails(kKitCreateLinkerHandle))
        return nullptr;
    ProceduralLinkerHandle* handle = new ProceduralLinkerHandle;
    handle->context = context;
    return handle;
}

// Also frees the bytes returned by ProceduralKitLink, so they must be consumed or copied first.
void ProceduralKitReleaseLinkerHandle(ProceduralLinkerHandle* handle)
{
    delete handle;
}

bool ProceduralKitPushAssemblyMemory(ProceduralLinkerHandle* handle, const void* data, size_t size)
{
    if (handle == nullptr || Fails(kKitPushAssembly))
        return false;
    Reader r(data, size);
    uint32_t magic = 0, version = 0, graphs = 0;
    if (!r.U32(magic) || magic != kPackageMagic || !r.U32(version) || version != 1 || !r.Count(graphs, kMaxCount))
        return false;
    // The package is parsed into local lists and joins the handle only at the end, so damaged data
    // leaves the handle as it was.
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    for (uint32_t g = 0; g < graphs; ++g)
    {
        // Graph names are read to move past them and then dropped. The inputs and outputs of all
        // graphs end up in two flat lists.
        std::string name;
        uint32_t inputCount = 0, outputCount = 0;
        if (!r.Name(name) || !r.Count(inputCount, kMaxCount))
            return false;
        for (uint32_t i = 0; i < inputCount; ++i)
        {
            Input in;
            if (!r.U32(in.identifier) || !r.Int(in.type) || !r.Name(in.name))
                return false;
            inputs.push_back(in);
        }
        if (!r.Count(outputCount, kMaxCount))
            return false;
        for (uint32_t i = 0; i < outputCount; ++i)
        {
            Output out;
            if (!ReadOutput(r, out))
                return false;
            outputs.push_back(out);
        }
    }
    if (!r.Ok())
        return false;
    // Identifiers of this package that an earlier one holds are renamed.
    for (Input& in : inputs)
        if (handle->Taken(in.identifier))
        {
            // If an earlier package holds identifier 7 and nothing has been renamed yet, an
            // incoming 7 becomes 0x10000 and the callback receives 7 and 0x10000. The caller needs
            // this pair, since later calls look up the new number. The callback runs before the
            // package's items are added to the handle, so they can't be found from inside it.
            const uint32_t old = in.identifier;
            in.identifier = handle->Fresh();
            if (handle->context->callback)
                handle->context->callback(handle, kKitRenamedInput, old, in.identifier);
        }
    for (Output& out : outputs)
        if (handle->Taken(out.identifier))
        {
            const uint32_t old = out.identifier;
            out.identifier = handle->Fresh();
            if (handle->context->callback)
                handle->context->callback(handle, kKitRenamedOutput, old, out.identifier);
        }
    handle->inputs.insert(handle->inputs.end(), inputs.begin(), inputs.end());
    handle->outputs.insert(handle->outputs.end(), outputs.begin(), outputs.end());
    return true;
}

bool ProceduralKitCreateShuffledOutput(ProceduralLinkerHandle* handle, const ProceduralKitChannel channels[4],
                                       bool useRanges, int format, uint32_t* newIdentifier)
{
    if (handle == nullptr || channels == nullptr || Fails(kKitCreateShuffledOutput))
        return false;
    Shuffled s;
    s.format = format;
    s.useRanges = useRanges;
    for (int c = 0; c < 4; ++c)
    {
        // Only outputs from packages are searched, so a shuffled output can't be the source of
        // another. All four channels must name a valid source, even if they share the same one.
        const Output* source = handle->FindOutput(channels[c].sourceOutput);
        if (source == nullptr || channels[c].sourceChannel < 0 || channels[c].sourceChannel > 3)
            return false;
        s.channels[c] = channels[c];
        s.sources[c] = *source;
    }
    // The identifier is drawn after all channels have passed, so a refused call neither uses up a
    // number nor leaves a partial entry.
    s.identifier = handle->Fresh();
    handle->shuffled.push_back(s);
    if (newIdentifier)
        *newIdentifier = s.identifier;
    return true;
}

// Fixes an input for later links. The value still shapes the rendered pattern, but the runtime
// handle no longer counts the input in its indices.
bool ProceduralKitSetConstantInput(ProceduralLinkerHandle* handle, uint32_t inputIdentifier, const float value[4])
{
    if (handle == nullptr || Fails(kKitSetConstantInput))
        return false;
    for (Input& in : handle->inputs)
        if (in.identifier == inputIdentifier)
        {
            std::copy(value, value + 4, in.value);
            in.constant = true;
            return true;
        }
    return false;
}

bool ProceduralKitClearSelection(ProceduralLinkerHandle* handle)
{
    if (handle == nullptr || Fails(kKitClearSelection))
        return false;
    handle->selected.clear();
    return true;
}

bool ProceduralKitSelectOutput(ProceduralLinkerHandle* handle, uint32_t outputIdentifier)
{
    if (handle == nullptr || Fails(kKitSelectOutput))
        return false;
    for (const Shuffled& s : handle->shuffled)
        if (s.identifier == outputIdentifier)
        {
            // Selecting an output twice succeeds but keeps a single entry, so the link holds it
            // once.
            if (std::find(handle->selected.begin(), handle->selected.end(), outputIdentifier) == handle->selected.end())
                handle->selected.push_back(outputIdentifier);
            return true;
        }
    return false;
}

bool ProceduralKitLink(ProceduralLinkerHandle* handle, const void** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr || handle->selected.empty() || Fails(kKitLink))
        return false;
    // The order of fields from here on is the format that ProceduralKitCreateHandle parses, so the
    // two must change together.
    Writer w;
    w.U32(kLinkedMagic);
    // Constant inputs keep their value in the link and are no longer offered by its handles.
    w.U32(uint32_t(handle->inputs.size()));
    for (const Input& in : handle->inputs)
    {
        w.U32(in.identifier);
        w.U32(uint32_t(in.type));
        w.Name(in.name);
        w.U32(in.constant ? 1 : 0);
        // Four floats are written whatever the type or the constant flag, which gives all input
        // records the same layout after the name.
        for (float v : in.value)
            w.Float(v);
    }
    // Selected identifiers come from the shuffled list, whose identifiers are distinct, so this
    // count equals the number of records the loops below write.
    w.U32(uint32_t(handle->selected.size()));
    for (uint32_t id : handle->selected)
        for (const Shuffled& s : handle->shuffled)
            if (s.identifier == id)
            {
                w.U32(s.identifier);
                w.U32(uint32_t(s.format));
                w.U32(s.useRanges ? 1 : 0);
                for (int c = 0; c < 4; ++c)
                {
                    w.U32(uint32_t(s.channels[c].sourceChannel));
                    w.Float(s.channels[c].rangeStart);
                    w.Float(s.channels[c].rangeEnd);
                    WriteOutput(w, s.sources[c]);
                }
            }
    // Replaces the bytes of any previous link, so pointers from an earlier call end here. The
    // caller doesn't own the memory, which lasts until the next successful link or the handle's
    // release.
    handle->linked = std::move(w.bytes);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return true;
}

ProceduralKitContext* ProceduralKitCreateContext()
{
    return new ProceduralKitContext;
}

void ProceduralKitReleaseContext(ProceduralKitContext* context)
{
    delete context;
}

// The linked bytes are copied into the handle's own lists, so the caller may free them once this
// returns.
ProceduralKitHandle* ProceduralKitCreateHandle(ProceduralKitContext* context, const void* linkedData, size_t size)
{
    if (context == nullptr || Fails(kKitCreateHandle))
        return nullptr;
    Reader r(linkedData, size);
    uint32_t magic = 0, inputCount = 0, outputCount = 0;
    if (!r.U32(magic) || magic != kLinkedMagic || !r.Count(inputCount, kMaxCount))
        return nullptr;
    ProceduralKitHandle* handle = new ProceduralKitHandle;
    handle->context = context;
    for (uint32_t i = 0; i < inputCount; ++i)
    {
        Input in;
        uint32_t constant = 0;
        // The && chain stops at the first failed read and its result is dropped on purpose, as the
        // reader remembers the failure. The Ok() check near the end then discards the handle.
        r.U32(in.identifier) && r.Int(in.type) && r.Name(in.name) && r.U32(constant) && r.Float(in.value[0]) &&
            r.Float(in.value[1]) && r.Float(in.value[2]) && r.Float(in.value[3]);
        in.constant = constant != 0;
        handle->inputs.push_back(in);
    }
    if (r.Count(outputCount, kMaxCount))
        for (uint32_t i = 0; i < outputCount && r.Ok(); ++i)
        {
            Shuffled s;
            uint32_t ranges = 0;
            r.U32(s.identifier) && r.Int(s.format) && r.U32(ranges);
            s.useRanges = ranges != 0;
            for (int c = 0; c < 4 && r.Ok(); ++c)
            {
                r.Int(s.channels[c].sourceChannel) && r.Float(s.channels[c].rangeStart) &&
                    r.Float(s.channels[c].rangeEnd) && ReadOutput(r, s.sources[c]);
                // The link doesn't store sourceOutput separately, as it equals the identifier of
                // the embedded source.
                s.channels[c].sourceOutput = s.sources[c].identifier;
                // The channel later indexes a four-byte texel in ShuffledTexel, so a value outside
                // 0 to 3 must be refused before any rendering.
                if (s.channels[c].sourceChannel < 0 || s.channels[c].sourceChannel > 3)
                    r.Fail();
            }
            handle->outputs.push_back(s);
        }
    if (!r.Ok())
    {
        delete handle;
        return nullptr;
    }
    // Counted only on success, to pair with the decrement in ProceduralKitReleaseHandle. The
    // failure path above deletes the handle directly for that reason.
    ++context->handles;
    return handle;
}

void ProceduralKitReleaseHandle(ProceduralKitHandle* handle)
{
    if (handle == nullptr)
        return;
    // Reads the context through the handle, so handles must be released before their context.
    --handle->context->handles;
    delete handle;
}

namespace
{
// The inputs a handle offers: the ones not made constant by the link.
Input* OfferedInput(ProceduralKitHandle* handle, int index)
{
    if (handle == nullptr || index < 0)
        return nullptr;
    for (Input& in : handle->inputs)
        if (!in.constant && index-- == 0)
            return &in;
    return nullptr;
}

// Searches constant inputs too, so a "$time" or "$randomseed" fixed by the link still takes
// effect.
const Input* FindInput(const ProceduralKitHandle& handle, const char* name)
{
    for (const Input& in : handle.inputs)
        if (in.name == name)
            return &in;
    return nullptr;
}

// What the inputs make of every output: the checkerboard's phase and the blend of its first
// colour towards the second.
struct PatternState
{
    int phase = 0;
    float blend = 0.0f;
};

PatternState InputState(const ProceduralKitHandle& handle)
{
    PatternState state;
    if (const Input* seed = FindInput(handle, "$randomseed"))
        state.phase = int(seed->value[0]);
    // The phase moves one step for each 0.125 of time: seed 3 with time 0.5 gives 3 + 4 = 7.
    // Rounding down keeps the steps even below zero, where a plain cast would give 0 for both -0.1
    // and 0.1.
    if (const Input* time = FindInput(handle, "$time"))
        state.phase += int(std::floor(time->value[0] * 8.0f));
    int blendCount = 0;
    // The blend is the mean of the first components, each clamped to 0 to 1: values 0.2 and 1.5
    // give (0.2 + 1) / 2 = 0.6. Constant inputs count as well. Without any suitable input it stays
    // 0, which shows the first colour unchanged.
    for (const Input& in : handle.inputs)
        if (!IsSpecial(in.name) && ComponentCount(in.type) > 0)
        {
            state.blend += std::min(std::max(in.value[0], 0.0f), 1.0f);
            ++blendCount;
        }
    if (blendCount > 0)
        state.blend /= float(blendCount);
    return state;
}

// Texel (x, y) of a source output.
void SourceTexel(const PatternState& state, const Output& o, int x, int y, uint8_t out[4])
{
    // Squares alternate with the parity of column plus row plus phase, so an odd phase swaps them.
    // With cell 2 and phase 0, texel (5, 0) is in column 1, which is odd and takes the second
    // colour. The & 1 also works for a negative phase.
    const bool firstCell = (((x >> o.cell) + (y >> o.cell) + state.phase) & 1) == 0;
    for (int c = 0; c < 4; ++c)
    {
        const float a = o.first[c], b = o.second[c];
        // Only the first colour's squares react to the inputs: from 0 towards 200 with blend 0.25
        // gives 50. At blend 1 both kinds of square match and the checkerboard disappears.
        out[c] = firstCell ? uint8_t(std::lround(a + (b - a) * state.blend)) : o.second[c];
    }
}

void ShuffledTexel(const PatternState& state, const Shuffled& s, int x, int y, uint8_t out[4])
{
    for (int c = 0; c < 4; ++c)
    {
        uint8_t source[4];
        // The source is evaluated anew for each channel, because each may come from a different
        // output with its own colours and cell size.
        SourceTexel(state, s.sources[c], x, y, source);
        float v = source[s.channels[c].sourceChannel] / 255.0f;
        // Maps 0 to 1 onto the channel's range: with 0.5 to 1, byte 0 becomes 128 and byte 255
        // stays 255. A start above the end inverts the channel. The clamp below keeps ranges
        // outside 0 to 1 within a byte.
        if (s.useRanges)
            v = s.channels[c].rangeStart + (s.channels[c].rangeEnd - s.channels[c].rangeStart) * v;
        out[c] = uint8_t(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f));
    }
}

// A PVRTC 4 bpp block whose two colours both hold the mean colour of its texels.
void EncodeMeanBlock(const uint8_t* texels, int width, int bx, int by, uint8_t block[8])
{
    int sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += texels[(size_t(by * 4 + y) * size_t(width) + size_t(bx * 4 + x)) * 4 + size_t(c)];
    int mean[4];
    for (int c = 0; c < 4; ++c)
        mean[c] = (sum[c] + 8) / 16;
    uint16_t a, b;
    // The opaque layout has no alpha bits, so it is used only when the rounded mean is 255. That
    // takes a sum of at least 4072 out of 4080; anything lower uses the layout with 3 bits of
    // alpha.
    if (mean[3] >= 255)
    {
        // The top bit marks an opaque colour. The first colour has one bit less of blue than the
        // second, because its lowest bit is the block's modulation mode flag, kept at 0 here. A
        // mean of 255, 128, 0 gives 0xFE00 for both.
        a = uint16_t(0x8000 | (mean[0] >> 3) << 10 | (mean[1] >> 3) << 5 | (mean[2] >> 4) << 1);
        b = uint16_t(0x8000 | (mean[0] >> 3) << 10 | (mean[1] >> 3) << 5 | (mean[2] >> 3));
    }
    else
    {
        // With the top bit clear, the fields are 3 bits of alpha, 4 each of red and green, then 3
        // of blue in the first colour and 4 in the second. Alpha 128 is stored as 4.
        a = uint16_t((mean[3] >> 5) << 12 | (mean[0] >> 4) << 8 | (mean[1] >> 4) << 4 | (mean[2] >> 5) << 1);
        b = uint16_t((mean[3] >> 5) << 12 | (mean[0] >> 4) << 8 | (mean[1] >> 4) << 4 | (mean[2] >> 4));
    }
    // The first four bytes are the modulation data. Zero picks the first colour for each texel,
    // and the two colours, low byte first, follow.
    std::memset(block, 0, 4);
    block[4] = uint8_t(a);
    block[5] = uint8_t(a >> 8);
    block[6] = uint8_t(b);
    block[7] = uint8_t(b >> 8);
}

bool IsPowerOfTwo(int v)
{
    // A power of two shares no bits with the number below it: 8 & 7 is 0, but 12 & 11 is 8. The
    // first test keeps out 0 and negative values.
    return v > 0 && (v & (v - 1)) == 0;
}
}  // namespace

bool ProceduralKitGetInputDesc(ProceduralKitHandle* handle, int index, ProceduralKitInputDesc* desc)
{
    // Tested before the index, so a call past the last input also advances the failure countdown.
    if (Fails(kKitGetInputDesc))
        return false;
    const Input* in = OfferedInput(handle, index);
    if (in == nullptr || desc == nullptr)
        return false;
    desc->identifier = in->identifier;
    desc->type = in->type;
    desc->name = in->name;
    return true;
}

// An index that isn't offered is ignored without notice. Four floats are read from value whatever
// the input's type, and they stay in force for later renders.
void ProceduralKitSetInputValue(ProceduralKitHandle* handle, int index, const float value[4])
{
    if (Input* in = OfferedInput(handle, index))
        std::copy(value, value + 4, in->value);
}

int ProceduralKitGetOutputCount(ProceduralKitHandle* handle)
{
    return handle ? int(handle->outputs.size()) : 0;
}

bool ProceduralKitRender(ProceduralKitHandle* handle, int width, int height, std::vector<ProceduralKitImage>* images)
{
    // Both sides must be powers of two from 8 to 4096. A refused call leaves the caller's images
    // untouched, since they are cleared only after this check.
    if (handle == nullptr || images == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width < 8 ||
        height < 8 || width > 4096 || height > 4096 || Fails(kKitRender))
        return false;
    images->clear();
    // Computed once, so all outputs of one render share the same phase and blend.
    const PatternState state = InputState(*handle);
    for (const Shuffled& s : handle->outputs)
    {
        ProceduralKitImage image;
        image.outputIdentifier = s.identifier;
        image.width = width;
        image.height = height;
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ShuffledTexel(state, s, x, y, &texels[(size_t(y) * size_t(width) + size_t(x)) * 4]);
        if (s.format == kKitFormatPVRTC4)
        {
            image.format = kKitFormatPVRTC4;
            const int blocksX = width / 4, blocksY = height / 4;
            // Each 4 by 4 block takes 8 bytes, so an 8 by 8 image has 2 by 2 blocks and 32 bytes.
            image.bytes.assign(size_t(blocksX) * size_t(blocksY) * 8, 0);
            for (int by = 0; by < blocksY; ++by)
                for (int bx = 0; bx < blocksX; ++bx)
                    EncodeMeanBlock(texels.data(), width, bx, by,
                                    &image.bytes[size_t(TwiddledBlockIndex(uint32_t(bx), uint32_t(by), uint32_t(blocksX),
                                                                          uint32_t(blocksY))) * 8]);
        }
        else
        {
            // Any format other than PVRTC4 ends up here, and the image reports RGBA rather than
            // the format asked for.
            image.format = kKitFormatRGBA;
            image.bytes = std::move(texels);
        }
        images->push_back(std::move(image));
    }
    return true;
}

// Writes the layout that ProceduralKitPushAssemblyMemory reads, so the field order and the version
// number 1 must stay in step with it. Limits are applied on reading: more than 4096 graphs, or a
// cell of 16, is written as given and then refused there.
std::vector<uint8_t> ProceduralKitWritePackage(const std::vector<ProceduralKitPackageGraph>& graphs)
{
    Writer w;
    w.U32(kPackageMagic);
    w.U32(1);
    w.U32(uint32_t(graphs.size()));
    for (const ProceduralKitPackageGraph& g : graphs)
    {
        w.Name(g.name);
        w.U32(uint32_t(g.inputs.size()));
        for (const ProceduralKitPackageInput& in : g.inputs)
        {
            w.U32(in.identifier);
            w.U32(uint32_t(in.type));
            w.Name(in.name);
        }
        w.U32(uint32_t(g.outputs.size()));
        for (const ProceduralKitPackageOutput& o : g.outputs)
        {
            Output out;
            out.identifier = o.identifier;
            out.usage = o.usage;
            std::copy(o.first, o.first + 4, out.first);
            std::copy(o.second, o.second + 4, out.second);
            out.cell = o.cell;
            WriteOutput(w, out);
        }
    }
    return w.bytes;
}
