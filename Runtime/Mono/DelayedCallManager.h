#pragma once

#include <cstddef>
#include <map>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"

class MemoryPool;

// Native callbacks on an object at a later game time and at chosen steps of the frame:
// coroutine continuations, the delayed first Start, Invoke, delayed destruction and download
// polling. A call runs only in an Update whose mask shares a bit with the call's mode, and
// only while its object is still loaded; a call whose object is gone is dropped with its
// clean-up. Main thread only.
class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager)
public:
    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    // Given a call's user data and the canceller's argument.
    typedef bool ShouldCancelCall(void* callUserData, void* cancelUserData);

    // Mode bits; the player loop passes one step's bit as the mask.
    enum
    {
        // After each fixed time step.
        kRunFixedFrameRate = 1,
        // After the update step and again after the late-update step.
        kRunDynamicFrameRate = 2,
        // At the start of the frame, before the fixed loop.
        kRunStartupFrame = 4,
        // Held back until the frame counter exceeds the one at registration.
        kWaitForNextFrame = 8,
        // After the cameras and the GUI have rendered.
        kEndOfFrame = 32
    };

    // Game time and frame count as the calls see them; the time manager's by default.
    struct TimeSource
    {
        double (*currentTime)();
        int (*frameCount)();
    };
    // Null restores the time manager. Tests install their own clock here.
    static void SetTimeSource(const TimeSource* source);

    explicit DelayedCallManager(MemLabelId label);
    ~DelayedCallManager() override;

    // Due at the current time + delay; a delay of exactly 0 is due at once. A non-zero repeat
    // interval makes the call repeat. The clean-up runs with the user data when the call ends
    // for good (and both are set).
    void CallDelayed(DelayedCall* func, Object* object, float delay, void* userData, float repeatInterval,
                     CleanupUserData* cleanup, int mode);
    // Every call of that object and callback, or only those the predicate accepts.
    void CancelCallDelayed(Object* object, DelayedCall* func, ShouldCancelCall* shouldCancel, void* cancelUserData);
    void CancelCallDelayed(int instanceID, DelayedCall* func, ShouldCancelCall* shouldCancel, void* cancelUserData);
    // Every call of that object whose callback is either one.
    void CancelCallDelayed2(Object* object, DelayedCall* funcA, DelayedCall* funcB);
    // Whether a call of that object and callback is pending (one the predicate accepts, when
    // given).
    bool HasDelayedCall(Object* object, DelayedCall* func, ShouldCancelCall* predicate, void* userData) const;

    // Runs the due calls whose mode matches the mask, earliest first. Callbacks may add and
    // cancel calls freely; a call added during a pass waits for the next pass. First lets go
    // of the coroutine records whose managed handles were finalised off the main thread.
    virtual void Update(int modeMask);

    size_t GetCallCount() const { return m_CallCount; }

private:
    struct Callback
    {
        float time;
        // -1, or the first frame count the call may run in.
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        int objectID;
        int mode;
        int timeStamp;
    };

    // Hands the container's nodes out of one pool of 32768-byte blocks.
    template<class T>
    struct NodeAllocator
    {
        typedef T value_type;
        explicit NodeAllocator(MemoryPool** pool) : m_Pool(pool) {}
        template<class U> NodeAllocator(const NodeAllocator<U>& other) : m_Pool(other.m_Pool) {}
        T* allocate(size_t count);
        void deallocate(T* p, size_t count);
        template<class U> bool operator==(const NodeAllocator<U>& other) const { return m_Pool == other.m_Pool; }
        template<class U> bool operator!=(const NodeAllocator<U>& other) const { return m_Pool != other.m_Pool; }
        MemoryPool** m_Pool;
    };

    typedef std::multimap<float, Callback, std::less<float>, NodeAllocator<std::pair<const float, Callback>>> Container;

    void Insert(const Callback& callback);
    // Advances the running pass's cursor first when it points at the node.
    void Erase(Container::iterator it);
    static void RunCleanups(const std::vector<Callback>& removed);

    MemoryPool* m_Pool;
    Container m_CallObjects;
    size_t m_CallCount;
    Container::iterator m_NextIterator;
    int m_TimeStamp;
};

DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Destroys the object (not immediately) after the delay, from the update steps.
void DestroyObjectDelayed(Object* object, float delay);
