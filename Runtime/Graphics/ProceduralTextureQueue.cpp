/*
 * Moves procedural materials through a pipeline shared by the callers and one worker thread.
 * Unlinked materials wait in m_Processing; the worker links them, files requests for them, renders
 * one request at a time and leaves a job in m_Results, which Update uploads on the main thread.
 * m_CurrentJob and m_Linking show what the worker holds between the lists, so cancellations and
 * waits can see it. Everything is held by plain pointer, so CancelMaterial has to run before a
 * material or one of its textures goes away.
 */
#include "Runtime/Graphics/ProceduralTextureQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Null before Create and after Destroy, so callers test the result of GetProceduralTextureQueue.
ProceduralTextureQueue* gQueue = nullptr;

// How long a cancellation or a load waits for the worker's next finished job before it looks
// again.
const double kJobWaitSeconds = 0.001;
}  // namespace

// The static inside the function is built at the first call, so the lock is ready however early it
// is needed.
Mutex& GetProceduralInputLock()
{
    static Mutex lock;
    return lock;
}

ProceduralTextureQueue* GetProceduralTextureQueue()
{
    return gQueue;
}

void ProceduralTextureQueue::Create()
{
    if (gQueue == nullptr)
        gQueue = new ProceduralTextureQueue;
}

// The pointer is cleared after the destructor has joined the worker. Without a queue this does
// nothing.
void ProceduralTextureQueue::Destroy()
{
    delete gQueue;
    gQueue = nullptr;
}

ProceduralTextureQueue::ProceduralTextureQueue()
    : m_KitContext(ProceduralKitCreateContext()), m_WorkerStarted(false), m_CurrentJob(nullptr), m_WatchedMaterial(nullptr),
      m_ProcessingMode(0), m_WorkerPriority(kLowPriority), m_Waiting(false), m_LoadGeneration(0), m_FinishedJobs(0),
      m_CurrentTime(0.0f)
{
    m_Worker.SetName("VireoProceduralTextures");
    m_Worker.SetPriority(kLowPriority);
}

ProceduralTextureQueue::~ProceduralTextureQueue()
{
    if (m_WorkerStarted)
    {
        // The quit flag is set before the signal, so a worker woken by it sees the flag. Only
        // after the thread has ended can the results be freed, because a job still rendering adds
        // to them, and the kit context goes last.
        m_Worker.SignalQuit();
        m_WakeUp.Signal();
        m_Worker.WaitForExit();
    }
    for (Job& job : m_Results)
        FreeJob(job);
    ProceduralKitReleaseContext(m_KitContext);
}

// The worker starts with the first work it is woken for: made with the engine's classes, the
// thread would wait for the GL driver, which holds the dynamic loader while it loads.
void ProceduralTextureQueue::WakeWorker()
{
    {
        // Update and WaitForLoadGeneration can get here on different threads; the lock lets one of
        // them start the worker.
        AutoLock lock(m_WorkerStartLock);
        if (!m_WorkerStarted)
        {
            m_WorkerStarted = true;
            m_Worker.Run(&WorkerEntry, this);
        }
    }
    // The semaphore keeps the signal, so a worker that has just started and is not waiting yet
    // does not miss it.
    m_WakeUp.Signal();
}

void* ProceduralTextureQueue::WorkerEntry(void* self)
{
    static_cast<ProceduralTextureQueue*>(self)->WorkerLoop();
    return nullptr;
}

// One signal is enough for any amount of work: the inner loop runs until no request is left.
// Linking comes before every render, so materials queued meanwhile join between two jobs. Quit is
// checked between jobs, so a render under way is finished first.
void ProceduralTextureQueue::WorkerLoop()
{
    while (!m_Worker.IsQuitSignaled())
    {
        m_WakeUp.WaitForSignal();
        while (!m_Worker.IsQuitSignaled())
        {
            LinkQueuedMaterials();
            if (!RenderNextRequest())
                break;
        }
    }
}

