/*
 * Checks a table of initialise and clean-up function pairs: the order in which they run, how null
 * members and pairs added during a pass are treated, and how a full table answers. The plain
 * functions append short tags to one shared string, so a single comparison shows which of them ran
 * and in what order. The fixture empties that string and points a global at its own new table
 * before each test, because a plain function cannot reach a fixture member.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    std::string gCalls;
    RuntimeInitializeTable* gTable = nullptr;

    void InitA() { gCalls += "iA "; }
    void InitB() { gCalls += "iB "; }
    void CleanA() { gCalls += "cA "; }
    void CleanB() { gCalls += "cB "; }
    void CleanC() { gCalls += "cC "; }
    void InitLate() { gCalls += "iLate "; }
    // Grows the table while it is being walked, so the pass has to pick up entries added after it
    // began.
    void InitRegistering()
    {
        gCalls += "iR ";
        gTable->Register(InitLate, nullptr);
    }

    class RuntimeInitializeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gCalls.clear();
            gTable = &m_Table;
        }
        RuntimeInitializeTable m_Table;
    };
}

TEST_F(RuntimeInitializeTest, InitialisersRunInOrderAndCleanupsInReverse)
{
    m_Table.Register(InitA, CleanA);
    m_Table.Register(nullptr, CleanB); // no initialiser: its clean-up still runs
    m_Table.Register(InitB, nullptr);  // no clean-up: its initialiser still runs
    m_Table.Register(InitRegistering, CleanC);

    m_Table.ExecuteInitializations();
    EXPECT_EQ("iA iB iR iLate ", gCalls); // a pair registered during the pass runs too
    // Four pairs registered by the test and one by InitRegistering.
    EXPECT_EQ(5, m_Table.GetCount());

    gCalls.clear();
    m_Table.ExecuteInitializations(); // nothing runs twice
    EXPECT_EQ("", gCalls);

    m_Table.ExecuteCleanups();
    // The pairs of InitB and InitLate leave no tag here because their clean-up is null.
    EXPECT_EQ("cC cB cA ", gCalls);
}

TEST_F(RuntimeInitializeTest, FullTableRefusesFurtherPairsWithAnError)
{
    for (int i = 0; i < RuntimeInitializeTable::kMaxPairs; ++i)
        EXPECT_TRUE(m_Table.Register(InitA, nullptr));

    // Capturing starts only after the table is full, so the single report counted below belongs to
    // the refused call.
    ReportCapture reports;
    testing::internal::CaptureStdout();
    const bool registered = m_Table.Register(InitB, CleanB);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(registered);
    EXPECT_EQ(RuntimeInitializeTable::kMaxPairs, m_Table.GetCount());
    ASSERT_EQ(1u, reports.Count());
    EXPECT_EQ(LogType_Error, reports.Reports()[0].type);
    // The capacity is written out here while the loop follows kMaxPairs, so a change of the
    // constant affects this text too.
    EXPECT_NE(std::string::npos, reports.Messages()[0].find("Too many runtime initialisation and clean-up pairs: the table holds 40"));
    EXPECT_NE(std::string::npos, out.find("Too many runtime initialisation"));

    m_Table.ExecuteInitializations();
    m_Table.ExecuteCleanups();
    EXPECT_EQ(std::string::npos, gCalls.find("iB")); // the refused pair never runs
    EXPECT_EQ(std::string::npos, gCalls.find("cB"));
}

TEST(RuntimeInitialize, RegistrationAnswersTheAnchor)
{
    // A null pair: harmless in the process-wide table whatever else the binary registered.
    EXPECT_EQ(17, RegisterRuntimeInitializeAndCleanup(17, nullptr, nullptr));
}
