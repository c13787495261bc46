#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Threads/ConditionEvent.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

struct LoadProgress;
struct ProceduralKitContext;
class ProceduralMaterial;
class ProceduralTexture;

// A value for one input of a procedural material: up to four numbers or a texture (instance ID).
struct ProceduralInputValue
{
    float scalar[4] = {0, 0, 0, 0};
    int texture = 0;
};
typedef std::map<std::string, ProceduralInputValue> ProceduralInputChanges;

// One generated output: the worker allocates the bytes, the main thread frees them after upload.
struct GeneratedImage
{
    uint8_t* bytes = nullptr;
    size_t size = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // 0 asks for the full chain.
    uint8_t mipCount = 0;
};

// Generates procedural textures on a worker thread and brings the results back to the main
// thread, at most 40 finished jobs a frame. One per process (GetProceduralTextureQueue); every
// caller skips its step while there is none.
class ProceduralTextureQueue
{
public:
    static const int kMaxIntegrationsPerUpdate = 40;

    static void Create();
    static void Destroy();

    // The per-frame step: wakes the worker when work waits, drops unrequested input changes,
    // animates time-driven materials (unless a load waits or flush), integrates finished jobs
    // and, with flush, drops the requests not yet taken.
    void Update(bool flush);
    // The game time the animated materials follow, set by the frame before Update.
    void SetCurrentTime(float time) { m_CurrentTime = time; }

    void PostInputChange(ProceduralMaterial& material, const std::string& name, const ProceduralInputValue& value);
    void RequestGeneration(ProceduralMaterial& material);
    void QueueForLinking(ProceduralMaterial& material);
    void RegisterAnimated(ProceduralMaterial& material);
    // Removes every trace of the material; waits while the worker renders it.
    void CancelMaterial(ProceduralMaterial& material);

    bool IsIdle();
    bool IsLoadGenerationDone();
    void WaitForLoadGeneration(LoadProgress* progress);
    // A level load starts: the materials made from now on belong to the new generation.
    void BeginLoadGeneration() { m_LoadGeneration.fetch_add(1); }
    int GetLoadGeneration() const { return m_LoadGeneration.load(); }

    void SetProcessingMode(int mode);
    int GetProcessingMode() const { return m_ProcessingMode; }
    ThreadPriority GetWorkerPriority() const { return m_WorkerPriority; }

    ProceduralKitContext* GetKitContext() const { return m_KitContext; }
    // Finished jobs waiting for integration.
    int GetResultCount();
    // The worker renders or links the material now.
    bool IsRendering(const ProceduralMaterial& material);

    // Sets the processing mode for its lifetime.
    class ScopedProcessingMode
    {
    public:
        ScopedProcessingMode(ProceduralTextureQueue& queue, int mode);
        ~ScopedProcessingMode();

    private:
        ProceduralTextureQueue& m_Queue;
        int m_Saved;
    };

private:
    struct Entry
    {
        ProceduralMaterial* material;
        ProceduralInputChanges changes;
    };
    struct Job
    {
        ProceduralMaterial* material;
        std::vector<std::pair<ProceduralTexture*, GeneratedImage>> images;
    };

    ProceduralTextureQueue();
    ~ProceduralTextureQueue();

    static void* WorkerEntry(void* self);
    void WorkerLoop();
    void LinkQueuedMaterials();
    bool RenderNextRequest();
    void WakeWorker();
    static void FreeJob(Job& job);
    static Entry* FindEntry(std::list<Entry>& list, const ProceduralMaterial& material);
    static bool HasGeneration(const std::list<Entry>& list, int generation);

    ProceduralKitContext* m_KitContext;
    std::list<Entry> m_PendingInputs;
    Mutex m_PendingInputsLock;
    std::list<Entry> m_Requests;
    Mutex m_RequestsLock;
    std::list<Job> m_Results;
    Mutex m_ResultsLock;
    std::vector<ProceduralMaterial*> m_Processing;
    Mutex m_ProcessingLock;
    Thread m_Worker;
    bool m_WorkerStarted;
    Mutex m_WorkerStartLock;
    ProceduralMaterial* m_CurrentJob;
    // The materials the worker is linking (under the current-job lock too).
    std::vector<ProceduralMaterial*> m_Linking;
    Mutex m_CurrentJobLock;
    ProceduralMaterial* m_WatchedMaterial;
    Mutex m_WatchedMaterialLock;
    std::vector<ProceduralMaterial*> m_Animated;
    Mutex m_AnimatedLock;
    Mutex m_AnimatedSecondLock;
    int m_ProcessingMode;
    ThreadPriority m_WorkerPriority;
    std::atomic<bool> m_Waiting;
    SystemSemaphore m_WakeUp;
    // Notified by the worker each time it finishes a job, for cancellations and loads waiting.
    ConditionEvent m_JobFinished;
    std::atomic<int> m_LoadGeneration;
    std::atomic<int> m_FinishedJobs;
    float m_CurrentTime;
};

ProceduralTextureQueue* GetProceduralTextureQueue();

// The lock under which procedural inputs are read and written (the worker reads them).
Mutex& GetProceduralInputLock();
