/*
 * Decodes sounds into memory and mixes them through a tree of channel groups into 44100 Hz stereo
 * floats, which SDL's device callback, a pacing thread or PullOutput asks for. Playing a sound or
 * a DSP unit takes a voice slot and returns a Channel, a handle of index and generation that is
 * resolved again under the system lock when used. One recursive lock per system guards the voices,
 * groups, sounds and units, and stays held while a block is mixed and its callbacks run. Open-user
 * streams are the exception to decoding up front: a second thread keeps their ring filled. Init
 * has to come before sounds, groups or units are created, and Close stops the threads and the
 * device before it frees them.
 */
#include "Platform/AudioKit/AudioKit.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AudioKit
{
namespace
{
const int kOutputRate = 44100;
const int kOutputChannels = 2;
const int kMaxInputChannels = 8;
const unsigned kDefaultDSPBufferLength = 1024;
// Open-user samples are filled in pieces no larger than the engine's reader array.
const unsigned kUserReadChunkBytes = 4096 * 4;
// Stream voices of open-user sounds keep this many frames decoded ahead.
const unsigned kUserStreamAheadFrames = 8192;

MemoryHooks gHooks = {nullptr, nullptr, nullptr};

// Sample data goes through the hooks, with 16-byte alignment asked of them; the SoundData objects
// themselves use plain new.
void* Allocate(size_t size)
{
    return gHooks.allocate != nullptr ? gHooks.allocate(size, 16) : std::malloc(size);
}

void Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (gHooks.deallocate != nullptr)
        gHooks.deallocate(ptr);
    else
        std::free(ptr);
}

// Gives the bits one stored sample takes. FrameBytes divides the result by 8, so the values have
// to stay whole bytes.
int BitsOfFormat(int format)
{
    switch (format)
    {
        case kFormatPCM8: return 8;
        case kFormatPCM16: return 16;
        case kFormatPCM24: return 24;
        case kFormatPCM32: return 32;
        case kFormatPCMFloat: return 32;
        default: return 16;  // compressed samples hold 16-bit frames
    }
}

// Compressed samples keep decoded 16-bit frames but report the encoded format.
enum { kFormatMPEG = 8, kFormatVorbis = 9 };

// Reads one sample, counted across channels rather than in frames, and scales integers to the
// range from -1 up to just below 1. The memcpy calls avoid reading an unaligned address through a
// wider pointer type.
float ReadFrameSample(const uint8_t* data, int format, size_t index)
{
    switch (format)
    {
        // 8-bit data is held signed, so byte 0x80 gives -1.0 and 0x7F gives about 0.99.
        case kFormatPCM8: return float(int8_t(data[index])) / 128.0f;
        case kFormatPCM24:
        {
            const uint8_t* p = data + index * 3;
            int32_t v = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
            // Extends the sign from bit 23: bytes FF FF FF make 16777215, and subtracting 16777216
            // gives -1.
            if (v & 0x800000)
                v -= 0x1000000;
            return float(v) / 8388608.0f;
        }
        case kFormatPCM32:
        {
            int32_t v;
            std::memcpy(&v, data + index * 4, 4);
            // The division is done in double because a float cannot hold every 32-bit integer;
            // rounding happens once, in the final cast.
            return float(double(v) / 2147483648.0);
        }
        case kFormatPCMFloat:
        {
            float v;
            std::memcpy(&v, data + index * 4, 4);
            return v;
        }
        default:
        {
            int16_t v;
            std::memcpy(&v, data + index * 2, 2);
            return float(v) / 32768.0f;
        }
    }
}

float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
}

struct GroupData;
struct DSPData;

// A sound's samples plus the facts needed to play them. The system owns it through its sounds
// list, and the data block comes from Allocate, so it has to go back through Deallocate before the
// object is deleted.
struct SoundData : Sound
{
    System* system = nullptr;
    uint32_t mode = 0;
    int type = kTypeUnknown;
    int format = kFormatPCM16;  // as reported
    int storage = kFormatPCM16; // as held in data
    int channels = 1;
    float frequency = float(kOutputRate);
    uint8_t* data = nullptr;
    size_t bytes = 0;
    // Length in frames at the sound's own rate. For an open-user stream, 0 means that playback has
    // no known end.
    unsigned frames = 0;
    void* userData = nullptr;
    // Open-user streams: the reader fills the ring on the stream thread.
    bool userStream = false;
    CreateSoundInfo info = {};
    std::vector<float> ring;
    // The difference of the two is the fill level, and each one modulo ring.size() is its slot.
    // Because they are not wrapped themselves, a full ring and an empty one stay distinguishable.
    size_t ringRead = 0, ringWrite = 0;  // in floats, monotonic
    int playingVoices = 0;

    // Uses storage, not format: a compressed stereo sample reports its encoded format but holds
    // 16-bit data, so a frame is 4 bytes.
    size_t FrameBytes() const { return size_t(channels) * (BitsOfFormat(storage) / 8); }
};

// A processing unit, either created by CreateDSP or embedded in a group as its head. A head is
// part of its group's memory, so isHead keeps it from being released or chained on its own. The
// mixer reads the cut flag on heads.
struct DSPData : DSP
{
    System* system = nullptr;
    DSPDescription desc = {};
    bool bypass = false;
    bool cut = false;
    bool isHead = false;
    GroupData* owner = nullptr;
};

// One node of the mixing tree. The children and chain pointers do not own anything: groups belong
// to the system's group list or its master pointer, and chained units to its unit list. The buffer
// is per group so that mixing a child cannot overwrite its parent's partial sum.
struct GroupData : ChannelGroup
{
    System* system = nullptr;
    std::string name;
    float volume = 1.0f;
    GroupData* parent = nullptr;
    std::vector<GroupData*> children;
    std::vector<DSPData*> chain;
    DSPData head;
    std::vector<float> buffer;
};

// One playing slot, driven either by a sound or by a unit, with the other pointer null. Freeing it
// restores these defaults except for the generation.
struct Voice
{
    uint32_t generation = 1;
    bool used = false;
    SoundData* sound = nullptr;
    DSPData* dsp = nullptr;
    // Null stands for the master group, so releasing a group only has to clear this pointer.
    GroupData* group = nullptr;
    // Counted in frames of the sound, with a fraction, because the playback rate rarely matches
    // the output rate.
    double position = 0.0;
    float frequency = float(kOutputRate);
    float volume = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    uint32_t mode = kModeLoopOff | kMode2D;
    // Absolute values of the mixer clock, in output frames; 0 means no limit.
    uint64_t startClock = 0, endClock = 0;
    int priority = 128;
    float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float spread = 0.0f, panLevel = 1.0f, dopplerLevel = 1.0f;
    // Results cached by Update3D for MixVoice. A change to the positions, the listener or the 3D
    // settings is not heard until Update3D has run again.
    float rolloffGain = 1.0f, dopplerFactor = 1.0f, pan3D = 0.0f;
    int reverbRoom = 0;
    void* userData = nullptr;
};

struct System::Impl
{
    System* self = nullptr;
    // Recursive because the pacer already holds it when it calls Mix, and because a callback run
    // during mixing may call back into the system on the same thread.
    std::recursive_mutex lock;
    OutputType output = kOutputAuto;
    bool initialised = false;
    SDL_AudioDeviceID device = 0;
    int speakerMode = kSpeakerStereo;
    unsigned dspLength = kDefaultDSPBufferLength;
    int dspCount = 4;
    unsigned streamBufferSize = 16384;
    TimeUnit streamBufferUnit = kTimeUnitPCMBytes;
    SystemCallback* systemCallback = nullptr;
    RolloffCallback* rolloffCallback = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    float listenerPos[3] = {0, 0, 0}, listenerVel[3] = {0, 0, 0};
    float listenerForward[3] = {0, 0, 1}, listenerUp[3] = {0, 1, 0};
    // Output frames mixed so far, so 44100 make one second of output. Channel delays are measured
    // against it.
    uint64_t dspClock = 0;
    std::vector<Voice> voices;
    GroupData* master = nullptr;
    std::vector<GroupData*> groups;
    std::vector<SoundData*> sounds;
    std::vector<DSPData*> dsps;
    std::vector<float> scratch, scratch2;

    // The no-sound pacer and the stream thread.
    std::thread pacer, streamer;
    // The _any variant is needed because std::condition_variable waits only on a lock of
    // std::mutex, and this lock is recursive.
    std::condition_variable_any wake;
    bool stopThreads = false;

    // These checks compare the pointer with the live lists and do not dereference it, so a pointer
    // to something already released is simply not found.
    bool ValidSound(Sound* s) const { return std::find(sounds.begin(), sounds.end(), s) != sounds.end(); }
    bool ValidGroup(ChannelGroup* g) const { return g == master || std::find(groups.begin(), groups.end(), g) != groups.end(); }
    bool ValidDSP(DSP* d) const { return std::find(dsps.begin(), dsps.end(), d) != dsps.end(); }

