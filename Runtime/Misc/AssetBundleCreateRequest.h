#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/AsyncOperation.h"

class AssetBundle;

// The operation behind a script's AssetBundleCreateRequest: it keeps a reference to the bundle
// it makes and whether the bundle's compatibility checks are to be skipped. It is done once it
// has its bundle.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    AssetBundleCreateRequest() : m_Done(false), m_SkipCompatibilityChecks(false) {}

    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }

    // Keeps the bundle (null for none) and finishes the operation.
    void SetAssetBundle(AssetBundle* bundle);
    // The bundle, or null when the reference resolves to nothing.
    AssetBundle* GetAssetBundle() const;

    void DisableCompatibilityChecks() { m_SkipCompatibilityChecks = true; }
    bool GetSkipCompatibilityChecks() const { return m_SkipCompatibilityChecks; }

private:
    PPtr<Object> m_AssetBundle;
    bool m_Done;
    bool m_SkipCompatibilityChecks;
};