// Links every material waiting in the processing list, then asks for its generation. The
// materials stay listed until they are linked, so a load waiting for them sees them.
void ProceduralTextureQueue::LinkQueuedMaterials()
{
    std::vector<ProceduralMaterial*> materials;
    {
        // Both locks are held so that the copy and m_Linking agree. A cancelled material is either
        // removed before the copy or seen in m_Linking, where CancelMaterial waits for it.
        AutoLock lock(m_ProcessingLock);
        AutoLock current(m_CurrentJobLock);
        materials = m_Processing;
        m_Linking = materials;
    }
    if (materials.empty())
        return;
    // Runs on the copy with no queue lock held, so other threads can go on queuing.
    PackSubstances(materials);
    for (ProceduralMaterial* material : materials)
    {
        bool stillQueued;
        {
            // CancelMaterial may have removed the material while it was being linked, in which
            // case no request may be filed. The pointer is still valid because the cancellation
            // waits for m_Linking to empty.
            AutoLock lock(m_ProcessingLock);
            auto it = std::find(m_Processing.begin(), m_Processing.end(), material);
            stillQueued = it != m_Processing.end();
            // Removed even when linking gave no handle, so a failed material is not tried again on
            // each pass.
            if (stillQueued)
                m_Processing.erase(it);
            // A linked material is generated at once, a deferred one included; the request
            // is filed before the material leaves the list, so no wait sees it nowhere.
            if (stillQueued && material->GetHandleRecord() != nullptr && !material->HasFlag(ProceduralMaterial::kFailed))
            {
                material->SetFlag(ProceduralMaterial::kDeferredGeneration, false);
                AutoLock requests(m_RequestsLock);
                // One request is enough, since a render covers all outputs of the material.
                if (FindEntry(m_Requests, *material) == nullptr)
                    m_Requests.push_back({material, {}});
            }
        }
    }
    {
        AutoLock current(m_CurrentJobLock);
        m_Linking.clear();
    }
    // Wakes a cancellation waiting for m_Linking, although no render has finished.
    m_JobFinished.Notify();
}

// Returns false only when there is no request. A missing handle or a failed render still produces
// a job, without images, so that waiting threads see progress and the textures keep their present
// pixels.
bool ProceduralTextureQueue::RenderNextRequest()
{
    Entry request;
    {
        AutoLock lock(m_RequestsLock);
        if (m_Requests.empty())
            return false;
        // Taken together with the request lock, so the material leaves the list and becomes the
        // current job in one step.
        AutoLock current(m_CurrentJobLock);
        request = std::move(m_Requests.front());
        m_Requests.pop_front();
        m_CurrentJob = request.material;
    }
    ProceduralMaterial& material = *request.material;
    Job job{&material, {}};
    ProceduralHandleRecord* record = material.GetHandleRecord();
    if (record != nullptr && record->handle != nullptr)
    {
        // Changes that travelled with the request are applied first, so the input values read
        // below include them.
        for (const auto& change : request.changes)
            material.ApplyInput(change.first, change.second);
        std::vector<ProceduralKitImage> images;
        {
            // Held while the values are handed to the handle and released before the render, which
            // can take much longer.
            AutoLock inputs(GetProceduralInputLock());
            // Inputs go to the handle by their index in it.
            for (const SubstanceInput& input : material.GetInputs())
                if (int(input.internalIndex) >= 0 && SubstanceComponentCount(input.internalType) > 0)
                    ProceduralKitSetInputValue(record->handle, int(input.internalIndex), input.value.scalar);
        }
        // The setting is a power of two limited to 3 through 12: 9 gives 512, 0 gives 8 and 15
        // gives 4096.
        const int width = 1 << std::min(std::max(material.GetWidthSetting(), 3), 12);
        const int height = 1 << std::min(std::max(material.GetHeightSetting(), 3), 12);
        if (ProceduralKitRender(record->handle, width, height, &images))
        {
            for (ProceduralTexture* texture : material.GetResolvedTextures())
            {
                if (texture == nullptr)
                    continue;
                // Outputs are paired with textures by identifier. A texture without a match gets
                // no entry in the job and is left unchanged.
                for (ProceduralKitImage& image : images)
                    if (image.outputIdentifier == texture->GetCurrentIdentifier())
                    {
                        GeneratedImage out;
                        out.size = image.bytes.size();
                        // The rendered images are local to this call, so the bytes are copied into
                        // memory the job owns until FreeJob.
                        out.bytes = static_cast<uint8_t*>(std::malloc(out.size));
                        // Without memory this texture is skipped and the others still get their
                        // images.
                        if (out.bytes == nullptr)
                            break;
                        std::memcpy(out.bytes, image.bytes.data(), out.size);
                        // The requested sides end at 4096, which fits in 16 bits.
                        out.width = uint16_t(image.width);
                        out.height = uint16_t(image.height);
                        // A count of 0 would make UploadGeneratedTexture work out a full chain.
                        out.mipCount = 1;
                        job.images.push_back({texture, out});
                        break;
                    }
            }
        }
        else
        {
            const Object* object = &material;
            ErrorStringObject(FormatString("Failed to generate the textures of material %s", material.GetName()).c_str(),
                              object);
        }
    }
    {
        // The job enters the results as it stops being current. CancelMaterial relies on this:
        // once the material is no longer current, its job is already there to be removed.
        AutoLock results(m_ResultsLock);
        AutoLock current(m_CurrentJobLock);
        m_Results.push_back(std::move(job));
        m_CurrentJob = nullptr;
    }
    // Counted after the job is stored; WaitForLoadGeneration reports the difference as progress.
    m_FinishedJobs.fetch_add(1);
    m_JobFinished.Notify();
    return true;
}