    // Turns a handle into its voice, or null if that voice has ended. For example, handle (3, 1)
    // stops resolving once slot 3 is freed, because the slot then has generation 2, even if a new
    // voice plays there.
    Voice* Resolve(uint32_t index, uint32_t generation)
    {
        if (index >= voices.size() || !voices[index].used || voices[index].generation != generation)
            return nullptr;
        return &voices[index];
    }

    // Returns the slot to its defaults and moves the generation on, which invalidates the handles
    // to it. The sound's voice count has to drop first, since the reset clears v.sound. Generation
    // 0 is skipped when the counter wraps.
    void FreeVoice(Voice& v)
    {
        if (v.sound != nullptr)
            --v.sound->playingVoices;
        uint32_t next = v.generation + 1;
        v = Voice();
        v.generation = next == 0 ? 1 : next;
    }

    // Works out the rolloff gain, Doppler factor and pan that MixVoice applies. It has to run with
    // the lock held, and a 2D voice gets neutral values, so switching a voice from 3D to 2D leaves
    // nothing behind.
    void Update3D(uint32_t index)
    {
        Voice& v = voices[index];
        if (!(v.mode & kMode3D))
        {
            v.rolloffGain = 1.0f;
            v.dopplerFactor = 1.0f;
            v.pan3D = 0.0f;
            return;
        }
        float dir[3] = {v.pos[0] - listenerPos[0], v.pos[1] - listenerPos[1], v.pos[2] - listenerPos[2]};
        float distance = Length3(dir);
        // A sound's own mode flag decides whether the rolloff callback applies; a voice playing a
        // unit uses the callback whenever one is set.
        bool custom = v.sound != nullptr ? (v.sound->mode & kMode3DCustomRolloff) != 0 : (v.mode & kMode3DCustomRolloff) != 0;
        if (v.dsp != nullptr)
            custom = rolloffCallback != nullptr;
        if (custom && rolloffCallback != nullptr)
            v.rolloffGain = std::clamp(rolloffCallback(Channel(self, index, v.generation), distance), 0.0f, 1.0f);
        else
        {
            // The gain falls as minimum distance over distance and stops falling past the maximum.
            // With minimum 1 and distance 4, scale 1 gives 1/4; scale 2 stretches the distance to
            // 1 + 3 * 2 = 7 and gives 1/7.
            float d = std::clamp(distance, v.minDistance, v.maxDistance);
            float scaled = v.minDistance + (d - v.minDistance) * rolloffScale;
            v.rolloffGain = scaled > 0.0f ? std::min(1.0f, v.minDistance / scaled) : 1.0f;
        }
        // A source practically on top of the listener has no direction, and dividing by the
        // distance would blow up, so it is centred without Doppler.
        if (distance > 1e-6f)
        {
            for (float& c : dir)
                c /= distance;
            // Right = up x forward in a left-handed frame.
            const float* u = listenerUp;
            const float* f = listenerForward;
            // With the default up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0), so a
            // source on the positive x axis pans fully right. The length is divided out below
            // because the listener vectors need not be unit length.
            float right[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
            float rl = Length3(right);
            v.pan3D = rl > 1e-6f ? std::clamp((dir[0] * right[0] + dir[1] * right[1] + dir[2] * right[2]) / rl, -1.0f, 1.0f) : 0.0f;
            // Doppler uses a sound speed of 340 scaled by the distance factor. A source
            // approaching a still listener at 34 gives 340 / (340 - 34), about 1.11, and so plays
            // about 11 percent faster.
            float c = 340.0f * distanceFactor;
            float k = dopplerScale * v.dopplerLevel;
            float towardsListener = -(v.vel[0] * dir[0] + v.vel[1] * dir[1] + v.vel[2] * dir[2]) * k;
            float listenerTowards = (listenerVel[0] * dir[0] + listenerVel[1] * dir[1] + listenerVel[2] * dir[2]) * k;
            // Capping the approach speed at half the speed of sound keeps the divisor below from
            // reaching zero; with a still listener the factor stops at 2.
            towardsListener = std::min(towardsListener, c * 0.5f);
            v.dopplerFactor = std::clamp((c + listenerTowards) / (c - towardsListener), 0.0f, 5.0f);
        }
        else
        {
            v.pan3D = 0.0f;
            v.dopplerFactor = 1.0f;
        }
    }

    // Mixes one voice into `out` (stereo) for `frames` frames starting at clock `clock`.
    void MixVoice(uint32_t index, float* out, unsigned frames, uint64_t clock)
    {
        // Adds to the buffer instead of overwriting it, because the voices of a group share it. A
        // voice that ends within this block is freed here, so its handle stops resolving straight
        // away.
        Voice& v = voices[index];
        if (v.paused)
            return;
        // These bound the part of the block the voice sounds in. With clock 1000, 1024 frames,
        // start 1500 and end 1800, frames 500 to 799 are mixed. An end already in the past gives
        // last = 0, so the voice is freed without a sound.
        unsigned first = 0, last = frames;
        if (v.startClock != 0 && v.startClock > clock)
        {
            if (v.startClock >= clock + frames)
                return;
            first = unsigned(v.startClock - clock);
        }
        bool endsHere = false;
        if (v.endClock != 0 && v.endClock < clock + frames)
        {
            last = v.endClock > clock ? unsigned(v.endClock - clock) : 0;
            endsHere = true;
        }
        float gain = v.mute ? 0.0f : v.volume;
        float pan = v.pan;
        if (v.mode & kMode3D)
        {
            gain *= v.rolloffGain;
            // The pan level blends the channel's own pan (0) with the pan computed from its
            // position (1).
            pan = v.pan * (1.0f - v.panLevel) + v.pan3D * v.panLevel;
        }
        // A centred voice has full level on both sides, and panning only lowers the far side: pan
        // 0.5 gives left 0.5 and right 1.
        float left = gain * std::min(1.0f, 1.0f - pan);
        float right = gain * std::min(1.0f, 1.0f + pan);

        // A unit played as a voice is a generator: it gets silence as input, and its output is
        // scaled and added. A bypassed unit is silent here, but its end clock still counts.
        if (v.dsp != nullptr)
        {
            unsigned n = last > first ? last - first : 0;
            scratch2.assign(size_t(n) * 2, 0.0f);
            std::vector<float> in(size_t(n) * 2, 0.0f);
            if (n > 0 && !v.dsp->bypass && v.dsp->desc.read != nullptr)
                v.dsp->desc.read(v.dsp, in.data(), scratch2.data(), n, 2, 2);
            for (unsigned i = 0; i < n; ++i)
            {
                out[(first + i) * 2] += scratch2[i * 2] * left;
                out[(first + i) * 2 + 1] += scratch2[i * 2 + 1] * right;
            }
            if (endsHere)
                FreeVoice(v);
            return;
        }

        SoundData* s = v.sound;
        // Source frames per output frame: a 22050 Hz sound with no Doppler advances 0.5 per output
        // frame, so each source frame spans two.
        double step = double(v.frequency) * v.dopplerFactor / kOutputRate;
        int ch = s->channels;
        bool loop = (v.mode & kModeLoopNormal) != 0;
        for (unsigned i = first; i < last; ++i)
        {
            float l, r;
            if (s->userStream)
            {
                // Counted in whole frames, so a partly written frame is not read.
                size_t available = (s->ringWrite - s->ringRead) / size_t(ch);
                if (available == 0)
                    break;  // underrun: silence until the stream thread catches up
                size_t at = s->ringRead % s->ring.size();
                l = s->ring[at];
                r = ch > 1 ? s->ring[(at + 1) % s->ring.size()] : l;
                // Skips the whole frame, so channels past the second are passed over and the next
                // read starts on a frame boundary.
                s->ringRead += size_t(ch);
                v.position += 1.0;
                // The last frame is added here because the break skips the mixing at the foot of
                // the loop.
                if (s->frames > 0 && v.position >= s->frames && !loop)
                {
                    endsHere = true;
                    out[i * 2] += l * left;
                    out[i * 2 + 1] += r * right;
                    break;
                }
            }
            else
            {
                if (v.position >= s->frames)
                {
                    // An empty sound ends even when looping; wrapping with a length of 0 would
                    // give no usable position.
                    if (!loop || s->frames == 0)
                    {
                        endsHere = true;
                        break;
                    }
                    // Keeps the fraction across the loop point: position 100.25 in a 100-frame
                    // sound continues at 0.25, so the loop does not drift.
                    v.position = std::fmod(v.position, double(s->frames));
                }
                size_t i0 = size_t(v.position);
                double frac = v.position - double(i0);
                l = ReadFrameSample(s->data, s->storage, i0 * ch);
                r = ch > 1 ? ReadFrameSample(s->data, s->storage, i0 * ch + 1) : l;
                // Blends linearly with the following frame: position 2.25 takes three quarters of
                // frame 2 and one quarter of frame 3. After the last frame, a loop blends into
                // frame 0 and a one-shot sound fades towards silence.
                if (frac > 0.0)
                {
                    size_t i1 = i0 + 1;
                    bool inside = i1 < s->frames;
                    if (!inside && loop)
                        i1 = 0, inside = true;
                    float l1 = inside ? ReadFrameSample(s->data, s->storage, i1 * ch) : 0.0f;
                    float r1 = inside ? (ch > 1 ? ReadFrameSample(s->data, s->storage, i1 * ch + 1) : l1) : 0.0f;
                    l += float(frac) * (l1 - l);
                    r += float(frac) * (r1 - r);
                }
                v.position += step;
            }
            out[i * 2] += l * left;
            out[i * 2 + 1] += r * right;
        }
        // Ends the voice in the block that used up its last frame, instead of leaving it to be
        // noticed in the next one.
        if (!endsHere && !loop && !s->userStream && v.position >= s->frames)
            endsHere = true;
        if (endsHere)
            FreeVoice(v);
        // Room has just been made in the ring, so the stream thread is woken; it can go on once
        // the mixer lets go of the lock. The local s is used because FreeVoice may have cleared
        // v.sound.
        if (s->userStream)
            wake.notify_all();
    }

    void MixGroup(GroupData* g, float* into, unsigned frames, uint64_t clock)
    {
        // Mixes one branch of the tree, depth first: the group's own voices, then its child
        // groups, then its units over that sum, and finally its volume. Units therefore hear the
        // children too, and the volume is applied after the units.
        std::vector<float>& buf = g->buffer;
        buf.assign(size_t(frames) * 2, 0.0f);
        for (uint32_t i = 0; i < voices.size(); ++i)
            if (voices[i].used && (voices[i].group == g || (voices[i].group == nullptr && g == master)))
                MixVoice(i, buf.data(), frames, clock);
        for (GroupData* child : g->children)
            MixGroup(child, buf.data(), frames, clock);
        // Units run in the order they were added, each one reading what the one before it
        // produced; the swap makes the new output the next input without a copy.
        for (DSPData* dsp : g->chain)
        {
            if (dsp->bypass || dsp->desc.read == nullptr)
                continue;
            // An output the unit leaves unwritten passes its input on.
            scratch = buf;
            dsp->desc.read(dsp, buf.data(), scratch.data(), frames, 2, 2);
            buf.swap(scratch);
        }
        // A cut group is still mixed up to this point, so its voices advance and end on time; only
        // its contribution to the parent is dropped.
        if (g->head.cut)
            return;
        for (size_t i = 0; i < buf.size(); ++i)
            into[i] += buf[i] * g->volume;
    }

    void Mix(float* out, unsigned frames)
    {
        // The lock is held for the whole block, so no voice, group or unit can go away halfway
        // through it.
        std::lock_guard<std::recursive_mutex> guard(lock);
        // The output is cleared first, so a system without a master group delivers silence and not
        // leftover memory.
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        if (master != nullptr)
        {
            std::vector<float> sum(size_t(frames) * 2, 0.0f);
            MixGroup(master, sum.data(), frames, dspClock);
            std::copy(sum.begin(), sum.end(), out);
        }
        // Moved on after mixing, because voices compare their delays with the clock at the start
        // of the block.
        dspClock += frames;
    }

    static void SDLCallback(void* user, Uint8* stream, int len)
    {
        // SDL gives the length in bytes, and a stereo float frame takes 8, so 8192 bytes are 1024
        // frames.
        static_cast<Impl*>(user)->Mix(reinterpret_cast<float*>(stream), unsigned(len / (sizeof(float) * 2)));
    }

    // Stands in for a device when there is no sound output: it mixes blocks at real-time pace and
    // throws them away, so the clock runs and voices still end.
    void PacerLoop()
    {
        std::vector<float> block(size_t(dspLength) * 2);
        auto next = std::chrono::steady_clock::now();
        // The default 1024 frames come to 23219 microseconds. The 64-bit multiplication keeps
        // large block sizes from overflowing.
        auto period = std::chrono::microseconds(int64_t(dspLength) * 1000000 / kOutputRate);
        std::unique_lock<std::recursive_mutex> guard(lock);
        while (!stopThreads)
        {
            // The deadline is advanced from the previous deadline, not from the current time, so a
            // late wake-up does not add up over many blocks.
            next += period;
            // The wait gives up the lock until the deadline. The condition sends the thread back
            // to sleep when a notification was meant for the stream thread.
            wake.wait_until(guard, next, [this] { return stopThreads; });
            if (stopThreads)
                break;
            Mix(block.data(), dspLength);
        }
    }

    void StreamLoop()
    {
        std::unique_lock<std::recursive_mutex> guard(lock);
        while (!stopThreads)
        {
            bool filled = false;
            for (SoundData* s : sounds)
            {
                if (!s->userStream || s->info.pcmReadCallback == nullptr)
                    continue;
                // Free space in floats. The counters hold what has been written and read in total,
                // so their difference is what is still waiting.
                size_t room = s->ring.size() - (s->ringWrite - s->ringRead);
                size_t chunkFloats = std::min<size_t>(room, kUserReadChunkBytes / 4);
                // Trims the piece to whole frames: with six channels, 4096 floats become 4092.
                chunkFloats -= chunkFloats % size_t(s->channels);
                if (chunkFloats == 0)
                    continue;
                std::vector<float> chunk(chunkFloats, 0.0f);
                PCMReadCallback* read = s->info.pcmReadCallback;
                // The reader fills a separate block because the free part of the ring may wrap
                // around its end. It runs with the lock held and inside the loop over sounds, so
                // it must not create or release sounds: that would change the list being walked.
                read(s, chunk.data(), unsigned(chunkFloats * 4));
                for (size_t i = 0; i < chunkFloats; ++i)
                    s->ring[(s->ringWrite + i) % s->ring.size()] = chunk[i];
                s->ringWrite += chunkFloats;
                filled = true;
            }
            // This wait is the one place where the thread lets go of the lock, reached once no
            // ring has room for more. The 20 ms limit picks up new streams, whose creation does
            // not notify.
            if (!filled)
                wake.wait_for(guard, std::chrono::milliseconds(20));
        }
    }

    void StartThreads()
    {
        // Init calls this with the lock held, so the new threads block at their first step until
        // Init has let go.
        stopThreads = false;
        if (output == kOutputNoSound)
            pacer = std::thread(&Impl::PacerLoop, this);
        streamer = std::thread(&Impl::StreamLoop, this);
    }

    void StopThreads()
    {
        {
            // Call this without holding the lock: the threads need it to see the flag, and joining
            // them would otherwise hang. Setting the flag under the lock means a thread about to
            // wait cannot miss the notification. The joinable checks let Close run again from the
            // destructor.
            std::lock_guard<std::recursive_mutex> guard(lock);
            stopThreads = true;
        }
        wake.notify_all();
        if (pacer.joinable())
            pacer.join();
        if (streamer.joinable())
            streamer.join();
    }

    // SDL's audio stays up for the rest of the process once started: quitting it joins the
    // driver's device-watch thread, which sleeps in 100 ms steps, and every exit waited for it.
    // Devices still close with their system, so nothing heard changes.
    static bool EnsureSDLAudio()
    {
        static std::mutex startLock;
        static bool started = false;
        std::lock_guard<std::mutex> guard(startLock);
        // A failed start leaves the flag false, so the next caller tries again. The lock is a
        // static one because systems share SDL's audio subsystem.
        if (!started)
            started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return started;
    }
};

const char* ResultText(int result)
{
    switch (result)
    {
        case kOK: return "No errors.";
        case kErrChannelAlloc: return "Error trying to allocate a channel. ";
        case kErrFileNotFound: return "File not found. ";
        case kErrFormat: return "Unsupported file or audio format. ";
        case kErrInitialization: return "Audio system not initialized correctly to support this function. ";
        case kErrInvalidHandle: return "An invalid object handle was used. ";
        case kErrInvalidParam: return "An invalid parameter was passed to this function. ";
        case kErrInvalidPosition: return "An invalid seek position was passed to this function. ";
        case kErrInvalidSpeaker: return "An invalid speaker was passed to this function based on the current speaker mode. ";
        case kErrMemory: return "Not enough memory or resources. ";
        case kErrNeeds3D: return "Tried to call a command on a 2d sound when the command was meant for 3d sound. ";
        case kErrNotReady: return "Operation could not be performed because specified sound is not ready. ";
        case kErrOutputInit: return "Error initializing output device. ";
        case kErrOutputCreateBuffer: return "Error creating hardware sound buffer. ";
        case kErrUnimplemented: return "A command issued was not supported by this object. ";
        case kErrUninitialized: return "This command failed because System::init was not called. ";
        default: return "Unknown error. ";
    }
}

int SetMemoryHooks(const MemoryHooks* hooks)
{
    // Null restores malloc and free. The hooks are shared by all systems, and a block has to be
    // freed by the pair that allocated it, so change them only while no sound data is alive.
    gHooks = hooks != nullptr ? *hooks : MemoryHooks{nullptr, nullptr, nullptr};
    return kOK;
}

int SetDebugLevel(int)
{
    return kOK;
}

bool StartOutputSubsystem()
{
    return System::Impl::EnsureSDLAudio();
}

// The caller owns the new system and ends it with Release. It cannot create or play anything until
// Init has succeeded.
int CreateSystem(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new System();
    return kOK;
}

System::System() : m_Impl(new Impl())
{
    // The back pointer lets the implementation build Channel handles for the rolloff callback.
    m_Impl->self = this;
}

System::~System()
{
    // Close joins the threads, which run on m_Impl, so it has to come before the delete.
    Close();
    delete m_Impl;
}

// The guard lasts until the end of the enclosing braces, which is why Init and PullOutput open an
// inner block to drop the lock early.
#define KIT_LOCK std::lock_guard<std::recursive_mutex> guard(m_Impl->lock)

int System::SetOutput(OutputType type)
{
    KIT_LOCK;
    // Init picks the device and the threads from this setting, so it is fixed until Close.
    if (m_Impl->initialised)
        return kErrInitialization;
    if (type != kOutputAuto && type != kOutputNoSound && type != kOutputPull)
        return kErrInvalidParam;
    m_Impl->output = type;
    return kOK;
}

int System::GetOutput(OutputType* type)
{
    KIT_LOCK;
    *type = m_Impl->output;
    return kOK;
}

int System::GetNumDrivers(int* count)
{
    KIT_LOCK;
    // Pull output counts as one driver although no device exists. SDL can answer -1 when it cannot
    // list its devices, which the max turns into 0.
    if (m_Impl->output == kOutputPull)
        *count = 1;
    else if (m_Impl->output == kOutputNoSound)
        *count = 0;
    else
        *count = m_Impl->EnsureSDLAudio() ? std::max(0, SDL_GetNumAudioDevices(0)) : 0;
    return kOK;
}

int System::GetDriver(int* driver)
{
    *driver = 0;
    return kOK;
}

int System::SetDriver(int driver)
{
    int count = 0;
    GetNumDrivers(&count);
    // Index 0 is accepted even when no driver is listed, as with no-sound output.
    return driver >= 0 && driver < std::max(count, 1) ? kOK : kErrInvalidParam;
}

int System::GetDriverCaps(int, int* caps, int* speakerMode)
{
    if (caps != nullptr)
        *caps = 0;
    if (speakerMode != nullptr)
        *speakerMode = kSpeakerStereo;
    return kOK;
}

int System::SetSpeakerMode(int mode)
{
    KIT_LOCK;
    if (m_Impl->initialised)
        return kErrInitialization;
    // The mixer renders stereo; modes it cannot fold down are refused.
    if (mode < kSpeakerRaw || mode > kSpeakerSRS5_1_Matrix)
        return kErrInvalidSpeaker;
    m_Impl->speakerMode = mode;
    return kOK;
}

int System::GetSpeakerMode(int* mode)
{
    *mode = m_Impl->speakerMode;
    return kOK;
}

int System::SetDSPBufferSize(unsigned length, int count)
{
    KIT_LOCK;
    if (m_Impl->initialised)
        return kErrInitialization;
    if (length == 0 || count <= 0)
        return kErrInvalidParam;
    // The length is used for the pacer's block and for the buffer size asked of SDL.
    m_Impl->dspLength = length;
    m_Impl->dspCount = count;
    return kOK;
}

int System::GetDSPBufferSize(unsigned* length, int* count)
{
    if (length != nullptr)
        *length = m_Impl->dspLength;
    if (count != nullptr)
        *count = m_Impl->dspCount;
    return kOK;
}

// Prepares the voices, the master group, the device and last the threads, because a thread may mix
// as soon as the lock is free. If the device cannot be opened, the system stays uninitialised and
// Init can be called again, reusing the master group.
int System::Init(int maxChannels, unsigned, const void*)
{
    {
        KIT_LOCK;
        if (m_Impl->initialised)
            return kErrInitialization;
        if (maxChannels <= 0)
            return kErrInvalidParam;
        // The slot count is fixed here until Close, so voice pointers and indices stay good while
        // the system runs.
        m_Impl->voices.assign(size_t(maxChannels), Voice());
        if (m_Impl->master == nullptr)
        {
            m_Impl->master = new GroupData();
            m_Impl->master->system = this;
            m_Impl->master->name = "master";
            m_Impl->master->head.isHead = true;
            m_Impl->master->head.owner = m_Impl->master;
        }
        if (m_Impl->output == kOutputAuto)
        {
            if (!m_Impl->EnsureSDLAudio())
                return kErrOutputInit;
            SDL_AudioSpec want = {}, have = {};
            want.freq = kOutputRate;
            want.format = AUDIO_F32SYS;
            want.channels = kOutputChannels;
            // The cap also keeps the value within SDL's 16-bit field.
            want.samples = Uint16(std::min(m_Impl->dspLength, 8192u));
            want.callback = &Impl::SDLCallback;
            want.userdata = m_Impl;
            // The final 0 allows SDL no changes to the requested format, so it converts for the
            // hardware and the callback can count on 44100 Hz stereo floats.
            m_Impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (m_Impl->device == 0)
                return kErrOutputInit;
        }
        m_Impl->initialised = true;
        m_Impl->StartThreads();
    }
    // SDL opens a device paused. It is started last, once the lock is free and the setup its
    // callback uses is complete.
    if (m_Impl->device != 0)
        SDL_PauseAudioDevice(m_Impl->device, 0);
    return kOK;
}

int System::SetStreamBufferSize(unsigned size, TimeUnit unit)
{
    KIT_LOCK;
    m_Impl->streamBufferSize = size;
    m_Impl->streamBufferUnit = unit;
    return kOK;
}

int System::GetStreamBufferSize(unsigned* size, TimeUnit* unit)
{
    KIT_LOCK;
    if (size != nullptr)
        *size = m_Impl->streamBufferSize;
    if (unit != nullptr)
        *unit = m_Impl->streamBufferUnit;
    return kOK;
}

int System::SetCallback(SystemCallback* callback)
{
    KIT_LOCK;
    m_Impl->systemCallback = callback;
    return kOK;
}

int System::Set3DRolloffCallback(RolloffCallback* callback)
{
    KIT_LOCK;
    m_Impl->rolloffCallback = callback;
    return kOK;
}

int System::GetMasterChannelGroup(ChannelGroup** group)
{
    KIT_LOCK;
    if (m_Impl->master == nullptr)
        return kErrUninitialized;
    *group = m_Impl->master;
    return kOK;
}

int System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    GroupData* g = new GroupData();
    g->system = this;
    g->name = name != nullptr ? name : "";
    g->head.isHead = true;
    g->head.owner = g;
    // A new group hangs directly under the master, so it is audible without a call to AddGroup.
    g->parent = m_Impl->master;
    m_Impl->master->children.push_back(g);
    m_Impl->groups.push_back(g);
    *group = g;
    return kOK;
}

