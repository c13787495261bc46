#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

struct LoadProgress;

// An operation that does its heavy work on the loading thread (Perform) and, when it must,
// is finished on the main thread (IntegrateMainThread) while the loading thread waits.
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation();

    bool IsDone() override { return m_Done.load(std::memory_order_seq_cst); }
    float GetProgress() override;
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() = 0;
    // True makes the next frame wait for every operation.
    virtual bool MustCompleteNextFrame() { return false; }

protected:
    void SetProgress(float progress);
    // Progress 1, then the done flag: a reader that sees the flag sees the final progress.
    void SetFinished();
    // What the threaded loads count into; read through GetProgress.
    std::atomic<float>* GetProgressTarget() { return &m_Progress; }

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_Done;
    // Written by the loading thread (through LoadProgress), read by the main thread.
    std::atomic<float> m_Progress;
};

// Runs the collection of unused assets on the main thread.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};

// What the preload manager needs of subsystems that start after it; each installs its part.
// Null members (or none installed) do nothing.
struct PreloadTextureHooks
{
    // Uploads the textures that finished loading on the loading thread.
    void (*uploadQueuedTextures)();
    // Null while there is no procedural-texture queue.
    bool (*proceduralQueueHasWork)();
    void (*updateProceduralQueue)(bool force);
    // A level load starts: one more running load for the queue.
    void (*beginProceduralLoad)();
    // Runs the queue until it is idle, counting its items into the progress.
    void (*waitForProceduralLoad)(LoadProgress& progress);
};
void SetPreloadTextureHooks(const PreloadTextureHooks* hooks);
const PreloadTextureHooks& GetPreloadTextureHooks();

// The loading thread attaches to the managed runtime through the scripting backend.

// The collection of unused assets (with its flag for references held by managed objects).
typedef void UnloadUnusedAssetsFunction(bool includeManagedReferences);
void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction* function);

// The process-wide owner of the loading thread "VireoPreload" and its queue of operations.
// The main thread drives it once per frame (UpdatePreloading); the loading thread performs
// one operation at a time, the highest priority first, and hands it back to the main thread
// when it has main-thread work.
//
// Locks: the loading thread holds the processing mutex for the whole time it spends on one
// operation and takes the queue mutex inside it only for short sections; the main thread
// takes only the queue mutex, except in LockPreloading.
class PreloadManager
{
public:
    enum
    {
        kLoadingThreadStackSize = 0x80000
    };

    PreloadManager();
    ~PreloadManager();

    // Takes the queue's reference; the thread starts on the next main-thread step.
    void AddToQueue(PreloadManagerOperation* operation);
    // Per frame: one step, or all operations when one of them must complete next frame.
    void UpdatePreloading();
    // force is set only while stopping: an operation waiting for scene activation is
    // integrated anyway.
    void UpdatePreloadingSingleStep(bool force);
    void WaitForAllOperations();
    bool IsLoadingOrQueued();

    // Nothing runs on the loading thread between the two calls.
    void LockPreloading();
    void UnlockPreloading();

    int GetThreadPriority() const { return int(m_Thread.GetPriority()); }
    void SetThreadPriority(int priority);

    // Performs at most the operation in progress; queued ones are dropped without their
    // completion callbacks (their clean-ups run).
    void Stop();

    // Creates, queues and answers the operation with the creator's reference.
    AsyncOperation* LoadLevelAsync(const std::string& levelPath, const std::string& assetPath, int levelIndex,
                                   int loadMode, bool mustCompleteNextFrame);

    // The pause of the idle loading thread and of the main-thread waits; null restores the
    // wait for the threaded-loading event, bounded by the same interval. Tests install one
    // that does not wait in real time.
    typedef void SleepFunction(double seconds);
    static void SetSleepFunction(SleepFunction* sleep);

private:
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    static void* ThreadEntry(void* userData);
    void ThreadMain();
    // Calls the completion callbacks of finished operations and drops the queue's references.
    void DeliverFinishedOperations();
    // Pauses until the threaded-loading event moves past seenGeneration, at most seconds.
    static void Pause(double seconds, uint64_t seenGeneration);
    static uint64_t Generation();
    static void NotifyChange();

    Thread m_Thread;
    SystemSemaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_ProcessingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_FinishedOperations;
    PreloadManagerOperation* m_CurrentOperation;
    std::atomic<PreloadManagerOperation*> m_IntegrationOperation;
    std::atomic<void*> m_ManagedDomain;
    std::atomic<bool> m_Stopping;
    // Set when ThreadMain returns, before the thread's running flag falls: Stop need not
    // wait for that flag.
    std::atomic<bool> m_ThreadReturned;
};

// Creates the manager on first use.
PreloadManager& GetPreloadManager();
// Stops and destroys the manager; a later GetPreloadManager makes a new one.
void ReleasePreloadManager();
// Stops the loading thread when the manager exists.
void StopPreloadManager();

AsyncOperation* QueueUnloadUnusedAssets();