// Clearing the list makes a second call harmless. Uploaded, cancelled and left-over jobs all end
// here.
void ProceduralTextureQueue::FreeJob(Job& job)
{
    for (auto& image : job.images)
    {
        std::free(image.second.bytes);
        image.second.bytes = nullptr;
    }
    job.images.clear();
}

// The caller holds the list's lock, and must keep it while using the returned pointer, since
// another thread could remove the entry.
ProceduralTextureQueue::Entry* ProceduralTextureQueue::FindEntry(std::list<Entry>& list, const ProceduralMaterial& material)
{
    for (Entry& entry : list)
        if (entry.material == &material)
            return &entry;
    return nullptr;
}

bool ProceduralTextureQueue::HasGeneration(const std::list<Entry>& list, int generation)
{
    for (const Entry& entry : list)
        if (entry.material->GetLoadGeneration() == generation)
            return true;
    return false;
}

void ProceduralTextureQueue::Update(bool flush)
{
    // Asked before the pending inputs are dropped below, so those alone also wake the worker.
    if (!IsIdle())
        WakeWorker();
    {
        AutoLock lock(m_PendingInputsLock);
        // What is left here was not followed by a request. RequestGeneration has to be called
        // before the next Update to keep such changes.
        m_PendingInputs.clear();
    }
    if (!m_Waiting.load() && !flush)
    {
        AutoLock lock(m_AnimatedLock);
        // The loop runs over a copy, so a change to m_Animated cannot invalidate its iterators.
        const std::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(m_CurrentTime);
    }
    // Spreads the uploads over several frames: 100 finished jobs take three calls, with 40, 40 and
    // 20.
    for (int i = 0; i < kMaxIntegrationsPerUpdate; ++i)
    {
        Job job;
        {
            AutoLock lock(m_ResultsLock);
            if (m_Results.empty())
                break;
            // Taken out under the lock but uploaded without it, so the worker can store further
            // results meanwhile.
            job = std::move(m_Results.front());
            m_Results.pop_front();
        }
        for (auto& image : job.images)
            image.first->UploadGeneratedTexture(image.second);
        FreeJob(job);
    }
    if (flush)
    {
        AutoLock lock(m_RequestsLock);
        // A job the worker has already taken goes on, and a later Update uploads its result.
        m_Requests.clear();
    }
}

// Decides where a changed value goes so that it does not disturb a render under way. It joins a
// waiting request or pending entry if there is one, waits as a new pending entry while the
// material is linked or rendered, and otherwise goes straight to the input. It asks for no
// generation itself.
void ProceduralTextureQueue::PostInputChange(ProceduralMaterial& material, const std::string& name,
                                             const ProceduralInputValue& value)
{
    if (material.HasFlag(ProceduralMaterial::kFailed))
        return;
    // Without a handle there is nothing to render, so the value can be written at once.
    if (material.GetHandleRecord() == nullptr)
    {
        material.ApplyInput(name, value);
        return;
    }
    {
        AutoLock lock(m_RequestsLock);
        if (Entry* entry = FindEntry(m_Requests, material))
        {
            // The last value for a name wins: 0.2 and then 0.7, posted before the worker takes the
            // request, render once with 0.7.
            entry->changes[name] = value;
            return;
        }
    }
    {
        AutoLock lock(m_PendingInputsLock);
        if (Entry* entry = FindEntry(m_PendingInputs, material))
        {
            entry->changes[name] = value;
            return;
        }
    }
    bool processing;
    {
        AutoLock lock(m_ProcessingLock);
        processing = std::find(m_Processing.begin(), m_Processing.end(), &material) != m_Processing.end();
    }
    if (processing)
    {
        AutoLock lock(m_PendingInputsLock);
        m_PendingInputs.push_back({&material, {{name, value}}});
        return;
    }
    // Not being generated: the next generation reads it straight from the input. While a job
    // renders the material, the change waits for the next request instead.
    {
        AutoLock lock(m_CurrentJobLock);
        if (m_CurrentJob == &material)
        {
            AutoLock pending(m_PendingInputsLock);
            m_PendingInputs.push_back({&material, {{name, value}}});
            return;
        }
    }
    material.ApplyInput(name, value);
}