namespace
{
// A read cursor over a block in memory, handed to libsndfile as a virtual file. It does not own
// the bytes, which have to outlive the open SNDFILE.
struct MemoryFile
{
    const uint8_t* data;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : f->size + offset;
    // Seeks stop at the ends of the block, so MemRead cannot get a negative remainder: in a
    // 100-byte block, 10 before the end gives 90, and 20 past it gives 100.
    f->at = std::clamp<sf_count_t>(to, 0, f->size);
    return f->at;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    sf_count_t n = std::min(count, f->size - f->at);
    std::memcpy(ptr, f->data + f->at, size_t(n));
    f->at += n;
    return n;
}
// The file is opened for reading, so this just fills the write slot of the callback table.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

bool AllocateData(SoundData* s, size_t bytes)
{
    // At least one byte is requested, so an empty sound still has a data pointer and null keeps
    // meaning failure; s->bytes records the true size. The block is zeroed, so parts that a reader
    // leaves alone are silent.
    s->data = static_cast<uint8_t*>(Allocate(std::max<size_t>(bytes, 1)));
    if (s->data == nullptr)
        return false;
    std::memset(s->data, 0, std::max<size_t>(bytes, 1));
    s->bytes = bytes;
    return true;
}

// Reads the whole file through libsndfile and stores it in the sample size nearest to the source.
// If the file cannot be opened, s is left untouched, so CreateSound can pass the same object to
// DecodeTracker.
int DecodeWithSndfile(SoundData* s, const uint8_t* data, size_t size, bool compressed)
{
    MemoryFile file = {data, sf_count_t(size), 0};
    SF_VIRTUAL_IO io = {&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    SF_INFO info = {};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sf == nullptr)
        return kErrFormat;
    int major = info.format & SF_FORMAT_TYPEMASK;
    int sub = info.format & SF_FORMAT_SUBMASK;
    s->type = major == SF_FORMAT_WAV ? kTypeWAV : major == SF_FORMAT_AIFF ? kTypeAIFF : major == SF_FORMAT_OGG ? kTypeOGGVORBIS
            : major == SF_FORMAT_MPEG ? kTypeMPEG : kTypeRaw;
    // Signed and unsigned 8-bit files share one storage because libsndfile hands both over as
    // signed integers. Doubles are narrowed to float, and encoded formats fall to the default of
    // 16 bits.
    switch (sub)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: s->storage = kFormatPCM8; break;
        case SF_FORMAT_PCM_24: s->storage = kFormatPCM24; break;
        case SF_FORMAT_PCM_32: s->storage = kFormatPCM32; break;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE: s->storage = kFormatPCMFloat; break;
        default: s->storage = kFormatPCM16; break;
    }
    bool encoded = s->type == kTypeOGGVORBIS || s->type == kTypeMPEG;
    s->format = encoded && compressed ? (s->type == kTypeMPEG ? kFormatMPEG : kFormatVorbis) : s->storage;
    s->channels = std::max(1, info.channels);
    s->frequency = float(info.samplerate);

