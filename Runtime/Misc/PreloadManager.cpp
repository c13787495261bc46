#include "Runtime/Misc/PreloadManager.h"

#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
    const char kLoadingThreadName[] = "VireoPreload";
    const double kIdlePollSeconds = 0.1;
    const double kWaitForAllSleepSeconds = 0.02;
    const double kStopSleepSeconds = 0.01;
    const double kLockPreloadingSleepSeconds = 0.004;

    const PreloadTextureHooks kNoTextureHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};
    std::atomic<const PreloadTextureHooks*> gTextureHooks{&kNoTextureHooks};
    std::atomic<const PreloadScriptingHooks*> gScriptingHooks{nullptr};
    std::atomic<UnloadUnusedAssetsFunction*> gUnloadUnusedAssets{nullptr};
    std::atomic<PreloadManager::SleepFunction*> gSleep{nullptr};

    PreloadManager* gPreloadManager = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Operations

PreloadManagerOperation::PreloadManagerOperation() : m_Priority(0), m_Done(false), m_Progress(0.0f)
{
}

float PreloadManagerOperation::GetProgress()
{
    return m_Progress.load(std::memory_order_seq_cst);
}

void PreloadManagerOperation::SetProgress(float progress)
{
    m_Progress.store(progress, std::memory_order_seq_cst);
}

void PreloadManagerOperation::SetFinished()
{
    SetProgress(1.0f);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_Done.store(true, std::memory_order_seq_cst);
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (UnloadUnusedAssetsFunction* unload = gUnloadUnusedAssets.load())
        unload(true);
    SetFinished();
}

AsyncOperation* QueueUnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

// ---------------------------------------------------------------------------------------------
// Hooks

void SetPreloadTextureHooks(const PreloadTextureHooks* hooks)
{
    gTextureHooks.store(hooks != nullptr ? hooks : &kNoTextureHooks);
}

const PreloadTextureHooks& GetPreloadTextureHooks()
{
    return *gTextureHooks.load();
}

void SetPreloadScriptingHooks(const PreloadScriptingHooks* hooks)
{
    gScriptingHooks.store(hooks);
}

void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction* function)
{
    gUnloadUnusedAssets.store(function);
}

void PreloadManager::SetSleepFunction(SleepFunction* sleep)
{
    gSleep.store(sleep);
}

void PreloadManager::Sleep(double seconds)
{
    if (SleepFunction* sleep = gSleep.load())
        sleep(seconds);
    else
        Thread::Sleep(seconds);
}

// ---------------------------------------------------------------------------------------------
// Manager

PreloadManager::PreloadManager() : m_CurrentOperation(nullptr), m_IntegrationOperation(nullptr), m_ManagedDomain(nullptr),
                                   m_Stopping(false)
{
    m_Thread.SetName(kLoadingThreadName);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
}

void* PreloadManager::ThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->ThreadMain();
    return nullptr;
}

void PreloadManager::ThreadMain()
{
    const PreloadScriptingHooks* scripting = gScriptingHooks.load();
    void* domain = m_ManagedDomain.exchange(nullptr);
    if (scripting != nullptr && scripting->attachThread != nullptr)
        scripting->attachThread(domain);

    while (!m_Thread.IsQuitSignaled())
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            m_QueueMutex.Unlock();
            Sleep(kIdlePollSeconds);
            continue;
        }
        // Highest priority first; the earliest queued among equals.
        size_t chosen = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
            if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
                chosen = i;
        PreloadManagerOperation* operation = m_Queue[chosen];
        m_Queue.erase(m_Queue.begin() + chosen);
        m_CurrentOperation = operation;
        m_QueueMutex.Unlock();

        m_ProcessingMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_IntegrationOperation.store(operation, std::memory_order_seq_cst);
            m_ProcessingMutex.Unlock();
            // The main thread integrates meanwhile; the next Perform never overlaps it.
            m_IntegrationSemaphore.WaitForSignal();
            m_ProcessingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_FinishedOperations.push_back(operation);
        m_CurrentOperation = nullptr;
        m_QueueMutex.Unlock();
        m_ProcessingMutex.Unlock();
    }

    if (scripting != nullptr && scripting->detachThread != nullptr)
        scripting->detachThread();
}

