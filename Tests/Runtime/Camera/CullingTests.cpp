#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/ReportCapture.h"

TEST_F(CameraTest, RecursiveCullingWithTheSameStateIsRefused)
{
    SceneCullingState state;
    state.inProgress = true;
    VisibleNodes visible;
    CulledRendererNode kept;
    visible.push_back(kept);
    CullingParameters params;
    params.cullingMask = 0xFFFFFFFFu;
    ReportCapture capture;
    CullScene(state, params, nullptr, visible);
    EXPECT_EQ(1, capture.Count("Recursive culling with the same camera is not possible"));
    EXPECT_EQ(1u, visible.size()) << "the outer cull's list is left alone";
    EXPECT_TRUE(state.inProgress);
}