// Files at most one request per material and does not wake the worker; the next Update does that.
void ProceduralTextureQueue::RequestGeneration(ProceduralMaterial& material)
{
    if (material.HasFlag(ProceduralMaterial::kFailed))
        return;
    if (material.GetHandleRecord() == nullptr)
    {
        // The player always plays: a material that loads without generating defers it.
        if (material.GetLoadingBehavior() == 0)
            material.SetFlag(ProceduralMaterial::kDeferredGeneration, true);
        // Nothing more is needed here, because the worker files the request itself once the
        // material is linked.
        QueueForLinking(material);
        return;
    }
    // Both locks are held so that an entry moving from the pending inputs to the requests is never
    // missing from both.
    AutoLock pending(m_PendingInputsLock);
    AutoLock requests(m_RequestsLock);
    if (FindEntry(m_Requests, material) != nullptr)
        return;
    for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end(); ++it)
        if (it->material == &material)
        {
            // The splice moves the entry with its changes and copies nothing. The iterator now
            // belongs to m_Requests, so the loop must end here.
            m_Requests.splice(m_Requests.end(), m_PendingInputs, it);
            return;
        }
    // An empty set of changes renders the material with its current inputs.
    m_Requests.push_back({&material, {}});
}

void ProceduralTextureQueue::QueueForLinking(ProceduralMaterial& material)
{
    if (material.HasFlag(ProceduralMaterial::kFailed) || material.GetHandleRecord() != nullptr)
        return;
    {
        // The material has no handle yet, so its waiting changes are written to the inputs before
        // linking.
        AutoLock lock(m_PendingInputsLock);
        for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end();)
            if (it->material == &material)
            {
                for (const auto& change : it->changes)
                    material.ApplyInput(change.first, change.second);
                it = m_PendingInputs.erase(it);
            }
            else
                ++it;
    }
    AutoLock lock(m_ProcessingLock);
    if (std::find(m_Processing.begin(), m_Processing.end(), &material) == m_Processing.end())
        m_Processing.push_back(&material);
}

void ProceduralTextureQueue::RegisterAnimated(ProceduralMaterial& material)
{
    if (!material.HasFlag(ProceduralMaterial::kAnimated))
        return;
    AutoLock lock(m_AnimatedLock);
    // A material listed twice would be animated twice in one Update.
    if (std::find(m_Animated.begin(), m_Animated.end(), &material) == m_Animated.end())
        m_Animated.push_back(&material);
}

// The order is what makes this work: first the waiting lists, so the worker cannot pick the
// material up again, then the wait for work under way, and last the results, where that work may
// have left a job.
void ProceduralTextureQueue::CancelMaterial(ProceduralMaterial& material)
{
    if (material.HasFlag(ProceduralMaterial::kAnimated))
    {
        AutoLock lock(m_AnimatedLock);
        m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), &material), m_Animated.end());
    }
    {
        AutoLock animated(m_AnimatedLock);
        AutoLock second(m_AnimatedSecondLock);
        AutoLock processing(m_ProcessingLock);
        m_Processing.erase(std::remove(m_Processing.begin(), m_Processing.end(), &material), m_Processing.end());
    }
    {
        // Follows the processing list because LinkQueuedMaterials files requests while holding
        // that list's lock, so one it has just made is already here to be removed.
        AutoLock lock(m_RequestsLock);
        m_Requests.remove_if([&](const Entry& e) { return e.material == &material; });
    }
    {
        AutoLock lock(m_PendingInputsLock);
        m_PendingInputs.remove_if([&](const Entry& e) { return e.material == &material; });
    }
    // The worker may be rendering it (or another material of the same handle): wait for that
    // job, woken by each finished job rather than polling.
    for (;;)
    {
        // Read before the check: a job finishing between the check and the wait has then changed
        // the number, and the wait does not sleep through it.
        const uint64_t seen = m_JobFinished.GetGeneration();
        {
            AutoLock lock(m_CurrentJobLock);
            const ProceduralHandleRecord* record = material.GetHandleRecord();
            const bool busy = m_CurrentJob == &material ||
                              std::find(m_Linking.begin(), m_Linking.end(), &material) != m_Linking.end() ||
                              (m_CurrentJob != nullptr && record != nullptr && m_CurrentJob->GetHandleRecord() == record);
            if (!busy)
                break;
        }
        m_JobFinished.WaitForChange(seen, kJobWaitSeconds);
    }
    {
        // These images are freed without an upload, because their texture pointers may be about to
        // become invalid.
        AutoLock lock(m_ResultsLock);
        for (auto it = m_Results.begin(); it != m_Results.end();)
            if (it->material == &material)
            {
                FreeJob(*it);
                it = m_Results.erase(it);
            }
            else
                ++it;
    }
    AutoLock lock(m_WatchedMaterialLock);
    if (m_WatchedMaterial == &material)
        m_WatchedMaterial = nullptr;
}