    // Frame counts of lossy files are only known after decoding them.
    std::vector<int32_t> ints;
    std::vector<float> floats;
    const sf_count_t chunk = 4096;
    sf_count_t total = 0;
    for (;;)
    {
        // The vector grows by one chunk before each read, and the unused tail is ignored later. A
        // 10000-frame file gives reads of 4096, 4096 and 1808 frames, and the next one, returning
        // 0, ends the loop.
        size_t at = size_t(total) * size_t(s->channels);
        if (s->storage == kFormatPCMFloat)
            floats.resize(at + size_t(chunk) * s->channels);
        else
            ints.resize(at + size_t(chunk) * s->channels);
        sf_count_t got = s->storage == kFormatPCMFloat ? sf_readf_float(sf, floats.data() + at, chunk)
                                                       : sf_readf_int(sf, ints.data() + at, chunk);
        if (got <= 0)
            break;
        total += got;
    }
    sf_close(sf);
    s->frames = unsigned(total);
    size_t samples = size_t(total) * s->channels;
    if (!AllocateData(s, samples * (BitsOfFormat(s->storage) / 8)))
        return kErrMemory;
    // libsndfile scales integers to the full 32 bits, so the top bits are the ones to keep:
    // 0x12345678 becomes 0x12 in 8 bits and 0x1234 in 16.
    for (size_t i = 0; i < samples; ++i)
    {
        switch (s->storage)
        {
            case kFormatPCM8: s->data[i] = uint8_t(int8_t(ints[i] >> 24)); break;
            case kFormatPCM16: { int16_t v = int16_t(ints[i] >> 16); std::memcpy(s->data + i * 2, &v, 2); break; }
            case kFormatPCM24:
            {
                int32_t v = ints[i] >> 8;
                // Written low byte first, the order in which ReadFrameSample puts the three bytes
                // back together.
                s->data[i * 3] = uint8_t(v), s->data[i * 3 + 1] = uint8_t(v >> 8), s->data[i * 3 + 2] = uint8_t(v >> 16);
                break;
            }
            case kFormatPCM32: std::memcpy(s->data + i * 4, &ints[i], 4); break;
            default: std::memcpy(s->data + i * 4, &floats[i], 4); break;
        }
    }
    return kOK;
}

