/*
 * Checks two segment helpers: the box that encloses a batch of segments, and the test of one
 * segment's box against a list of candidate boxes. Segment builds the inputs for both from two end
 * points. The second test is a table of named cases run through one loop, so a new case needs only
 * a row with its expected answer.
 */
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "Runtime/Geometry/IRaycast.h"

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    BatchedRaycast Segment(const Vector3f& from, const Vector3f& to)
    {
        BatchedRaycast s;
        s.userData = 77;
        s.from = from;
        s.to = to;
        return s;
    }

    TEST(RaycastHelperTest, SegmentsBounds)
    {
        dynamic_array<BatchedRaycast> batch(kMemTempOverflow);
        // With no segments the box stays inverted, minimum above maximum, so the first real point
        // replaces both corners.
        MinMaxAABB empty = ComputeSegmentsBounds(batch);
        EXPECT_EQ(Vector3f(kInf, kInf, kInf), empty.GetMin());
        EXPECT_EQ(Vector3f(-kInf, -kInf, -kInf), empty.GetMax());

        // Neither end is the lower one on every axis: y falls from 5 to -1, so corners must be
        // taken axis by axis.
        batch.push_back(Segment(Vector3f(1, 5, -2), Vector3f(3, -1, 4)));
        MinMaxAABB one = ComputeSegmentsBounds(batch);
        EXPECT_EQ(Vector3f(1, -1, -2), one.GetMin());
        EXPECT_EQ(Vector3f(3, 5, 4), one.GetMax());

        // NaN never takes a corner; of +0 and -0 the first met stays.
        dynamic_array<BatchedRaycast> odd(kMemTempOverflow);
        // In x only the 2 counts, so both corners are 2. In y the sign bit is checked because 0.0
        // == -0.0 would pass an equality test.
        odd.push_back(Segment(Vector3f(kNaN, 0.0f, 1), Vector3f(2, -0.0f, kNaN)));
        const MinMaxAABB box = ComputeSegmentsBounds(odd);
        EXPECT_EQ(2.0f, box.GetMin().x);
        EXPECT_EQ(2.0f, box.GetMax().x);
        EXPECT_FALSE(std::signbit(box.GetMin().y));
        EXPECT_FALSE(std::signbit(box.GetMax().y));
        EXPECT_EQ(1.0f, box.GetMin().z);
    }

    TEST(RaycastHelperTest, SegmentBoxAgainstCandidateBoxes)
    {
        // An AABB takes a centre and an extent: touching spans x 2 to 4, apart 2.5 to 4.5, and
        // both span -1 to 1 in y and z.
        const AABB touching(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
        const AABB apart(Vector3f(3.5f, 0, 0), Vector3f(1, 1, 1));
        const AABB both[2] = {apart, touching};
        const struct Case
        {
            const char* name;
            BatchedRaycast segment;
            const AABB* boxes;
            uint32_t count;
            bool hit;
        } cases[] = {
            {"touches at x = 2", Segment(Vector3f(0, 0, 0), Vector3f(2, 0, 0)), &touching, 1, true},
            {"half a unit short", Segment(Vector3f(0, 0, 0), Vector3f(2, 0, 0)), &apart, 1, false},
            {"any of the list", Segment(Vector3f(0, 0, 0), Vector3f(2, 0, 0)), both, 2, true},
            {"count 0", Segment(Vector3f(3, 0, 0), Vector3f(3, 0, 0)), &touching, 0, false},
            {"end before start", Segment(Vector3f(2.5f, 0, 0), Vector3f(-10, 0, 0)), &apart, 1, true},
            {"a point inside", Segment(Vector3f(3, 0.5f, 0), Vector3f(3, 0.5f, 0)), &touching, 1, true},
            {"a point on a corner", Segment(Vector3f(4, 1, 1), Vector3f(4, 1, 1)), &touching, 1, true},
            {"a point outside", Segment(Vector3f(4, 1.01f, 1), Vector3f(4, 1.01f, 1)), &touching, 1, false},
            {"NaN", Segment(Vector3f(3, kNaN, 0), Vector3f(3, 0, 0)), &touching, 1, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.hit, IntersectSegmentBoundsAnyAABB(c.segment, c.boxes, c.count)) << c.name;
    }
}