// The locks are taken one after another, so the answer describes no single moment. Finished jobs
// not yet uploaded count as work too.
bool ProceduralTextureQueue::IsIdle()
{
    {
        AutoLock lock(m_ProcessingLock);
        if (!m_Processing.empty())
            return false;
    }
    {
        AutoLock lock(m_PendingInputsLock);
        if (!m_PendingInputs.empty())
            return false;
    }
    {
        AutoLock lock(m_RequestsLock);
        if (!m_Requests.empty())
            return false;
    }
    {
        AutoLock lock(m_ResultsLock);
        if (!m_Results.empty())
            return false;
    }
    AutoLock lock(m_CurrentJobLock);
    return m_CurrentJob == nullptr && m_Linking.empty();
}

// Looks through the lists in the direction work moves, from processing to results, so a material
// that moves on during the check is met further along. Materials of other generations do not hold
// it up.
bool ProceduralTextureQueue::IsLoadGenerationDone()
{
    const int generation = m_LoadGeneration.load();
    {
        AutoLock lock(m_ProcessingLock);
        for (ProceduralMaterial* material : m_Processing)
            if (material->GetLoadGeneration() == generation)
                return false;
    }
    {
        AutoLock lock(m_PendingInputsLock);
        if (HasGeneration(m_PendingInputs, generation))
            return false;
    }
    {
        AutoLock lock(m_RequestsLock);
        if (HasGeneration(m_Requests, generation))
            return false;
    }
    {
        AutoLock lock(m_CurrentJobLock);
        if (m_CurrentJob != nullptr && m_CurrentJob->GetLoadGeneration() == generation)
            return false;
    }
    AutoLock lock(m_ResultsLock);
    for (const Job& job : m_Results)
        if (job.material->GetLoadGeneration() == generation)
            return false;
    return true;
}

// Returns when no material of the current generation is queued, rendering or waiting for upload.
// Off the main thread it relies on the main thread calling Update, since the results have to be
// taken from the list.
void ProceduralTextureQueue::WaitForLoadGeneration(LoadProgress* progress)
{
    // Keeps Update from animating materials, which could add new requests during the wait.
    m_Waiting.store(true);
    // Starting from the present count keeps earlier jobs out of the progress.
    int counted = m_FinishedJobs.load();
    const bool mainThread = CurrentThreadIsMainThread();
    while (!IsLoadGenerationDone())
    {
        const uint64_t seen = m_JobFinished.GetGeneration();
        if (mainThread)
            Update(false);
        else
            WakeWorker();
        const int finished = m_FinishedJobs.load();
        // Jobs of any material count: three finished since the last pass report 3.
        if (progress != nullptr && finished != counted)
            progress->ItemProcessed(float(finished - counted));
        counted = finished;
        // Checked again because Update may just have uploaded the last result, and then there is
        // nothing to wait for.
        if (!IsLoadGenerationDone())
            m_JobFinished.WaitForChange(seen, kJobWaitSeconds);
    }
    m_Waiting.store(false);
}

bool ProceduralTextureQueue::IsRendering(const ProceduralMaterial& material)
{
    AutoLock lock(m_CurrentJobLock);
    // Also true while the material is being linked. The worker may move on as soon as the lock is
    // released.
    return m_CurrentJob == &material || std::find(m_Linking.begin(), m_Linking.end(), &material) != m_Linking.end();
}

int ProceduralTextureQueue::GetResultCount()
{
    AutoLock lock(m_ResultsLock);
    return int(m_Results.size());
}

void ProceduralTextureQueue::SetProcessingMode(int mode)
{
    m_ProcessingMode = mode;
    // Modes 2 and 3 give the worker normal priority; others leave it low so that it yields to the
    // frame.
    m_WorkerPriority = (mode == 2 || mode == 3) ? kNormalPriority : kLowPriority;
    m_Worker.SetPriority(m_WorkerPriority);
}

// The old mode is saved in the initializer list, before the body changes it, so nested scopes
// restore their modes in reverse order.
ProceduralTextureQueue::ScopedProcessingMode::ScopedProcessingMode(ProceduralTextureQueue& queue, int mode)
    : m_Queue(queue), m_Saved(queue.GetProcessingMode())
{
    queue.SetProcessingMode(mode);
}

ProceduralTextureQueue::ScopedProcessingMode::~ScopedProcessingMode()
{
    m_Queue.SetProcessingMode(m_Saved);
}