// Renders the whole module to 16-bit stereo when the sound is created, so from then on it plays
// like any decoded file.
int DecodeTracker(SoundData* s, const uint8_t* data, size_t size)
{
    int error = 0;
    openmpt_module* mod = openmpt_module_create_from_memory2(data, size, nullptr, nullptr, nullptr, nullptr, &error, nullptr, nullptr);
    if (mod == nullptr)
        return kErrFormat;
    const char* kind = openmpt_module_get_metadata(mod, "type");
    std::string type = kind != nullptr ? kind : "";
    // The string belongs to the library's caller, so it is freed here, after the copy into type
    // was made.
    openmpt_free_string(kind);
    s->type = type == "it" ? kTypeIT : type == "s3m" ? kTypeS3M : type == "xm" ? kTypeXM : kTypeMOD;
    s->storage = s->format = kFormatPCM16;
    s->channels = 2;
    s->frequency = float(kOutputRate);
    std::vector<int16_t> pcm;
    const size_t chunk = 4096;
    // A module that loops forever renders at most ten minutes.
    const size_t limit = size_t(kOutputRate) * 600;
    size_t frames = 0;
    // The limit is tested before a chunk is rendered, so the result can pass it by less than one
    // chunk. At 4 bytes a frame, the limit amounts to about 106 MB.
    while (frames < limit)
    {
        pcm.resize((frames + chunk) * 2);
        size_t got = openmpt_module_read_interleaved_stereo(mod, kOutputRate, chunk, pcm.data() + frames * 2);
        if (got == 0)
            break;
        frames += got;
    }
    openmpt_module_destroy(mod);
    s->frames = unsigned(frames);
    if (!AllocateData(s, frames * 4))
        return kErrMemory;
    std::memcpy(s->data, pcm.data(), frames * 4);
    return kOK;
}

bool IsTrackerType(int type)
{
    return type == kTypeIT || type == kTypeMOD || type == kTypeS3M || type == kTypeXM;
}

// Turns the caller's name into the byte path for fopen. Without kModeUnicode the bytes are used as
// they are; with it the name is zero-terminated UTF-16 and is rewritten as UTF-8.
std::string PathFromName(const void* name, uint32_t mode)
{
    if (!(mode & kModeUnicode))
        return static_cast<const char*>(name);
    std::string out;
    for (const uint16_t* p = static_cast<const uint16_t*>(name); *p != 0; ++p)
    {
        uint32_t c = *p;
        // Joins a surrogate pair and skips its second half: D83D DE00 becomes 0x1F600, written as
        // F0 9F 98 80. Looking at p[1] stays within the string, because the current unit is not
        // the terminator. A surrogate without its partner goes through the three-byte case.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*++p - 0xDC00);
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
    }
    return out;
}
}

