/*
 * Checks how ConstantString shares text: a common string is pointed to directly, while other text
 * lives in an owned, counted block that copies share. The tests read the count from the four bytes
 * before the text and so follow each copy, assignment and release. The suite runs the runtime
 * initialisations before its first test, and the common strings are looked up after that.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <thread>
#include <vector>
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // The owned block's header: low 16 bits the count, high 16 bits the label.
    uint32_t HeaderOf(const ConstantString& name)
    {
        // Meaningful only while the name owns its text, since it steps back from the text into the
        // block's header. The load is atomic because holders on other threads may change the
        // count.
        return reinterpret_cast<const std::atomic<uint32_t>*>(name.c_str() - 4)->load();
    }

    class ConstantStringTest : public ::testing::Test
    {
    protected:
        // As the player's pre-initialisation does; a second pass runs nothing again.
        static void SetUpTestSuite() { ExecuteRuntimeInitializations(); }
    };
}

TEST_F(ConstantStringTest, CommonStringsAreSharedAndCostNothing)
{
    dynamic_array<const char*>* common = GetCommonStrings();
    ASSERT_NE(nullptr, common);
    ASSERT_EQ(2u, common->size());
    EXPECT_STREQ("", (*common)[0]);
    EXPECT_STREQ("TextMesh", (*common)[1]);

    ConstantString name;
    // Compares addresses, not text: an equal pointer proves that nothing was copied.
    EXPECT_EQ((*common)[0], name.c_str());
    EXPECT_FALSE(name.owns_string());

    name.create("TextMesh", kMemBaseObject);
    EXPECT_EQ((*common)[1], name.c_str());
    EXPECT_FALSE(name.owns_string());

    ConstantString copy(name);
    EXPECT_EQ((*common)[1], copy.c_str());

    name.create("", kMemBaseObject);
    EXPECT_EQ((*common)[0], name.c_str());
}

TEST_F(ConstantStringTest, OwnedCopyCarriesLabelAndCount)
{
    ConstantString name;
    name.create("Cube", kMemBaseObject);
    ASSERT_TRUE(name.owns_string());
    EXPECT_STREQ("Cube", name.c_str());
    EXPECT_EQ(0u, (reinterpret_cast<uintptr_t>(name.c_str()) - 4) % 16); // the block is 16-aligned
    EXPECT_EQ((uint32_t(kMemBaseObject) << 16) | 1, HeaderOf(name));

    ConstantString other;
    other.create("Cube", kMemBaseObject);
    EXPECT_NE(name.c_str(), other.c_str()); // separate creates never share
    EXPECT_EQ((uint32_t(kMemBaseObject) << 16) | 1, HeaderOf(other));

    {
        ConstantString shared(name);
        EXPECT_EQ(name.c_str(), shared.c_str());
        EXPECT_EQ(2u, HeaderOf(name) & 0xFFFF);
        // Drops the separate "Cube" block that other held and joins the block of name, so the
        // count goes from 2 to 3.
        other = shared;
        EXPECT_EQ(name.c_str(), other.c_str());
        EXPECT_EQ(3u, HeaderOf(name) & 0xFFFF);
        // Self-assignment must leave the count alone: an extra share would leak the block, and an
        // extra release would free it while still held.
        other = other;
        EXPECT_EQ(3u, HeaderOf(name) & 0xFFFF);
    }
    // The end of the scope released shared, leaving name and other.
    EXPECT_EQ(2u, HeaderOf(name) & 0xFFFF);
    other.create("TextMesh", kMemDefault); // re-creating releases the held copy
    EXPECT_EQ(1u, HeaderOf(name) & 0xFFFF);
    // The label stays the one the block was created with, although other was re-created under a
    // different label.
    EXPECT_EQ(kMemBaseObject, int(HeaderOf(name) >> 16));
}

TEST_F(ConstantStringTest, CountAtItsLimitMakesAFreshCopyInsteadOfOverflowing)
{
    ConstantString name;
    name.create("Enemy(Clone)", kMemBaseObject);
    // 65534 copies and name itself make 65535, the highest count that 16 bits can hold.
    std::vector<ConstantString> holders(0xFFFE, name);
    ASSERT_EQ(0xFFFFu, HeaderOf(name) & 0xFFFF);
    EXPECT_EQ(kMemBaseObject, int(HeaderOf(name) >> 16));

    // One more share would carry into the label bits, so this copy gets its own block with a count
    // of 1 and the full block stays as it is.
    ConstantString beyond(name);
    EXPECT_NE(name.c_str(), beyond.c_str());
    EXPECT_STREQ("Enemy(Clone)", beyond.c_str());
    EXPECT_EQ((uint32_t(kMemBaseObject) << 16) | 1, HeaderOf(beyond));
    EXPECT_EQ(0xFFFFu, HeaderOf(name) & 0xFFFF);

    holders.clear();
    EXPECT_EQ((uint32_t(kMemBaseObject) << 16) | 1, HeaderOf(name));
}

TEST_F(ConstantStringTest, HoldersOnTwoThreadsShareAndReleaseConcurrently)
{
    ConstantString name;
    name.create("Player", kMemBaseObject);
    const int kRounds = 20000;

    // Both threads copy and drop the same owned string, and create and destroy copies of
    // their own, all at once.
    std::atomic<int> ready(0);
    auto work = [&](const char* own) {
        ready.fetch_add(1);
        // Holds both threads here until the other has arrived; otherwise the first could finish
        // its rounds before the second began, and nothing would overlap.
        while (ready.load() < 2) {}
        for (int i = 0; i < kRounds; ++i)
        {
            ConstantString shared(name);
            ConstantString mine;
            mine.create(own, kMemBaseObject);
            // Each thread holds at most two shares at once, so the count peaks at 1 + 2 + 2 = 5
            // and is back at 1 after both joins.
            ConstantString second = shared;
            if (std::strcmp(shared.c_str(), "Player") != 0 || std::strcmp(mine.c_str(), own) != 0)
                ADD_FAILURE() << "text changed under concurrent use";
        }
    };
    std::thread a(work, "Left");
    std::thread b(work, "Right");
    a.join();
    b.join();
    EXPECT_EQ((uint32_t(kMemBaseObject) << 16) | 1, HeaderOf(name));

    // The last holder may be on either thread: hand each a share and drop ours first.
    for (int i = 0; i < 500; ++i)
    {
        ConstantString* left = new ConstantString();
        left->create("Transient", kMemBaseObject);
        // Both objects point at one block with a count of 2. The two deletes race it down to 0,
        // and only the one that gets there may free the block.
        ConstantString* right = new ConstantString(*left);
        std::thread x([left] { delete left; });
        std::thread y([right] { delete right; });
        x.join();
        y.join();
    }
}
