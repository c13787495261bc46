#include "Runtime/Misc/PreloadManager.h"

#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Threads/ConditionEvent.h"

namespace
{
    const char kLoadingThreadName[] = "VireoPreload";
    const double kIdlePollSeconds = 0.1;
    const double kWaitForAllSleepSeconds = 0.02;
    const double kStopSleepSeconds = 0.01;
    const double kLockPreloadingSleepSeconds = 0.004;

    const PreloadTextureHooks kNoTextureHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};
    std::atomic<const PreloadTextureHooks*> gTextureHooks{&kNoTextureHooks};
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


void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction* function)
{
    gUnloadUnusedAssets.store(function);
}

void PreloadManager::SetSleepFunction(SleepFunction* sleep)
{
    gSleep.store(sleep);
}

void PreloadManager::Pause(double seconds, uint64_t seenGeneration)
{
    if (SleepFunction* sleep = gSleep.load())
        sleep(seconds);
    else
        GetThreadedLoadingEvent().WaitForChange(seenGeneration, seconds);
}

uint64_t PreloadManager::Generation()
{
    return GetThreadedLoadingEvent().GetGeneration();
}

void PreloadManager::NotifyChange()
{
    GetThreadedLoadingEvent().Notify();
}

namespace
{
    bool ProceduralTexturesHaveWork()
    {
        const PreloadTextureHooks& textures = GetPreloadTextureHooks();
        return textures.proceduralQueueHasWork != nullptr && textures.updateProceduralQueue != nullptr &&
               textures.proceduralQueueHasWork();
    }
}

// ---------------------------------------------------------------------------------------------
// Manager

PreloadManager::PreloadManager() : m_CurrentOperation(nullptr), m_IntegrationOperation(nullptr), m_ManagedDomain(nullptr),
                                   m_Stopping(false), m_ThreadReturned(false)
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
    NotifyChange();
}

void* PreloadManager::ThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->ThreadMain();
    return nullptr;
}

void PreloadManager::ThreadMain()
{
    ScriptingBackend& scripting = GetScriptingBackend();
    scripting.AttachThread(m_ManagedDomain.exchange(nullptr));

    while (!m_Thread.IsQuitSignaled())
    {
        const uint64_t seen = Generation();
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            m_QueueMutex.Unlock();
            if (!m_Thread.IsQuitSignaled())
                Pause(kIdlePollSeconds, seen);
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
            NotifyChange();
            // The main thread integrates meanwhile; the next Perform never overlaps it.
            m_IntegrationSemaphore.WaitForSignal();
            m_ProcessingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_FinishedOperations.push_back(operation);
        m_CurrentOperation = nullptr;
        m_QueueMutex.Unlock();
        m_ProcessingMutex.Unlock();
        NotifyChange();
    }

    scripting.DetachThread();
    m_ThreadReturned.store(true);
    NotifyChange();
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
        m_ManagedDomain.store(GetScriptingBackend().GetCurrentDomain());
        m_Thread.SetPriority(kBelowNormalPriority);
        m_ThreadReturned.store(false);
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
    for (;;)
    {
        // Read before the state is looked at: a change from here on ends the pause at once.
        const uint64_t seen = Generation();
        if (!IsLoadingOrQueued())
            break;
        UpdatePreloadingSingleStep(false);
        // Queued objects keep the loop going only while a step can take them (or has texture
        // work); otherwise every step would take the loader's mutexes for nothing until the
        // loading thread allows integration or finishes the oldest object, which both notify.
        PersistentManager* persistentManager = GetPersistentManagerPtr();
        if (persistentManager == nullptr || !persistentManager->HasObjectsToIntegrate() ||
            !(persistentManager->CanIntegrateThreadedObjects() || ProceduralTexturesHaveWork()))
            Pause(kWaitForAllSleepSeconds, seen);
    }
}

void PreloadManager::LockPreloading()
{
    if (m_ProcessingMutex.TryLock())
        return;
    do
    {
        const uint64_t seen = Generation();
        // An operation waiting for integration holds the loading thread until this step.
        UpdatePreloadingSingleStep(false);
        Pause(kLockPreloadingSleepSeconds, seen);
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
    NotifyChange();
    for (;;)
    {
        const uint64_t seen = Generation();
        if (!m_Thread.IsRunning() || m_ThreadReturned.load())
            break;
        UpdatePreloadingSingleStep(true);
        Pause(kStopSleepSeconds, seen);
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