// Builds the sound completely before adding it to the sounds list, so neither the mixer nor the
// stream thread meets a half-made one. The out pointer stays null if anything fails after it has
// been cleared.
int System::CreateSound(const void* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    SoundData* s = new SoundData();
    s->system = this;
    s->mode = mode;
    if (info != nullptr)
    {
        // The struct is copied because the stream thread uses the read callback long after this
        // call has returned.
        s->info = *info;
        s->userData = info->userData;
    }
    int result = kOK;
    if (mode & kModeOpenUser)
    {
        if (info == nullptr || info->numChannels <= 0 || info->defaultFrequency <= 0)
            result = kErrInvalidParam;
        else
        {
            s->type = kTypeUser;
            s->storage = s->format = info->format != 0 ? info->format : kFormatPCMFloat;
            s->channels = info->numChannels;
            s->frequency = float(info->defaultFrequency);
            // The length is in bytes of the caller's format, so the division has to happen before
            // a stream switches its storage to float: 88200 bytes of mono 16-bit are 44100 frames.
            s->frames = unsigned(info->length / s->FrameBytes());
            if (mode & kModeCreateStream)
            {
                // Streams keep floats whatever format was asked for, so their reader has to write
                // floats. For stereo the ring holds 8192 * 2 = 16384 of them.
                s->userStream = true;
                s->storage = s->format = kFormatPCMFloat;
                s->ring.assign(size_t(kUserStreamAheadFrames) * s->channels, 0.0f);
            }
            else if (!AllocateData(s, size_t(s->frames) * s->FrameBytes()))
                result = kErrMemory;
            else if (info->pcmReadCallback != nullptr)
            {
                // A sound that is not a stream is filled completely before CreateSound returns.
                // 40000 bytes are asked for as 16384, 16384 and 7232.
                for (size_t at = 0; at < s->bytes; at += kUserReadChunkBytes)
                    info->pcmReadCallback(s, s->data + at, unsigned(std::min<size_t>(kUserReadChunkBytes, s->bytes - at)));
            }
        }
    }
    else
    {
        std::vector<uint8_t> fileBytes;
        const uint8_t* data = static_cast<const uint8_t*>(nameOrData);
        // For data in memory this is its size; for a file it is the most to read, with 0 meaning
        // up to the end.
        size_t size = info != nullptr ? info->length : 0;
        // Data in memory is read in place. The decoders copy what they need, so the sound holds no
        // pointer to it once this call returns.
        if (!(mode & (kModeOpenMemory | kModeOpenMemoryPoint)))
        {
            std::string path = PathFromName(nameOrData, mode);
            FILE* f = std::fopen(path.c_str(), "rb");
            if (f == nullptr)
                result = kErrFileNotFound;
            else
            {
                unsigned offset = info != nullptr ? info->fileOffset : 0;
                std::fseek(f, 0, SEEK_END);
                long end = std::ftell(f);
                // A range past the file's end (a damaged record) reads what is there, never more.
                size_t left = end > long(offset) ? size_t(end - long(offset)) : 0;
                // For a 1000-byte file, offset 100 and length 5000 give 900 bytes.
                size_t want = size != 0 ? std::min(size, left) : left;
                fileBytes.resize(want);
                std::fseek(f, long(offset), SEEK_SET);
                size_t got = want != 0 ? std::fread(fileBytes.data(), 1, want, f) : 0;
                std::fclose(f);
                // Keeps just what was really read, so a short read does not feed zero bytes to the
                // decoder.
                fileBytes.resize(got);
                data = fileBytes.data();
                size = got;
                if (size == 0)
                    result = kErrFormat;
            }
        }
        int suggested = info != nullptr ? info->suggestedSoundType : kTypeUnknown;
        if (result == kOK)
        {
            bool compressed = (mode & kModeCreateCompressedSample) != 0;
            // None of the decoders here handles these types, so they are refused without trying.
            if (suggested == kTypeFSB || suggested == kTypeGCADPCM || suggested == kTypeXMA || suggested == kTypeAudioQueue)
                result = kErrFormat;
            else if (IsTrackerType(suggested))
                result = DecodeTracker(s, data, size);
            else if (suggested == kTypeRaw && info != nullptr && info->numChannels > 0)
            {
                // Raw data has no header, so the layout comes from the caller. The division drops
                // an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames, and 8 bytes
                // are copied.
                s->type = kTypeRaw;
                s->storage = s->format = info->format != 0 ? info->format : kFormatPCM16;
                s->channels = info->numChannels;
                s->frequency = float(info->defaultFrequency > 0 ? info->defaultFrequency : kOutputRate);
                s->frames = unsigned(size / s->FrameBytes());
                if (!AllocateData(s, size_t(s->frames) * s->FrameBytes()))
                    result = kErrMemory;
                else
                    std::memcpy(s->data, data, s->bytes);
            }
            else
            {
                result = DecodeWithSndfile(s, data, size, compressed);
                // Modules are tried second, and only when the caller named no type; a file with a
                // stated type that fails is reported as it is.
                if (result == kErrFormat && suggested == kTypeUnknown)
                    result = DecodeTracker(s, data, size);
            }
        }
    }
    // The sound is not in the list yet, so it is freed here directly; the data may still be null,
    // which Deallocate accepts.
    if (result != kOK)
    {
        Deallocate(s->data);
        delete s;
        return result;
    }
    m_Impl->sounds.push_back(s);
    *sound = s;
    return kOK;
}

int System::CreateDSP(const DSPDescription& description, DSP** dsp)
{
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    // A new unit is in no chain and makes no sound until AddDSP or PlayDSP uses it.
    DSPData* d = new DSPData();
    d->system = this;
    d->desc = description;
    m_Impl->dsps.push_back(d);
    *dsp = d;
    return kOK;
}

// Takes the first free slot. When all slots are in use the call fails; no playing voice is stopped
// to make room.
int System::PlaySound(Sound* sound, bool paused, Channel* channel)
{
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    if (!m_Impl->ValidSound(sound))
        return kErrInvalidHandle;
    for (uint32_t i = 0; i < m_Impl->voices.size(); ++i)
    {
        Voice& v = m_Impl->voices[i];
        if (v.used)
            continue;
        SoundData* s = static_cast<SoundData*>(sound);
        v.used = true;
        v.sound = s;
        v.paused = paused;
        v.frequency = s->frequency;
        // The mode is copied from the sound at this moment, so later loop or 2D/3D changes to the
        // sound do not reach this voice. With neither loop flag set, it plays once.
        v.mode = (s->mode & (kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D)) | (s->mode & kMode3DCustomRolloff);
        if (!(v.mode & (kModeLoopOff | kModeLoopNormal)))
            v.mode |= kModeLoopOff;
        ++s->playingVoices;
        // Run before the lock is let go, so the first mixed block already has proper 3D gains.
        m_Impl->Update3D(i);
        *channel = Channel(this, i, v.generation);
        return kOK;
    }
    return kErrChannelAlloc;
}

int System::PlayDSP(DSP* dsp, bool paused, Channel* channel)
{
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    if (!m_Impl->ValidDSP(dsp))
        return kErrInvalidHandle;
    for (uint32_t i = 0; i < m_Impl->voices.size(); ++i)
    {
        Voice& v = m_Impl->voices[i];
        if (v.used)
            continue;
        v.used = true;
        v.dsp = static_cast<DSPData*>(dsp);
        v.paused = paused;
        // A unit has no length, so its voice goes on until it is stopped, reaches its end clock or
        // loses its unit.
        v.mode = kModeLoopNormal | kMode2D;
        *channel = Channel(this, i, v.generation);
        return kOK;
    }
    return kErrChannelAlloc;
}

int System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    KIT_LOCK;
    // Stored values only; playing voices take them up at the next Update or at a channel call that
    // recomputes 3D.
    m_Impl->dopplerScale = dopplerScale;
    m_Impl->distanceFactor = distanceFactor;
    m_Impl->rolloffScale = rolloffScale;
    return kOK;
}

int System::Set3DListenerAttributes(int listener, const float* position, const float* velocity, const float* forward,
                                    const float* up)
{
    KIT_LOCK;
    // There is a single listener, number 0. In the checks below, a null vector leaves the stored
    // one as it is.
    if (listener != 0)
        return kErrInvalidParam;
    if (position != nullptr)
        std::memcpy(m_Impl->listenerPos, position, sizeof(float) * 3);
    if (velocity != nullptr)
        std::memcpy(m_Impl->listenerVel, velocity, sizeof(float) * 3);
    if (forward != nullptr)
        std::memcpy(m_Impl->listenerForward, forward, sizeof(float) * 3);
    if (up != nullptr)
        std::memcpy(m_Impl->listenerUp, up, sizeof(float) * 3);
    return kOK;
}

int System::GetDSPClock(uint64_t* clock)
{
    KIT_LOCK;
    *clock = m_Impl->dspClock;
    return kOK;
}

int System::GetSoftwareFormat(int* sampleRate, int* outputChannels, int* maxInputChannels)
{
    if (sampleRate != nullptr)
        *sampleRate = kOutputRate;
    if (outputChannels != nullptr)
        *outputChannels = kOutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = kMaxInputChannels;
    return kOK;
}

int System::Update()
{
    KIT_LOCK;
    if (!m_Impl->initialised)
        return kErrUninitialized;
    // Update does no mixing. It refreshes the cached 3D values, which is how moves of the listener
    // reach the playing voices.
    for (uint32_t i = 0; i < m_Impl->voices.size(); ++i)
        if (m_Impl->voices[i].used)
            m_Impl->Update3D(i);
    return kOK;
}

// The order matters: the threads and the device go first and without the lock, because both may be
// waiting for it and closing a device waits for its callback to finish. After that nothing mixes,
// and the objects can be freed in turn. With no voices left, channel handles fail to resolve, and
// Init may be called again.
int System::Close()
{
    m_Impl->StopThreads();
    if (m_Impl->device != 0)
    {
        SDL_CloseAudioDevice(m_Impl->device);
        m_Impl->device = 0;
    }
    KIT_LOCK;
    for (SoundData* s : m_Impl->sounds)
    {
        Deallocate(s->data);
        delete s;
    }
    m_Impl->sounds.clear();
    for (DSPData* d : m_Impl->dsps)
        delete d;
    m_Impl->dsps.clear();
    for (GroupData* g : m_Impl->groups)
        delete g;
    m_Impl->groups.clear();
    delete m_Impl->master;
    m_Impl->master = nullptr;
    m_Impl->voices.clear();
    m_Impl->initialised = false;
    return kOK;
}

int System::Release()
{
    // The system destroys itself, so the caller's pointer is dead after this call.
    delete this;
    return kOK;
}

int System::PullOutput(float* out, unsigned frames)
{
    {
        KIT_LOCK;
        if (!m_Impl->initialised)
            return kErrUninitialized;
        if (m_Impl->output != kOutputPull)
            return kErrUnimplemented;
    }
    // Mix takes the lock again itself. The caller supplies room for two floats per frame.
    m_Impl->Mix(out, frames);
    return kOK;
}

int System::NotifyDeviceListChanged()
{
    SystemCallback* callback;
    {
        KIT_LOCK;
        callback = m_Impl->systemCallback;
    }
    // The callback is called after the lock has been released, so mixing goes on while it runs.
    // Its result is passed back to the caller.
    return callback != nullptr ? callback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr) : kOK;
}

