#pragma once

#include <atomic>

class Object;

// A piece of background work shared by its creator, the preload manager's queue and the
// managed object that wraps it; each holder owns one reference. The completion callback runs
// once on the main thread when the work has finished.
class AsyncOperation
{
public:
    typedef void CompletionCallback(Object* object, void* userData);
    typedef void CleanupFunction(void* userData);

    // Starts with the creator's reference.
    AsyncOperation();

    virtual ~AsyncOperation();
    virtual bool IsDone() = 0;
    // 0 to 1.
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int /*priority*/) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool /*allow*/) {}

    void Retain();
    // Deletes the operation when the last reference goes.
    void Release();
    int GetRetainCount() const { return m_RefCount.load(); }

    // One callback at a time; the object is kept by instance ID, so a destroyed object is
    // noticed when the callback is due.
    void SetCompletionCallback(CompletionCallback* callback, Object* object, void* userData, CleanupFunction* cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Calls the callback unless its object was destroyed (without an object it is called
    // with null), then the clean-up in any case, and forgets both.
    void InvokeCompletionCallback();
    // For an operation dropped before it finished: only the clean-up runs.
    void CleanupCompletionCallback();

protected:
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

private:
    std::atomic<int> m_RefCount;
    CompletionCallback* m_CompletionCallback;
    CleanupFunction* m_CleanupFunction;
    void* m_UserData;
    int m_CallbackObjectID;
};