void PreloadManager::UpdatePreloadingSingleStep(bool force)
{
    bool start;
    {
        AutoLock lock(m_QueueMutex);
        // Never while stopping: a restarted thread would clear the quit request.
        start = !m_Stopping.load() && !m_Thread.IsRunning() && !m_Queue.empty();
    }
    if (start)
    {
        const PreloadScriptingHooks* scripting = gScriptingHooks.load();
        m_ManagedDomain.store(scripting != nullptr && scripting->getCurrentDomain != nullptr ? scripting->getCurrentDomain() : nullptr);
        m_Thread.SetPriority(kBelowNormalPriority);
        m_Thread.Run(&ThreadEntry, this, kLoadingThreadStackSize);
    }

    const PreloadTextureHooks& textures = GetPreloadTextureHooks();
    if (textures.uploadQueuedTextures != nullptr)
        textures.uploadQueuedTextures();
    if (textures.proceduralQueueHasWork != nullptr && textures.updateProceduralQueue != nullptr && textures.proceduralQueueHasWork())
        textures.updateProceduralQueue(force);

    if (PersistentManager* persistentManager = GetPersistentManagerPtr())
        persistentManager->IntegrateThreadedObjects(GetIntegrationBudgetForLoadingPriority(GetThreadPriority()));

    PreloadManagerOperation* waiting = m_IntegrationOperation.load(std::memory_order_seq_cst);
    if (waiting != nullptr && (waiting->GetAllowSceneActivation() || force))
    {
        m_IntegrationOperation.store(nullptr, std::memory_order_seq_cst);
        waiting->IntegrateMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_IntegrationSemaphore.Signal();
    }

    DeliverFinishedOperations();
}

void PreloadManager::DeliverFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        AutoLock lock(m_QueueMutex);
        finished.swap(m_FinishedOperations);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
        if (m_CurrentOperation != nullptr)
            mustComplete = m_CurrentOperation->MustCompleteNextFrame() || mustComplete;
    }
    if (mustComplete)
        WaitForAllOperations();
    else
        UpdatePreloadingSingleStep(false);
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (m_ProcessingMutex.IsLockedByOtherThread())
        return true;
    AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::WaitForAllOperations()
{
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(false);
        PersistentManager* persistentManager = GetPersistentManagerPtr();
        if (persistentManager == nullptr || !persistentManager->HasObjectsToIntegrate())
            Sleep(kWaitForAllSleepSeconds);
    }
}

void PreloadManager::LockPreloading()
{
    if (m_ProcessingMutex.TryLock())
        return;
    do
    {
        // An operation waiting for integration holds the loading thread until this step.
        UpdatePreloadingSingleStep(false);
        Sleep(kLockPreloadingSleepSeconds);
    } while (!m_ProcessingMutex.TryLock());
}

void PreloadManager::UnlockPreloading()
{
    m_ProcessingMutex.Unlock();
}

void PreloadManager::SetThreadPriority(int priority)
{
    m_Thread.SetPriority(ThreadPriority(priority));
}

void PreloadManager::Stop()
{
    m_Stopping.store(true);
    m_Thread.SignalQuit();
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep(true);
        Sleep(kStopSleepSeconds);
    }
    m_Thread.WaitForExit();

    DeliverFinishedOperations();
    {
        AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
        {
            operation->CleanupCompletionCallback();
            operation->Release();
        }
        m_Queue.clear();
        m_FinishedOperations.clear();
    }
    m_ManagedDomain.store(nullptr);
    m_Stopping.store(false);
}

AsyncOperation* PreloadManager::LoadLevelAsync(const std::string& levelPath, const std::string& assetPath, int levelIndex,
                                               int loadMode, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->SetRequest(levelPath, assetPath, levelIndex, loadMode, mustCompleteNextFrame);
    AddToQueue(operation);
    return operation;
}

// ---------------------------------------------------------------------------------------------
// Singleton

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

void ReleasePreloadManager()
{
    PreloadManager* manager = gPreloadManager;
    if (manager == nullptr)
        return;
    manager->Stop();
    gPreloadManager = nullptr;
    delete manager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}
