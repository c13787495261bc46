/*
 * Checks how a clip takes in sound data, hands out samples and refuses what it cannot do. The
 * direct tests encode a real sound in memory, build a clip from the bytes through the fixture and
 * compare samples, captured messages or the manager's last error. The streamed tests instead write
 * a serialized file and a side file to the temp directory and load the clip through the persistent
 * manager, so the record layout and the byte range are exercised too. A ReportCapture is made
 * before the calls whose messages are counted.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <cmath>
#include <vector>
#include <unistd.h>
#include <cstdio>
#include <string>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

namespace
{
class AudioClipTest : public AudioFixture
{
};

// Builds interleaved samples of a 440 Hz tone, with the same value in each channel of a frame. The
// formula fixes the rate at 44100, so callers encode at that rate. The amplitude of 16000 is just
// under half of full scale.
std::vector<short> Sine(int frames, int channels)
{
    // The count of frames is per channel: 44100 frames in 2 channels make 88200 shorts.
    std::vector<short> out(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i * channels + c)] = short(16000.0 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
    return out;
}

// The expected values are whole multiples of 1/32768, which a float holds exactly, so the
// comparison can be exact and not approximate.
TEST_F(AudioClipTest, SixteenBitDataQuantisesToOneIn32768AndWraps)
{
    AudioClip* clip = MakeClip16(std::vector<short>(100, 0));
    ASSERT_EQ(2, clip->GetFormat());
    ASSERT_EQ(16, clip->GetBitsPerSample());
    // Full scale keeps the top code instead of wrapping to the bottom one.
    const float in[] = {0.5f, -0.25f, 1.0f, -1.0f, 0.00001f, 1.0f / 32768.0f, 2.0f};
    // A sample is scaled by 32768 and stored as a short. 0.5 becomes 16384 and reads back
    // unchanged, 0.00001 becomes about 0.33 and drops to 0, and 1.0 and 2.0 both stop at 32767.
    clip->SetData(in, 7, 0);
    float out[7] = {};
    clip->GetData(out, 7, 0);
    const float expected[] = {0.5f, -0.25f, 32767.0f / 32768.0f, -1.0f, 0.0f, 1.0f / 32768.0f, 32767.0f / 32768.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;

    // A range past the end continues at the start.
    const float wrap[] = {0.125f, 0.25f, 0.375f};
    // Offset 98 in a clip of 100 leaves room for two samples, so the third lands at index 0 and
    // replaces the 0.5 written there above.
    clip->SetData(wrap, 3, 98);
    float a[2] = {}, b[1] = {};
    // The range is read back in two calls that stay inside the clip, so a fault in the reading
    // wrap cannot hide one in the writing wrap.
    clip->GetData(a, 2, 98);
    clip->GetData(b, 1, 0);
    EXPECT_EQ(0.125f, a[0]);
    EXPECT_EQ(0.25f, a[1]);
    EXPECT_EQ(0.375f, b[0]);
}

TEST_F(AudioClipTest, DataLongerThanTheClipIsClampedAndBadOffsetsRefused)
{
    AudioClip* clip = MakeClip16(std::vector<short>(4, 0));
    std::vector<float> data(6, 0.5f);
    ReportCapture capture;
    // Six samples meet a clip of four. The write keeps four and reports 2 discarded; the read
    // after it reports the 4 it copied.
    clip->SetData(data.data(), 6, 0);
    clip->GetData(data.data(), 6, 0);
    clip->SetData(data.data(), 1, -1);
    // Offset 4 equals the length and is one past the last index, 3, so it is refused just as the
    // negative offset is.
    clip->GetData(data.data(), 1, 4);
    // The count is asserted, since the lines below index the reports by the order of the calls.
    ASSERT_EQ(4u, capture.Count());
    EXPECT_EQ("Data too long to fit the audioclip: clip. 2 sample(s) discarded", capture.Reports()[0].message);
    EXPECT_EQ("Data longer than the AudioClip: clip. 4 sample(s) copied", capture.Reports()[1].message);
    EXPECT_EQ(LogType_Error, capture.Reports()[2].type);
    EXPECT_EQ(LogType_Error, capture.Reports()[3].type);
    EXPECT_EQ(0.5f, data[0]);
}

TEST_F(AudioClipTest, LossyFixturesHaveTheirStatedLengths)
{
    struct Case { int major, sub, type; } cases[] = {
        {SF_FORMAT_OGG, SF_FORMAT_VORBIS, AudioKit::kTypeOGGVORBIS},
        {SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, AudioKit::kTypeMPEG},
        {SF_FORMAT_AIFF, SF_FORMAT_PCM_16, AudioKit::kTypeAIFF},
    };
    // Every case goes through the same checks, so a compressed format has to give the same length
    // as the plain PCM one. MPEG layer III codes blocks of 1152 samples, and 44100 is about 38.3
    // blocks, so an exact count shows that the padding is left out.
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = EncodeSound(Sine(44100, 2), 2, 44100, c.major, c.sub);
        ASSERT_FALSE(bytes.empty());
        // Type 0 names no format, so the clip has to find it from the bytes; GetType below must
        // then return what was found.
        AudioClip* clip = MakeClip(bytes, 0);
        ASSERT_NE(nullptr, clip->GetSound()) << Manager().GetLastErrorText();
        // The sample count is per channel, so 88200 interleaved shorts give 44100, and 44100 /
        // 44100 Hz gives a length of one second.
        EXPECT_EQ(44100u, clip->GetSampleCount()) << c.type;
        EXPECT_FLOAT_EQ(1.0f, clip->GetLengthSeconds());
        EXPECT_EQ(2, clip->GetChannelCount());
        EXPECT_EQ(44100, clip->GetFrequency());
        EXPECT_EQ(c.type, clip->GetType());
    }
}

// MPEG data loaded as kCompressedInMemory stays compressed, which shows in the mode flags. GetData
// then has no plain samples to convert and answers with a single report.
TEST_F(AudioClipTest, CompressedMPEGSampleRefusesConversion)
{
    std::vector<UInt8> bytes = EncodeSound(Sine(4410, 1), 1, 44100, SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III);
    AudioClip* clip = MakeClip(bytes, AudioKit::kTypeMPEG, false, AudioClip::kCompressedInMemory);
    EXPECT_NE(0u, clip->CalculateMode() & AudioKit::kModeCreateCompressedSample);
    EXPECT_NE(0u, clip->CalculateMode() & AudioKit::kModeAccurateTime);
    ReportCapture capture;
    float out[4];
    clip->GetData(out, 4, 0);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Conversion from this format NOT supported", capture.Reports()[0].message);
}

// A stream is decoded as it plays, so neither direction of sample access is offered. Both calls
// report and return.
TEST_F(AudioClipTest, StreamsRefuseSampleAccessAndGiveEachPlayItsInstance)
{
    std::vector<UInt8> bytes = EncodeSound(Sine(4410, 1), 1, 44100, SF_FORMAT_OGG, SF_FORMAT_VORBIS);
    AudioClip* clip = MakeClip(bytes, AudioKit::kTypeOGGVORBIS, false, AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip->IsStream());
    ReportCapture capture;
    float sample = 0.0f;
    clip->SetData(&sample, 1, 0);
    clip->GetData(&sample, 1, 0);
    ASSERT_EQ(2u, capture.Count());
    EXPECT_EQ("Cannot set data on streamed sample", capture.Reports()[0].message);
    EXPECT_EQ("Cannot get data from streamed sample", capture.Reports()[1].message);

    AudioSource* a = MakeSource("A");
    AudioSource* b = MakeSource("B");
    a->SetAudioClip(clip);
    b->SetAudioClip(clip);
    // A stream has one read position, so two sources cannot share it. The count of 2 and the
    // differing channels show that the second Play got an instance of its own.
    a->Play();
    b->Play();
    EXPECT_EQ(2u, clip->GetStreamInstanceCount());
    EXPECT_FALSE(a->GetMainChannel().IsNull());
    EXPECT_NE(a->GetMainChannel(), b->GetMainChannel());
}

// Bytes that match no known header must leave a usable clip object: no sound, zero length and zero
// samples, with the reason kept as the manager's last error.
TEST_F(AudioClipTest, UnreadableDataLeavesTheClipWithoutASound)
{
    AudioClip* clip = MakeClip(std::vector<UInt8>(64, 0x5A), AudioKit::kTypeWAV);
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_EQ(AudioKit::kErrFormat, Manager().GetLastErrorCode());
    EXPECT_EQ("Unsupported file or audio format. ", Manager().GetLastErrorText());
    EXPECT_EQ(0.0f, clip->GetLengthSeconds());
    EXPECT_EQ(0u, clip->GetSampleCount());
    AudioSource* source = MakeSource("Silent");
    source->SetAudioClip(clip);
    // Playing a clip without a sound must be harmless and simply leave the source with no channel.
    source->Play();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
}

// A clip record as a file with a streamed-resource side file holds it: the data's offset and
// size in place of the data.
std::vector<UInt8> StreamedClipRecord(UInt32 offset, UInt32 size)
{
    std::vector<UInt8> out;
    // Appends a 32-bit value with the lowest byte first: 100 becomes 64 00 00 00 in hex.
    auto put = [&](UInt32 v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(UInt8(v >> (8 * i)));
    };
    // A string is its length and then its characters. The name has 8, a multiple of four, so no
    // padding is needed before the next field.
    put(8);
    for (char c : std::string("streamed"))
        out.push_back(UInt8(c));
    put(0);                   // m_Format: from the data
    put(AudioKit::kTypeWAV);  // m_Type
    out.insert(out.end(), {0, 0, 0, 0});  // m_3D, m_UseHardware, alignment
    put(AudioClip::kStreamFromResource);
    put(offset);
    put(size);
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<UInt8>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    // The result is kept until after the close, because the file has to be closed even when the
    // write came up short.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that it runs in either case. It also flushes, so a
    // failure that shows up only then still counts.
    return std::fclose(f) == 0 && ok;
}

// Runs a clip through real loading from disk. Each test has its own pair of files and its own
// logical path name, and the loaded clip joins the fixture's object list.
class StreamedClipTest : public AudioClipTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since it runs the class registration that loading an object depends
        // on.
        AudioClipTest::SetUp();
        // The persistent manager is shared by the whole process. The first test makes it and later
        // ones find it there.
        if (GetPersistentManagerPtr() == nullptr)
            InitPathNamePersistentManager();
        // The process ID keeps parallel runs apart and the counter keeps tests within one run
        // apart. The counter is raised here, so the path name below takes the same number.
        m_File = std::string(P_tmpdir) + "/vireo-streamed-" + std::to_string(getpid()) + "-" + std::to_string(++s_Count);
        // Each test's file under a name of its own: a name keeps its objects' instance IDs.
        m_PathName = "streamedclips" + std::to_string(s_Count);
    }
    void TearDown() override
    {
        // The base destroys the clip first, so the stream is unloaded and the files are removed
        // only once no clip plays from them.
        AudioClipTest::TearDown();
        GetPersistentManager().UnloadStream(m_PathName);
        std::remove(m_File.c_str());
        // A test that wrote no side file just makes this call fail, and the result is ignored.
        std::remove((m_File + ".resS").c_str());
    }
    // Loads local ID 1 of a file holding the record, beside a side file with these bytes.
    AudioClip* Load(const std::vector<UInt8>& record, const std::vector<UInt8>* side)
    {
        SerializedFileWriter writer(m_PathName);
        writer.AddObjectData(1, ClassID_AudioClip, record);
        // A null side means that no side file is written. Any failed write ends the load with a
        // null clip, which the tests assert on.
        if (!writer.WriteToFile(m_File) || (side != nullptr && !WriteBytes(m_File + ".resS", *side)))
            return nullptr;
        // The remap lets the logical name stand for the temp file, and it has to be set before the
        // object is looked up.
        GetPersistentManager().SetPathRemap(m_PathName, m_File);
        int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(m_PathName, 1);
        AudioClip* clip = dynamic_cast<AudioClip*>(InstanceIDToObject(id));
        // Listing the clip hands it to the fixture, whose TearDown destroys it.
        if (clip != nullptr)
            m_Objects.push_back(clip);
        return clip;
    }
    std::string m_File, m_PathName;
    static int s_Count;
};
int StreamedClipTest::s_Count = 0;

TEST_F(StreamedClipTest, PlaysItsRangeOfTheSideFile)
{
    std::vector<short> ramp(1000);
    // The top value is 999 * 16 = 15984, which fits a short. Each frame has its own value, so a
    // shift by even one frame shows.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = short(i * 16);
    std::vector<UInt8> wav = EncodeSound(ramp, 1, 44100, SF_FORMAT_WAV, SF_FORMAT_PCM_16);
    // Filler stands on both sides of the sound. A read that ignored the offset of 100 would meet
    // 0xEE bytes in place of the WAV header.
    std::vector<UInt8> side(100, 0xEE);
    side.insert(side.end(), wav.begin(), wav.end());
    side.insert(side.end(), 50, 0xEE);

    ReportCapture reports;
    AudioClip* clip = Load(StreamedClipRecord(100, UInt32(wav.size())), &side);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0u, reports.Count()) << (reports.Count() ? reports.Reports()[0].message : "");
    EXPECT_EQ(m_File + ".resS", clip->GetStreamedResourcePath());
    EXPECT_TRUE(clip->IsStream());
    EXPECT_EQ(1000u, clip->GetSampleCount());
    // Loading alone makes one stream instance, before any source plays.
    EXPECT_EQ(1u, clip->GetStreamInstanceCount());

    AudioSource* source = MakeSource("Streamed");
    source->SetAudioClip(clip);
    source->Play();
    Manager().Update();
    std::vector<float> out = Pull(1000);
    // The output is interleaved stereo, so frame i has its left sample at i * 2: frame 10 is 160 /
    // 32768 at index 20.
    for (size_t i = 0; i < ramp.size(); ++i)
        ASSERT_FLOAT_EQ(float(ramp[i]) / 32768.0f, out[i * 2]) << "frame " << i;
}

TEST_F(StreamedClipTest, ARangePastTheSideFileGivesNoSound)
{
    std::vector<UInt8> side(64, 0xEE);
    // The start, 32, lies inside the 64 bytes, but the end is 0x80000010. That no longer fits a
    // signed 32-bit number, so the range must be refused without being taken for a negative end.
    AudioClip* clip = Load(StreamedClipRecord(32, 0x7FFFFFF0u), &side);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_EQ(AudioKit::kErrFormat, Manager().GetLastErrorCode());
}

TEST(AudioClipText, ToLowerCopyLowersOnlyASCIILetters)
{
    // The two bytes above 0x7F must come through unchanged. The literal is split because a hex
    // escape takes in every hex digit after it, and the 0 and 9 would become part of it.
    EXPECT_EQ("abc-xyz_\xC3\x84" "09", ToLowerCopy("ABC-xYz_\xC3\x84" "09"));
}
}
