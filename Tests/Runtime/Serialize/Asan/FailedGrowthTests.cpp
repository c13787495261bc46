// A growth that the allocator refuses fails the read: nothing is written past the storage
// that exists. Built only where the labelled allocations go to malloc (SystemMemoryLimit.h).
#include <gtest/gtest.h>
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Tests/Runtime/Serialize/Asan/SystemMemoryLimit.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    struct Holder
    {
        dynamic_array<UInt32> values;
        UInt32 after = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(values);
            TRANSFER(after);
        }
    };

    struct LimitScope
    {
        explicit LimitScope(size_t bytes) { SetSystemAllocationLimit(bytes); }
        ~LimitScope() { SetSystemAllocationLimit(0); }
    };

    TEST(FailedGrowthTests, RefusedGrowthFailsTheReadWithoutWritingPastTheOldStorage)
    {
        // 1024 values announced and present (4 KB), then one more word.
        dynamic_array<UInt8> stream;
        stream.resize_initialized(4 + 4096 + 4, 7);
        stream[0] = 0;
        stream[1] = 4;
        stream[2] = 0;
        stream[3] = 0;
        Holder holder;
        holder.values.resize_initialized(4, 1);

        ReportCapture reports;
        {
            LimitScope limit(1024);
            ReadFromBytes(holder, stream);
        }
        EXPECT_EQ(0u, holder.values.size());
        EXPECT_EQ(0u, holder.after) << "the read stops at the failure";
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("Reading 'MemoryStream' failed: an array could not be allocated", reports.Messages()[0]);
    }
}
