/*
 * Pins the exact text that FrameTimeReport gives for one frame and for a summary; each triple
 * holds main thread cpu, process cpu and wall time, in that order.
 */
#include <gtest/gtest.h>

#include "Runtime/PlayerLoop/FrameTimeReport.h"

TEST(FrameTimeReport, FrameLineAndSummaryOfMeanMedianAndMax)
{
    EXPECT_EQ("frame time 12: main thread 1.250 ms cpu, process 2.500 ms cpu, wall 3.000 ms",
              FrameTimeReport::FormatFrame(12, {1.25, 2.5, 3.0}));

    FrameTimeReport report;
    EXPECT_EQ("", report.FormatSummary()) << "no frames, no summary";
    // Out of order, so the median is not the middle one added; odd, then even counts.
    report.Add({1.0, 2.0, 4.0});
    report.Add({3.0, 2.5, 9.0});
    report.Add({2.0, 0.5, 5.0});
    EXPECT_EQ("frame times over 3 frames (mean / median / max ms): main thread cpu 2.000 / 2.000 / 3.000, "
              "process cpu 1.667 / 2.000 / 2.500, wall 6.000 / 5.000 / 9.000",
              report.FormatSummary());
    // With an even count the median is the mean of the two middle values: main thread 1, 2, 3, 10
    // gives (2 + 3) / 2 = 2.5, while the mean is 16 / 4 = 4.
    report.Add({10.0, 1.0, 6.0});
    EXPECT_EQ("frame times over 4 frames (mean / median / max ms): main thread cpu 4.000 / 2.500 / 10.000, "
              "process cpu 1.500 / 1.500 / 2.500, wall 6.000 / 5.500 / 9.000",
              report.FormatSummary());
}