// ---- channels

#define CHANNEL_VOICE                                                                     \
    if (m_System == nullptr)                                                              \
        return kErrInvalidHandle;                                                         \
    System::Impl* impl = m_System->impl();                                                \
    std::lock_guard<std::recursive_mutex> guard(impl->lock);                              \
    Voice* v = impl->Resolve(m_Index, m_Generation);                                      \
    if (v == nullptr)                                                                     \
        return kErrInvalidHandle;

// In these methods the macro locks the system, resolves the handle and leaves impl and v in scope.
// A channel whose voice has ended therefore answers kErrInvalidHandle, which callers should expect
// at any time, since voices end on the mixing thread.
int Channel::Stop() { CHANNEL_VOICE; impl->FreeVoice(*v); return kOK; }
int Channel::SetPaused(bool paused) { CHANNEL_VOICE; v->paused = paused; return kOK; }
int Channel::GetPaused(bool* paused) { CHANNEL_VOICE; *paused = v->paused; return kOK; }
int Channel::SetVolume(float volume) { CHANNEL_VOICE; v->volume = std::max(0.0f, volume); return kOK; }
int Channel::GetVolume(float* volume) { CHANNEL_VOICE; *volume = v->volume; return kOK; }
int Channel::SetFrequency(float frequency) { CHANNEL_VOICE; v->frequency = frequency; return kOK; }
int Channel::GetFrequency(float* frequency) { CHANNEL_VOICE; *frequency = v->frequency; return kOK; }
int Channel::SetPan(float pan) { CHANNEL_VOICE; v->pan = std::clamp(pan, -1.0f, 1.0f); return kOK; }
// Takes an absolute clock value, not a duration: to start half a second from now, pass the value
// from GetDSPClock plus 22050. Passing 0 removes the limit.
int Channel::SetDelay(bool startNotEnd, uint64_t clock)
{
    CHANNEL_VOICE;
    (startNotEnd ? v->startClock : v->endClock) = clock;
    return kOK;
}
int Channel::GetDelay(bool startNotEnd, uint64_t* clock) { CHANNEL_VOICE; *clock = startNotEnd ? v->startClock : v->endClock; return kOK; }
int Channel::SetMute(bool mute) { CHANNEL_VOICE; v->mute = mute; return kOK; }
int Channel::SetPriority(int priority) { CHANNEL_VOICE; v->priority = std::clamp(priority, 0, 256); return kOK; }
int Channel::SetPosition(unsigned position, TimeUnit unit)
{
    CHANNEL_VOICE;
    // A unit voice has no timeline, so rewinding to 0 is the one position it accepts.
    if (v->sound == nullptr)
        return position == 0 ? kOK : kErrInvalidPosition;
    // Converts to frames of the sound: 500 ms at 44100 Hz is 22050, and 400 bytes of 16-bit stereo
    // are 100. Units other than PCM and milliseconds count as bytes.
    double frames = unit == kTimeUnitPCM ? position : unit == kTimeUnitMS ? position * double(v->sound->frequency) / 1000.0
                                                                           : position / double(v->sound->FrameBytes());
    // A position equal to the length is allowed: a one-shot voice then ends at the next mix, and a
    // looping one starts over.
    if (!v->sound->userStream && frames > v->sound->frames)
        return kErrInvalidPosition;
    v->position = frames;
    return kOK;
}
int Channel::GetPosition(unsigned* position, TimeUnit unit)
{
    CHANNEL_VOICE;
    double frames = v->position;
    // A voice without a sound is measured at the output rate, and in bytes as stereo floats, which
    // is the 8 below.
    float rate = v->sound != nullptr ? v->sound->frequency : float(kOutputRate);
    *position = unit == kTimeUnitPCM ? unsigned(frames) : unit == kTimeUnitMS ? unsigned(frames * 1000.0 / rate)
              : unsigned(frames * (v->sound != nullptr ? v->sound->FrameBytes() : 8));
    return kOK;
}
int Channel::SetReverbRoomLevel(int room) { CHANNEL_VOICE; v->reverbRoom = room; return kOK; }
int Channel::GetReverbRoomLevel(int* room) { CHANNEL_VOICE; if (room) *room = v->reverbRoom; return kOK; }
int Channel::SetChannelGroup(ChannelGroup* group)
{
    CHANNEL_VOICE;
    // Null is accepted and sends the voice to the master group.
    if (group != nullptr && !impl->ValidGroup(group))
        return kErrInvalidHandle;
    v->group = static_cast<GroupData*>(group);
    return kOK;
}
int Channel::GetChannelGroup(ChannelGroup** group) { CHANNEL_VOICE; *group = v->group != nullptr ? v->group : impl->master; return kOK; }
// Refuses 2D voices, so set the mode to 3D first. The 3D values are recomputed at once, without
// waiting for Update.
int Channel::Set3DAttributes(const float* position, const float* velocity)
{
    CHANNEL_VOICE;
    if (!(v->mode & kMode3D))
        return kErrNeeds3D;
    if (position != nullptr)
        std::memcpy(v->pos, position, sizeof(float) * 3);
    if (velocity != nullptr)
        std::memcpy(v->vel, velocity, sizeof(float) * 3);
    impl->Update3D(m_Index);
    return kOK;
}
// Pass a minimum no greater than the maximum: Update3D clamps the distance between the two, and
// std::clamp requires that order.
int Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CHANNEL_VOICE;
    v->minDistance = minDistance;
    v->maxDistance = maxDistance;
    impl->Update3D(m_Index);
    return kOK;
}
int Channel::Set3DConeSettings(float inside, float outside, float outsideVolume)
{
    CHANNEL_VOICE;
    v->coneInside = inside, v->coneOutside = outside, v->coneOutsideVolume = outsideVolume;
    return kOK;
}
int Channel::Set3DConeOrientation(const float*) { CHANNEL_VOICE; return kOK; }
int Channel::Set3DSpread(float degrees) { CHANNEL_VOICE; v->spread = std::clamp(degrees, 0.0f, 360.0f); return kOK; }
int Channel::Set3DPanLevel(float level) { CHANNEL_VOICE; v->panLevel = std::clamp(level, 0.0f, 1.0f); return kOK; }
// Doppler goes into a cached factor, so it is recomputed here; the pan level above is read while
// mixing and needs no such call.
int Channel::Set3DDopplerLevel(float level) { CHANNEL_VOICE; v->dopplerLevel = std::clamp(level, 0.0f, 5.0f); impl->Update3D(m_Index); return kOK; }
// A handle that resolves counts as playing, paused or not. For an ended voice the macro returns
// the error and the flag is not written.
int Channel::IsPlaying(bool* playing) { CHANNEL_VOICE; *playing = true; return kOK; }
int Channel::GetCurrentSound(Sound** sound) { CHANNEL_VOICE; *sound = v->sound; return kOK; }
int Channel::SetMode(uint32_t mode)
{
    CHANNEL_VOICE;
    // Loop and dimension flags are changed separately, so a call that names just one kind keeps
    // the other. If both 2D and 3D are given, 3D wins.
    if (mode & (kModeLoopOff | kModeLoopNormal))
        v->mode = (v->mode & ~uint32_t(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
    if (mode & (kMode2D | kMode3D))
        v->mode = (v->mode & ~uint32_t(kMode2D | kMode3D)) | (mode & kMode3D ? kMode3D : kMode2D);
    impl->Update3D(m_Index);
    return kOK;
}
int Channel::GetMode(uint32_t* mode) { CHANNEL_VOICE; *mode = v->mode; return kOK; }
int Channel::SetUserData(void* data) { CHANNEL_VOICE; v->userData = data; return kOK; }
int Channel::GetUserData(void** data) { CHANNEL_VOICE; *data = v->userData; return kOK; }

// ---- groups

#define GROUP_LOCK                                                                        \
    GroupData* self = static_cast<GroupData*>(this);                                      \
    std::lock_guard<std::recursive_mutex> guard(self->system->impl()->lock);

namespace
{
// Takes the group out of the tree but does not attach it elsewhere; until the caller sets a new
// parent, neither it nor its children are mixed.
void Unparent(GroupData* g)
{
    if (g->parent != nullptr)
    {
        auto& c = g->parent->children;
        c.erase(std::remove(c.begin(), c.end(), g), c.end());
        g->parent = nullptr;
    }
}

void RemoveFromChain(DSPData* d)
{
    if (d->owner != nullptr)
    {
        // Erasing keeps the order of the remaining units, which is also their processing order.
        // The unit itself lives on in the system's list.
        auto& c = d->owner->chain;
        c.erase(std::remove(c.begin(), c.end(), d), c.end());
        d->owner = nullptr;
    }
}
}

int ChannelGroup::Release()
{
    GROUP_LOCK;
    System::Impl* impl = self->system->impl();
    // The master cannot be released, because everything left over here falls back to it.
    if (self == impl->master || !impl->ValidGroup(self))
        return kErrInvalidHandle;
    // Children and voices fall back to the master group.
    for (GroupData* child : std::vector<GroupData*>(self->children))
    {
        Unparent(child);
        child->parent = impl->master;
        impl->master->children.push_back(child);
    }
    // Voices have to let go of the group before it is deleted, since the mixer compares this
    // pointer for each used slot.
    for (Voice& v : impl->voices)
        if (v.group == self)
            v.group = nullptr;
    // Units are taken off the chain but not deleted, so they can be added to another group. The
    // loop walks a copy because RemoveFromChain edits the chain.
    for (DSPData* d : std::vector<DSPData*>(self->chain))
        RemoveFromChain(d);
    Unparent(self);
    impl->groups.erase(std::remove(impl->groups.begin(), impl->groups.end(), self), impl->groups.end());
    // Deleting the group while the guard is alive works because the mutex belongs to the system,
    // not to the group.
    delete self;
    return kOK;
}

int ChannelGroup::SetVolume(float volume) { GROUP_LOCK; self->volume = std::max(0.0f, volume); return kOK; }
int ChannelGroup::GetVolume(float* volume) { GROUP_LOCK; *volume = self->volume; return kOK; }

int ChannelGroup::AddGroup(ChannelGroup* child)
{
    GROUP_LOCK;
    GroupData* c = static_cast<GroupData*>(child);
    if (c == nullptr || c == self || !self->system->impl()->ValidGroup(c))
        return kErrInvalidParam;
    // Walks from this group up to the root. If A contains B, then B.AddGroup(A) meets A on the way
    // and is refused; without this, MixGroup would recurse without end. The master is refused in
    // the same way by the groups below it.
    for (GroupData* g = self; g != nullptr; g = g->parent)
        if (g == c)
            return kErrInvalidParam;  // would make a cycle
    Unparent(c);
    c->parent = self;
    self->children.push_back(c);
    // Attaching a group makes it audible again if its head had been cut by DisconnectAll.
    c->head.cut = false;
    return kOK;
}

int ChannelGroup::GetParentGroup(ChannelGroup** parent) { GROUP_LOCK; *parent = self->parent; return kOK; }
// The head lives inside the group, so the pointer is good for as long as the group is.
int ChannelGroup::GetDSPHead(DSP** head) { GROUP_LOCK; *head = &self->head; return kOK; }

int ChannelGroup::AddDSP(DSP* dsp)
{
    GROUP_LOCK;
    DSPData* d = static_cast<DSPData*>(dsp);
    if (d == nullptr || d->isHead || !self->system->impl()->ValidDSP(d))
        return kErrInvalidParam;
    // A unit sits in at most one chain, so adding it moves it here; adding it again to the same
    // group puts it last.
    RemoveFromChain(d);
    d->owner = self;
    self->chain.push_back(d);
    return kOK;
}

const char* ChannelGroup::GetName() const { return static_cast<const GroupData*>(this)->name.c_str(); }

// ---- DSP units

#define DSP_LOCK                                                                          \
    DSPData* self = static_cast<DSPData*>(this);                                          \
    std::lock_guard<std::recursive_mutex> guard(self->system->impl()->lock);

// Taking the system lock waits for a block being mixed, so a released unit's callback never
// runs after Release answers.
int DSP::Release()
{
    DSP_LOCK;
    System::Impl* impl = self->system->impl();
    if (self->isHead || !impl->ValidDSP(self))
        return kErrInvalidHandle;
    RemoveFromChain(self);
    // Voices playing this unit are ended before it is deleted, so that none keeps a pointer to it.
    for (Voice& v : impl->voices)
        if (v.used && v.dsp == self)
            impl->FreeVoice(v);
    impl->dsps.erase(std::remove(impl->dsps.begin(), impl->dsps.end(), self), impl->dsps.end());
    delete self;
    return kOK;
}

// Called on a group's head with outputs set, this silences the group until AddGroup attaches it
// again.
int DSP::DisconnectAll(bool, bool outputs) { DSP_LOCK; if (outputs) self->cut = true; return kOK; }
int DSP::Remove() { DSP_LOCK; RemoveFromChain(self); return kOK; }
// In a chain, a bypassed unit lets the sound through unchanged; played as a voice, it falls
// silent.
int DSP::SetBypass(bool bypass) { DSP_LOCK; self->bypass = bypass; return kOK; }
int DSP::GetBypass(bool* bypass) { DSP_LOCK; *bypass = self->bypass; return kOK; }
// Shares the field that the creation description filled, so it replaces the value given to
// CreateDSP.
int DSP::SetUserData(void* data) { DSP_LOCK; self->desc.userData = data; return kOK; }
int DSP::GetUserData(void** data) { DSP_LOCK; *data = self->desc.userData; return kOK; }
ChannelGroup* DSP::GetOwnerGroup() const { return static_cast<const DSPData*>(this)->owner; }

// ---- sounds

#define SOUND_LOCK                                                                        \
    SoundData* self = static_cast<SoundData*>(this);                                      \
    std::lock_guard<std::recursive_mutex> guard(self->system->impl()->lock);

int Sound::Release()
{
    SOUND_LOCK;
    System::Impl* impl = self->system->impl();
    if (!impl->ValidSound(self))
        return kErrInvalidHandle;
    // Playing voices are ended first, because the mixer reads the sample data through them.
    for (Voice& v : impl->voices)
        if (v.used && v.sound == self)
            impl->FreeVoice(v);
    impl->sounds.erase(std::remove(impl->sounds.begin(), impl->sounds.end(), self), impl->sounds.end());
    Deallocate(self->data);
    delete self;
    return kOK;
}

// Treats the data as circular. With 1000 bytes, offset 900 and length 300, the first part is 100
// bytes at 900 and the second is 200 bytes from the start. Streams are refused, as they have no
// fixed data block.
int Sound::Lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2)
{
    SOUND_LOCK;
    if (self->userStream || self->data == nullptr)
        return kErrUnimplemented;
    if (offset >= self->bytes || length > self->bytes)
        return kErrInvalidParam;
    *ptr1 = self->data + offset;
    *len1 = unsigned(std::min<size_t>(length, self->bytes - offset));
    *ptr2 = *len1 < length ? self->data : nullptr;
    *len2 = length - *len1;
    return kOK;
}

// Lock hands out pointers straight into the sample data, so there is nothing to copy back.
int Sound::Unlock(void*, void*, unsigned, unsigned) { return kOK; }

int Sound::GetDefaults(float* frequency, int* priority)
{
    SOUND_LOCK;
    if (frequency != nullptr)
        *frequency = self->frequency;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

int Sound::GetLength(unsigned* length, TimeUnit unit)
{
    SOUND_LOCK;
    switch (unit)
    {
        // Widened to 64 bits because frames times 1000 overflows 32 bits after about 97 seconds at
        // 44100 Hz. The max prevents a division by zero.
        case kTimeUnitMS: *length = unsigned(uint64_t(self->frames) * 1000 / uint64_t(std::max(1.0f, self->frequency))); break;
        case kTimeUnitPCM: *length = self->frames; break;
        case kTimeUnitPCMBytes: *length = unsigned(self->frames * self->FrameBytes()); break;
        default: return kErrInvalidParam;
    }
    return kOK;
}

int Sound::GetFormat(int* type, int* format, int* channels, int* bits)
{
    SOUND_LOCK;
    if (type != nullptr)
        *type = self->type;
    if (format != nullptr)
        *format = self->format;
    if (channels != nullptr)
        *channels = self->channels;
    // Bits describe the data as held in memory, so a compressed sample reports its encoded format
    // together with 16 bits.
    if (bits != nullptr)
        *bits = BitsOfFormat(self->storage);
    return kOK;
}

// The loop and dimension flags set here apply to voices started afterwards; PlaySound copies them.
int Sound::SetMode(uint32_t mode)
{
    SOUND_LOCK;
    if (mode & (kModeLoopOff | kModeLoopNormal))
        self->mode = (self->mode & ~uint32_t(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
    if (mode & (kMode2D | kMode3D))
        self->mode = (self->mode & ~uint32_t(kMode2D | kMode3D)) | (mode & kMode3D ? kMode3D : kMode2D);
    return kOK;
}

int Sound::GetMode(uint32_t* mode) { SOUND_LOCK; *mode = self->mode; return kOK; }
int Sound::SetUserData(void* data) { SOUND_LOCK; self->userData = data; return kOK; }
int Sound::GetUserData(void** data) { SOUND_LOCK; *data = self->userData; return kOK; }
// Counts the sample data, the stream ring at 4 bytes per float and the object itself.
int Sound::GetMemoryUsed(unsigned* bytes) { SOUND_LOCK; *bytes = unsigned(self->bytes + self->ring.size() * 4 + sizeof(SoundData)); return kOK; }
}
