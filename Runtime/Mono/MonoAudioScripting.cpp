/*
 * Carries audio samples between the audio kit's threads and managed script methods. A filter call
 * copies the block into a pinned managed array, invokes the script and copies the result back; a
 * reader call lets the script fill such an array piece by piece and copies each piece out.
 * BindScriptClip must come first for a clip, since the reader and position calls use the domain
 * and methods it stores. Each call attaches its thread to the runtime when needed and returns
 * false when the script could not be run or threw.
 */
#include "Runtime/Mono/MonoAudioScripting.h"

#include <cstring>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
// Attaches a kit thread to the runtime for one call and detaches it again.
class ScopedKitThread
{
public:
    explicit ScopedKitThread(void* domain) : m_Attached(false)
    {
        // Attaches only a thread that is neither the main thread nor already attached, and
        // remembers it in m_Attached, so the destructor leaves an attachment made elsewhere in
        // place. With a null domain nothing is attached, and Ready() is false unless the thread
        // already was.
        if (!CurrentThreadIsMainThread() && !IsCurrentThreadAttachedToScripting() && domain != nullptr)
            m_Attached = AttachScriptingThread(static_cast<ScriptingDomain*>(domain)) != nullptr;
    }
    ~ScopedKitThread()
    {
        if (m_Attached)
            DetachScriptingThread();
    }
    bool Ready() const { return m_Attached || IsCurrentThreadAttachedToScripting(); }

private:
    bool m_Attached;
};

const int kReaderArrayCapacity = 4096;
}

ScriptingArray* MonoAudioScripting::ArrayOf(Arrays& arrays, int count)
{
    // The lock covers lookup and creation together, so two threads asking for the same new count
    // cannot both allocate and overwrite one handle with the other, which would leave an array
    // pinned for good.
    std::lock_guard<std::mutex> guard(arrays.lock);
    auto found = arrays.handles.find(count);
    if (found != arrays.handles.end())
        return reinterpret_cast<ScriptingArray*>(mono_gchandle_get_target(found->second));
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(domain, mono_get_single_class(), uintptr_t(count));
    if (array == nullptr)
        return nullptr;
    // The 1 asks for a pinned handle: the collector neither frees nor moves the array, so the
    // element pointers the callers take stay good across a script call.
    arrays.handles[count] = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    return reinterpret_cast<ScriptingArray*>(array);
}

void MonoAudioScripting::Release(Arrays& arrays)
{
    std::lock_guard<std::mutex> guard(arrays.lock);
    for (auto& entry : arrays.handles)
        mono_gchandle_free(entry.second);
    arrays.handles.clear();
}

void MonoAudioScripting::ReleaseScriptSampleBuffers()
{
    Release(m_FilterArrays);
    Release(m_ReaderArrays);
}

AudioCustomFilter* MonoAudioScripting::GetAudioCustomFilter(Vireo::Component& component, bool create)
{
    if (component.GetClassID() != ClassID_MonoBehaviour)
        return nullptr;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    return create ? behaviour.GetOrCreateAudioCustomFilter() : behaviour.GetAudioCustomFilter();
}

bool MonoAudioScripting::InvokeFilter(AudioCustomFilter& filter, float* data, int count, int channels)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(filter.GetBehaviour());
    ScopedKitThread thread(filter.m_Domain);
    if (!thread.Ready())
        return false;
    ScriptingObject* instance = behaviour.GetInstance();
    ScriptingMethod* method = behaviour.GetMethod(kAudioFilterRead);
    if (instance == nullptr || method == nullptr)
        return false;
    ScriptingArray* array = ArrayOf(m_FilterArrays, count);
    if (array == nullptr)
        return false;
    float* elements = mono_array_addr(reinterpret_cast<MonoArray*>(array), float, 0);
    std::memcpy(elements, data, size_t(count) * sizeof(float));
    ScriptingInvocation call(method);
    call.object = instance;
    call.logContext = &behaviour;
    call.arguments.AddArray(array);
    call.arguments.AddInt(channels);
    call.Call();
    // An exception leaves the caller's samples as they came in, since the copy back has not
    // happened yet.
    if (call.exception != nullptr)
        return false;
    std::memcpy(data, elements, size_t(count) * sizeof(float));
    return true;
}

bool MonoAudioScripting::InvokePCMReader(AudioClip& clip, float* data, int count)
{
    if (clip.m_PCMReaderMethod == nullptr)
        return false;
    ScopedKitThread thread(clip.m_ScriptDomain);
    ScriptingObject* instance = thread.Ready() ? ObjectToScriptingObject(&clip) : nullptr;
    if (instance == nullptr)
        return false;
    // The kit asks in pieces no larger than the reader array.
    for (int at = 0; at < count; at += kReaderArrayCapacity)
    {
        // For a count of 10000 the pieces are 4096, 4096 and 1808, so two arrays are kept, one of
        // 4096 and one of 1808 floats.
        int n = count - at < kReaderArrayCapacity ? count - at : kReaderArrayCapacity;
        ScriptingArray* array = ArrayOf(m_ReaderArrays, n);
        if (array == nullptr)
            return false;
        float* elements = mono_array_addr(reinterpret_cast<MonoArray*>(array), float, 0);
        // The array may still hold the samples of an earlier call; zeroing gives silence wherever
        // the script writes nothing.
        std::memset(elements, 0, size_t(n) * sizeof(float));
        ScriptingInvocation call(static_cast<ScriptingMethod*>(clip.m_PCMReaderMethod));
        call.object = instance;
        call.logContext = &clip;
        call.arguments.AddArray(array);
        call.Call();
        if (call.exception != nullptr)
            return false;
        std::memcpy(data + at, elements, size_t(n) * sizeof(float));
    }
    return true;
}

bool MonoAudioScripting::InvokePCMSetPosition(AudioClip& clip, int position)
{
    if (clip.m_PCMSetPositionMethod == nullptr)
        return false;
    ScopedKitThread thread(clip.m_ScriptDomain);
    ScriptingObject* instance = thread.Ready() ? ObjectToScriptingObject(&clip) : nullptr;
    if (instance == nullptr)
        return false;
    ScriptingInvocation call(static_cast<ScriptingMethod*>(clip.m_PCMSetPositionMethod));
    call.object = instance;
    call.logContext = &clip;
    call.arguments.AddInt(position);
    call.Call();
    return call.exception == nullptr;
}

void MonoAudioScripting::BindScriptClip(AudioClip& clip)
{
    // Taken from the thread that binds the clip, so that a kit thread can later attach to the same
    // domain.
    clip.m_ScriptDomain = mono_domain_get();
    ScriptingInvocation reader("VireoEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
    ScriptingInvocation position("VireoEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
    clip.m_PCMReaderMethod = reader.method;
    clip.m_PCMSetPositionMethod = position.method;
}
