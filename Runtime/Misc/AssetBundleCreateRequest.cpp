#include "Runtime/Misc/AssetBundleCreateRequest.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"

void AssetBundleCreateRequest::SetAssetBundle(AssetBundle* bundle)
{
    m_AssetBundle = PPtr<Object>(bundle);
    m_Done = true;
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    Object* object = m_AssetBundle.Get();
    return object != nullptr && object->IsDerivedFrom(ClassID_AssetBundle) ? static_cast<AssetBundle*>(object) : nullptr;
}
