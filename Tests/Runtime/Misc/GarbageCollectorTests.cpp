#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/GarbageCollector.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    PreloadTestAsset* NewAsset(int value)
    {
        PreloadTestAsset* asset = static_cast<PreloadTestAsset*>(Object::CreateObjectOfClass(ClassID_PreloadTestAsset, 0, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = value;
        return asset;
    }
    bool Alive(int id) { return Object::FindLoadedObject(id) != nullptr; }

    class UnusedAssetsTest : public PreloadTestBase {};
}

TEST_F(UnusedAssetsTest, KeepsWhatRootsReachAndDestroysTheRest)
{
    PreloadTestAsset* kept = NewAsset(1);
    kept->SetHideFlags(kDontSave);
    PreloadTestAsset* reached = NewAsset(2);
    kept->m_Reference = PPtr<Object>(reached);
    PreloadTestAsset* chained = NewAsset(3);
    reached->m_Reference = PPtr<Object>(chained);
    PreloadTestAsset* lonely = NewAsset(4);
    PreloadTestAsset* bundled = NewAsset(5);
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    AssetBundle::AssetInfo info;
    info.asset = PPtr<Object>(bundled);
    bundle->m_Container.insert(std::make_pair(std::string("b"), info));
    const int ids[] = {kept->GetInstanceID(), reached->GetInstanceID(), chained->GetInstanceID(), lonely->GetInstanceID(),
                       bundled->GetInstanceID(), bundle->GetInstanceID()};

    ReportCapture capture;
    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_TRUE(Alive(ids[2]));
    EXPECT_FALSE(Alive(ids[3]));
    // A bundle keeps none of its assets alive, but stays itself.
    EXPECT_FALSE(Alive(ids[4]));
    EXPECT_TRUE(Alive(ids[5]));
    const std::string& console = capture.Console();
    EXPECT_NE(std::string::npos, console.find("\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: "));
    EXPECT_NE(std::string::npos, console.find("Total: "));
    EXPECT_NE(std::string::npos, console.find(" ms (FindLiveObjects: "));

    // With nothing left to unload the count is 0.
    capture.Clear();
    UnloadUnusedAssets(true);
    EXPECT_NE(std::string::npos, capture.Console().find("\nUnloading 0 unused Assets to reduce memory usage."));

    kept->SetHideFlags(0);
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[2]));
    Object::DestroyObject(bundle);
}
