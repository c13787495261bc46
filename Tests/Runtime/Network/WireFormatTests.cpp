// Bytes written by hand from the layouts: the bit stream's conventions, view IDs and packing.
#include <gtest/gtest.h>
#include <cstring>
#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"

using NetworkKit::BitStream;

namespace
{
    std::vector<uint8_t> Bytes(const BitStream& s)
    {
        return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
    }

    TEST(NetworkWireTest, AddressesTravelInvertedThenThePortAndFieldsAreNotAligned)
    {
        BitStream s;
        // Each address byte is inverted: 127 is 0x7F and becomes 0x80, 0 becomes 0xFF, 1 becomes
        // 0xFE. The port is not, and goes high byte first: 0x1234 is 4660.
        s.WriteAddress(NetworkKit::SystemAddress(127, 0, 0, 1, 0x1234));
        EXPECT_EQ(std::vector<uint8_t>({0x80, 0xFF, 0xFF, 0xFE, 0x12, 0x34}), Bytes(s));
        NetworkKit::SystemAddress back;
        ASSERT_TRUE(s.ReadAddress(back));
        EXPECT_EQ("127.0.0.1:4660", back.ToString());

        // After one bit every later field is shifted by one bit; 3-bit and 10-bit values
        // travel low byte first.
        BitStream t;
        t.WriteBit(true);
        t.WriteUInt8(0x81);
        t.WriteBitsLowByteFirst(5, 3);
        // 0x2AB is 10 10101011 in binary: its low byte goes first, then the two bits left over.
        t.WriteBitsLowByteFirst(0x2AB, 10);
        // 1 | 10000001 | 101 | 10101011 10  ->  11000000 11011010 10111000
        EXPECT_EQ(std::vector<uint8_t>({0xC0, 0xDA, 0xB8}), Bytes(t));
        EXPECT_EQ(22u, t.GetNumberOfBitsUsed());
    }

