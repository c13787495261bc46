/*
 * Checks on a GLES 2.0 device how render textures come through a device reload. The fixture
 * registers the runtime classes once, makes textures through the object system and destroys them
 * by instance ID before the device is torn down.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
class DeviceReloadGLTest : public GLES20DeviceTest
{
protected:
    static void SetUpTestSuite()
    {
        // Static because gtest calls this again when tests are repeated in one process, and the
        // registration must run only once.
        static bool done = false;
        if (done)
            return;
        done = true;
        ExecuteRuntimeInitializations();
        RegisterAllClasses();
        Object::RunClassRegistration();
    }
    void TearDown() override
    {
        // No texture should be the active target while it is destroyed, and the device must still
        // be there, so the base TearDown comes last.
        RenderTexture::SetActive(nullptr);
        for (int id : m_Made)
            if (Object* o = Object::FindLoadedObject(id))
                Object::DestroyObject(o);
        m_Made.clear();
        GLES20DeviceTest::TearDown();
    }
    RenderTexture* Make(int width, int height)
    {
        RenderTexture* t = static_cast<RenderTexture*>(
            Object::CreateObjectOfClass(ClassID_RenderTexture, 0, kMemTexture, kCreateObjectDefault));
        t->Reset();
        t->SetWidth(width);
        t->SetHeight(height);
        // Reset gives the defaults, which the size then replaces. The surfaces wait until Create
        // or SetActive.
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Made.push_back(t->GetInstanceID());
        return t;
    }
    std::vector<int> m_Made;
};
}  // namespace

// A device reload after a lost context releases every render texture, the active one
// included without the release warning, and each is made again on its next use.
TEST_F(DeviceReloadGLTest, ReloadReleasesEveryRenderTexture)
{
    RenderTexture* active = Make(32, 32);
    RenderTexture* idle = Make(16, 16);
    ASSERT_TRUE(idle->Create());
    ASSERT_TRUE(RenderTexture::SetActive(active));
    {
        ReportCapture capture;
        Device().ReloadResources();
        EXPECT_EQ(0u, capture.Count());
    }
    EXPECT_FALSE(active->IsCreated());
    EXPECT_FALSE(idle->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    // Only SetActive is called, so it is what makes the surfaces again. The clear and the
    // read-back show that they can be drawn into.
    ASSERT_TRUE(RenderTexture::SetActive(idle));
    EXPECT_TRUE(idle->IsCreated());
    const float red[4] = {1, 0, 0, 1};
    Device().Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(8, 8));
}
