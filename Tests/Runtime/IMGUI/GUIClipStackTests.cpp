/*
 * Follows an input event through GUIClipStack, which rewrites the event's mouse position in place
 * as areas are pushed and popped. A frame runs from BeginFrame through balanced Push and Pop calls
 * to EndFrame, after which the event is back in its starting coordinates. Misuse is refused with a
 * report, which the tests count through ReportCapture.
 */
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIState.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    InputEvent MouseAt(float x, float y, int type = InputEvent::kMouseDown, Vector2f delta = Vector2f(0.0F, 0.0F))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.delta = delta;
        return event;
    }

    void ExpectRect(const Rectf& expected, const Rectf& actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
        EXPECT_FLOAT_EQ(expected.width, actual.width);
        EXPECT_FLOAT_EQ(expected.height, actual.height);
    }
}

TEST(GUIClipStack, PushedAreaMakesTheMouseLocalAndSetsTheVisibleRect)
{
    GUIClipStack clip;
    InputEvent event = MouseAt(15.0F, 20.0F);
    // Puts the base level on the stack; until then a push is refused.
    clip.BeginFrame(event);
    EXPECT_FLOAT_EQ(15.0F, event.mousePosition.x);
    clip.Push(event, Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectRect(Rectf(10, 10, 100, 50), clip.GetTop()->physicalRect);
    // The visible rect is in the pushed area's own coordinates, so it starts at 0, while
    // physicalRect above keeps the outer position.
    ExpectRect(Rectf(0, 0, 100, 50), clip.GetVisibleRect());
    // 15 - 10 = 5 and, below, 20 - 10 = 10.
    EXPECT_FLOAT_EQ(5.0F, event.mousePosition.x);
    EXPECT_FLOAT_EQ(10.0F, event.mousePosition.y);
    EXPECT_TRUE(clip.IsMouseInside());
    EXPECT_FLOAT_EQ(15.0F, clip.Unclip(Vector2f(5, 10)).x);
    // Unclip adds the area's origin back: (1, 2) becomes (11, 12) and the size stays.
    ExpectRect(Rectf(11, 12, 3, 4), clip.Unclip(Rectf(1, 2, 3, 4)));

    clip.Pop(event);
    EXPECT_FLOAT_EQ(15.0F, event.mousePosition.x);
    clip.EndFrame(event);
    // EndFrame has taken the base level off again.
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_FLOAT_EQ(20.0F, event.mousePosition.y);
}

TEST(GUIClipStack, ChildrenAreCutToTheirParent)
{
    struct Case
    {
        // Relative to the parent, which sits at the origin with a size of 100 x 100, so parent and
        // physical coordinates agree. The first case spans -20 to 30 and keeps 0 to 30; the last
        // spans 80 to 130 and keeps 80 to 100.
        Rectf pushed;
        Rectf physical;
        float scrollX;
    };
    const Case cases[] = {
        // Left of the parent: starts at its edge, the cut-off part goes into the scroll offset.
        {Rectf(-20, 0, 50, 10), Rectf(0, 0, 30, 10), -20.0F},
        // Wholly to the right of the parent: no width at all.
        {Rectf(150, 0, 50, 10), Rectf(150, 0, 0, 10), 0.0F},
        // Overhanging the right edge: cut there.
        {Rectf(80, 0, 50, 10), Rectf(80, 0, 20, 10), 0.0F},
    };
    for (const Case& c : cases)
    {
        GUIClipStack clip;
        InputEvent event = MouseAt(0, 0);
        clip.BeginFrame(event);
        clip.Push(event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        clip.Push(event, c.pushed, Vector2f(0, 0), Vector2f(0, 0), false);
        ExpectRect(c.physical, clip.GetTop()->physicalRect);
        // The -20 keeps content in place: what was laid out at x 20 of the child still shows at
        // the parent's left edge.
        EXPECT_FLOAT_EQ(c.scrollX, clip.GetTop()->scrollOffset.x);
        clip.Pop(event);
        // Two pops for two pushes; a level left over would make EndFrame report an error.
        clip.Pop(event);
        clip.EndFrame(event);
    }
}

TEST(GUIClipStack, UnbalancedUseIsReportedAndRefused)
{
    ReportCapture reports;
    GUIClipStack clip;
    InputEvent event = MouseAt(0, 0);

    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(1, reports.Count("GUIClip pushing empty stack not allowed."));
    EXPECT_TRUE(clip.IsEmpty());

    clip.BeginFrame(event);
    // The base level belongs to BeginFrame and EndFrame, so Pop refuses to remove it and the depth
    // stays 1.
    clip.Pop(event);
    EXPECT_EQ(1, reports.Count("Invalid GUIClip stack popping"));
    EXPECT_EQ(1u, clip.GetDepth());

    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.EndFrame(event);
    EXPECT_EQ(1, reports.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"));
    // Base level and extra push made two; EndFrame removes one of them even though it reports the
    // imbalance.
    EXPECT_EQ(1u, clip.GetDepth());

    // A used or ignored event reports nothing.
    for (int type : {int(InputEvent::kUsed), int(InputEvent::kIgnore)})
    {
        reports.Clear();
        InputEvent quiet = MouseAt(0, 0, type);
        clip.BeginFrame(quiet);
        // Left without a Pop on purpose: the same imbalance as above, now with an event type that
        // keeps it quiet.
        clip.Push(quiet, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        clip.EndFrame(quiet);
        EXPECT_EQ(0u, reports.Count());
    }
}

TEST(GUIClipStack, ScrollWheelKeepsItsDeltaAndMouseDeltasBecomeLocal)
{
    GUIClipStack clip;
    // A wheel delta is an amount of scrolling, not a distance on screen, so the matrix must not
    // change it.
    InputEvent wheel = MouseAt(50, 50, InputEvent::kScrollWheel, Vector2f(0, 3));
    clip.BeginFrame(wheel);
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 2.0F;
    scale.Get(1, 1) = 2.0F;
    clip.SetMatrix(wheel, scale);
    EXPECT_FLOAT_EQ(3.0F, wheel.delta.y);

    InputEvent drag = MouseAt(50, 50, InputEvent::kMouseDrag, Vector2f(4, 6));
    clip.BeginFrame(drag);
    clip.SetMatrix(drag, scale);
    // With a scale of 2 the position becomes 50 / 2 = 25 and the delta (4 / 2, 6 / 2) = (2, 3).
    EXPECT_FLOAT_EQ(25.0F, drag.mousePosition.x);
    EXPECT_FLOAT_EQ(2.0F, drag.delta.x);
    EXPECT_FLOAT_EQ(3.0F, drag.delta.y);
    clip.EndFrame(drag);
    // EndFrame undoes the matrix as well, for the position and the delta.
    EXPECT_FLOAT_EQ(50.0F, drag.mousePosition.x);
    EXPECT_FLOAT_EQ(4.0F, drag.delta.x);
}

TEST(GUIClipStack, SingularMatrixLeavesThePreviousOneInForce)
{
    ReportCapture reports;
    GUIClipStack clip;
    InputEvent event = MouseAt(10, 10);
    clip.BeginFrame(event);
    Matrix4x4f flat;
    flat.SetIdentity();
    // A zero on the Z axis makes the determinant 0 although X and Y are untouched; without an
    // inverse the mouse could not be brought into local coordinates.
    flat.Get(2, 2) = 0.0F;
    clip.SetMatrix(event, flat);
    EXPECT_EQ(1, reports.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    // Still the identity's 1, and below the mouse has not moved either.
    EXPECT_FLOAT_EQ(1.0F, clip.GetMatrix().Get(2, 2));
    EXPECT_FLOAT_EQ(10.0F, event.mousePosition.x);
}