    TEST(NetworkWireTest, FieldsOfEveryWidthAtEveryBitOffsetMatchABitByBitWriter)
    {
        // The reference: one bit at a time, most significant first.
        std::vector<uint8_t> want;
        size_t bits = 0;
        auto put = [&](uint64_t value, int count) {
            for (int i = count - 1; i >= 0; --i, ++bits)
            {
                if ((bits & 7) == 0)
                    want.push_back(0);
                if ((value >> i) & 1u)
                    want.back() |= uint8_t(0x80u >> (bits & 7));
            }
        };
        BitStream s;
        uint64_t value = 0x9E3779B97F4A7C15ull;
        for (int count = 1; count <= 64; ++count)
            for (int lead = 0; lead < 8; ++lead)
            {
                // The single bit in front shifts where the field starts. At width 8, for example,
                // the eight fields start at bit offsets 1 to 7 and then 0 within a byte.
                s.WriteBitsMSB(lead & 1, 1);
                put(lead & 1, 1);
                // The value is passed with its higher bits still set, so bits above the width that
                // leaked into the stream would show up in the comparison.
                s.WriteBitsMSB(value, count);
                put(count < 64 ? value & ((uint64_t(1) << count) - 1) : value, count);
                value = value * 6364136223846793005ull + 1442695040888963407ull;
            }
        ASSERT_EQ(bits, s.GetNumberOfBitsUsed());
        EXPECT_EQ(want, Bytes(s));

        // Copying bits out of the middle of a stream into a stream at another offset.
        for (size_t from = 0; from < 9; ++from)
            for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(13), size_t(40)})
            {
                BitStream copy;
                copy.WriteBitsMSB(5, 3);
                copy.WriteBitsFrom(s.GetData(), from, count);
                BitStream expected;
                expected.WriteBitsMSB(5, 3);
                for (size_t i = 0; i < count; ++i)
                    expected.WriteBit((want[(from + i) >> 3] & (0x80u >> ((from + i) & 7))) != 0);
                EXPECT_EQ(Bytes(expected), Bytes(copy)) << from << " " << count;
                EXPECT_EQ(3 + count, copy.GetNumberOfBitsUsed());
            }
    }

    struct ViewIDCase
    {
        NetworkViewID id;
        size_t bits;
    };

    NetworkViewID Scene(UInt32 id, UInt32 prefix)
    {
        NetworkViewID v = NetworkViewID::Scene(id);
        v.SetLevelPrefix(prefix);
        return v;
    }

    TEST(NetworkWireTest, ViewIDsTakeTheShortFormWhenTheyFitAndRoundTrip)
    {
        // The short forms hold 10 bits of scene ID with 4 bits of prefix, or 14 bits of allocated
        // ID. One value over either scene limit is enough for the long form: 1024 with prefix 0,
        // or 5 with prefix 16. The long forms reach 14 bits of scene ID with 15 of prefix, or 29
        // bits of allocated ID.
        const ViewIDCase cases[] = {
            {Scene(1023, 15), 16}, {Scene(1024, 0), 32}, {Scene(5, 16), 32}, {Scene(16383, 32767), 32},
            {NetworkViewID::Allocated(16383), 16}, {NetworkViewID::Allocated(16384), 32},
            {NetworkViewID::Allocated(536870911), 32},
        };
        for (const ViewIDCase& c : cases)
        {
            BitStream s;
            c.id.Write(s);
            EXPECT_EQ(c.bits, s.GetNumberOfBitsUsed()) << c.id.ToString();
            NetworkViewID back;
            ASSERT_TRUE(back.Read(s));
            EXPECT_EQ(c.id, back) << c.id.ToString();
        }
        // Beyond the ranges nothing is written.
        for (const NetworkViewID& none : {Scene(16384, 0), Scene(1, 32768), NetworkViewID::Allocated(536870912)})
        {
            // Each of these is one past a limit of the long form. Write then leaves the stream
            // empty, so a caller that needs an ID on the wire has to ask IsEncodable first.
            BitStream s;
            none.Write(s);
            EXPECT_EQ(0u, s.GetNumberOfBitsUsed());
            EXPECT_FALSE(none.IsEncodable());
        }
        // The short scene form by hand: 0, 0, prefix 2 in 4 bits, 7 in 10 bits (low byte, then 2 bits).
        BitStream s;
        Scene(7, 2).Write(s);
        // 00 0010 00000111 00 -> 00001000 00011100
        EXPECT_EQ(std::vector<uint8_t>({0x08, 0x1C}), Bytes(s));
    }

    TEST(NetworkWireTest, ViewIDReadsFailOnShortStreamsAndTextsFollowTheKind)
    {
        BitStream s;
        for (int i = 0; i < 15; ++i)
            s.WriteBit(false);
        // The ID starts as a real one so that the check shows a failed read resetting it to the
        // default instead of leaving 9 in place.
        NetworkViewID id = NetworkViewID::Allocated(9);
        EXPECT_FALSE(id.Read(s));
        EXPECT_EQ(NetworkViewID(), id);
        // A long form cut after 20 bits.
        BitStream cut;
        NetworkViewID::Allocated(20000).Write(cut);
        // 20000 is above 16383 and takes the 32-bit form. Two bytes and one more bit make 17 bits,
        // enough for a short form but not for this one.
        BitStream part(cut.GetData(), 2);
        part.WriteBit(false);
        EXPECT_FALSE(id.Read(part));

        EXPECT_EQ("SceneID: 7 Level Prefix: 2", Scene(7, 2).ToString());
        EXPECT_EQ("AllocatedID: 300", NetworkViewID::Allocated(300).ToString());
        EXPECT_NE(NetworkViewID::Scene(4), NetworkViewID::Allocated(4));
    }

    // A packer pair: the writer's message read back by a reader with its own history.
    struct Link
    {
        // What the writer last sent and what the reader last received. They are kept apart as on
        // two machines, and must develop in step for unchanged values to be restored.
        std::vector<char> sent, received;

        // Runs body twice, first with a writer and then with a reader on the same bytes. The body
        // must make the same Serialize calls both times and pick its variables by IsReading.
        // Returns the number of bits written; changed tells whether the writer saw a change.
        template<class Body>
        size_t Send(Body body, bool* changed = nullptr)
        {
            BitStream stream;
            std::vector<char> newSent, newReceived;
            BitstreamPacker writer(stream, &sent, &newSent, false);
            body(writer);
            if (changed != nullptr)
                *changed = writer.HasChanged();
            sent.swap(newSent);
            BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed());
            BitstreamPacker reader(in, &received, &newReceived, true);
            body(reader);
            EXPECT_TRUE(reader.IsOk());
            received.swap(newReceived);
            return stream.GetNumberOfBitsUsed();
        }
    };

    TEST(NetworkPackingTest, DriftIsSentOnceItLeavesTheThresholdOfTheLastValueSent)
    {
        Link link;
        float sent = 0.0f, got = 0.0f;
        // Exactly 0 against an empty history is unchanged: one bit.
        bool changed = true;
        EXPECT_EQ(1u, link.Send([&](BitstreamPacker& p) { p.Serialize(p.IsReading() ? got : sent, 0.00001f); }, &changed));
        EXPECT_FALSE(changed);
        int sends = 0;
        for (int frame = 1; frame <= 5; ++frame)
        {
            // The steps of 0.000004 are each below the threshold, but the comparison is with the
            // last value sent. Frame 3 is 0.000012 away from 0 and goes out; frames 4 and 5 are
            // 0.000004 and 0.000008 away from that and do not. Comparing with the previous frame
            // would lose the drift for good.
            sent = 0.000004f * float(frame);
            const size_t bits = link.Send([&](BitstreamPacker& p) { p.Serialize(p.IsReading() ? got : sent, 0.00001f); }, &changed);
            if (changed)
            {
                ++sends;
                EXPECT_EQ(33u, bits);
                EXPECT_EQ(3, frame) << "0.000012 is the first value 0.00001 away from 0";
                EXPECT_EQ(sent, got);
            }
            else
                EXPECT_EQ(1u, bits);
        }
        EXPECT_EQ(1, sends);
        // A threshold of -1 makes every float changed.
        EXPECT_EQ(33u, link.Send([&](BitstreamPacker& p) { p.Serialize(p.IsReading() ? got : sent, -1.0f); }, &changed));
        EXPECT_TRUE(changed);
    }

    TEST(NetworkPackingTest, BooleansCostOneBitAndAnimationStatesThreeOrSixtySeven)
    {
        Link link;
        bool b = true, rb = false;
        bool changed = false;
        // A boolean is its own single bit with no change bit in front; against an empty history,
        // true counts as changed.
        EXPECT_EQ(1u, link.Send([&](BitstreamPacker& p) { p.Serialize(p.IsReading() ? rb : b); }, &changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(1u, link.Send([&](BitstreamPacker& p) { p.Serialize(p.IsReading() ? rb : b); }, &changed));
        EXPECT_FALSE(changed);
        EXPECT_TRUE(rb);

        // One animation state: enabled, weight and time at 0.01.
        Link anim;
        bool enabled = true, renabled = false;
        float weight = 1.0f, time = 0.5f, rweight = 0, rtime = 0;
        auto state = [&](BitstreamPacker& p) {
            p.Serialize(p.IsReading() ? renabled : enabled);
            p.Serialize(p.IsReading() ? rweight : weight, 0.01f);
            p.Serialize(p.IsReading() ? rtime : time, 0.01f);
        };
        // 1 bit for enabled and 1 + 32 for each float. In the second message the time has moved by
        // 0.005, less than 0.01, so three bits go out and the reader stays at 0.5.
        EXPECT_EQ(67u, anim.Send(state));
        time = 0.505f;
        EXPECT_EQ(3u, anim.Send(state));
        EXPECT_EQ(0.5f, rtime);
    }

    TEST(NetworkPackingTest, PlainModeSendsEveryValueWholeAndACutStreamClearsOk)
    {
        BitStream stream;
        BitstreamPacker writer(stream, false);
        SInt32 i = -7;
        NetworkViewID id = NetworkViewID::Allocated(300);
        Vector3f v(1, 2, 3);
        writer.Serialize(i);
        writer.Serialize(id);
        writer.Serialize(v);
        // No histories are given, so there are no change bits: 32 for the integer, 16 for the
        // short ID form, 3 × 32 for the vector.
        EXPECT_EQ(32u + 16u + 96u, stream.GetNumberOfBitsUsed());
        EXPECT_TRUE(writer.HasChanged());

        // Ten bytes are 80 bits: 32 + 16 for the first two values and 32 for x, which leaves
        // nothing for y and z.
        BitStream cut(stream.GetData(), 10);
        BitstreamPacker reader(cut, true);
        SInt32 ri = 0;
        NetworkViewID rid;
        Vector3f rv(9, 9, 9);
        reader.Serialize(ri);
        reader.Serialize(rid);
        reader.Serialize(rv);
        EXPECT_FALSE(reader.IsOk());
        EXPECT_EQ(-7, ri);
        EXPECT_EQ(id, rid);
        EXPECT_EQ(1.0f, rv.x);
        EXPECT_EQ(9.0f, rv.z) << "the value a read could not fill stays";
    }

    TEST(NetworkPackingTest, AShorterMessageLeavesAShorterHistorySoValuesPastItCompareWithZero)
    {
        // Written on the send side and read on the receive side, as a script view that sends
        // two counters, then one, then two again.
        std::vector<char> sent, received;
        const std::vector<std::vector<SInt32> > messages = {{5, 6}, {5}, {5, 6}};
        // Both counters differ from an empty history, 33 bits each. Then 5 is unchanged, one bit.
        // In the third message 5 costs one bit again, but the history is one entry long, so 6 is
        // compared with zero and sent whole.
        const size_t bits[] = {2 * 33, 1, 1 + 33};
        for (size_t m = 0; m < messages.size(); ++m)
        {
            BitStream stream;
            std::vector<char> nextSent, nextReceived;
            {
                BitstreamPacker writer(stream, &sent, &nextSent, false);
                for (SInt32 value : messages[m])
                    writer.Serialize(value);
            }
            EXPECT_EQ(bits[m], stream.GetNumberOfBitsUsed()) << m;
            EXPECT_EQ(4 * messages[m].size(), nextSent.size()) << m;
            sent.swap(nextSent);
            BitstreamPacker reader(stream, &received, &nextReceived, true);
            for (SInt32 want : messages[m])
            {
                // -1 is in none of the messages, so a match also shows that an unchanged value is
                // filled in from the reader's history.
                SInt32 got = -1;
                reader.Serialize(got);
                EXPECT_EQ(want, got) << m;
            }
            reader.FinishHistory();
            EXPECT_EQ(4 * messages[m].size(), nextReceived.size()) << m;
            received.swap(nextReceived);
        }
    }
}
