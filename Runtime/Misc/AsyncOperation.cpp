#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"

AsyncOperation::AsyncOperation()
    : m_RefCount(1), m_CompletionCallback(nullptr), m_CleanupFunction(nullptr), m_UserData(nullptr), m_CallbackObjectID(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback* callback, Object* object, void* userData, CleanupFunction* cleanup)
{
    m_CompletionCallback = callback;
    m_CallbackObjectID = object != nullptr ? object->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupFunction = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    CompletionCallback* callback = m_CompletionCallback;
    CleanupFunction* cleanup = m_CleanupFunction;
    void* userData = m_UserData;
    const int objectID = m_CallbackObjectID;
    // Cleared first: the callback may register the next one.
    m_CompletionCallback = nullptr;
    m_CleanupFunction = nullptr;
    m_UserData = nullptr;
    m_CallbackObjectID = 0;

    // Only a loaded object counts: a destroyed script component must not be brought back
    // from its file just to be called.
    Object* object = objectID != 0 ? Object::FindLoadedObject(objectID) : nullptr;
    if (objectID == 0 || object != nullptr)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    CleanupFunction* cleanup = m_CleanupFunction;
    void* userData = m_UserData;
    m_CompletionCallback = nullptr;
    m_CleanupFunction = nullptr;
    m_UserData = nullptr;
    m_CallbackObjectID = 0;
    if (cleanup != nullptr)
        cleanup(userData);
}
