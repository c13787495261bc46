#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Done once nothing is pending.
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
    public:
        explicit UserAuthorizationManagerOperation(const UserAuthorizationManager& manager) : m_Manager(manager) {}
        bool IsDone() override { return m_Manager.GetPendingMask() == 0; }
        float GetProgress() override { return 0.0f; }

    private:
        const UserAuthorizationManager& m_Manager;
    };

    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };
}

UserAuthorizationManager::UserAuthorizationManager()
    : m_AuthorizedMask(kInitialAuthorizedMask)
    , m_PendingMask(0)
    , m_PendingOperation(nullptr)
{
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mask)
{
    if (m_PendingOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    if (!HasUserAuthorization(mask))
    {
        m_PendingMask = mask;
        m_PendingOperation = new UserAuthorizationManagerOperation(*this);
        m_PendingOperation->Retain();
        return m_PendingOperation;
    }
    return new UserAuthorizationManagerErrorOperation();
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool)
{
    if (reply)
        m_AuthorizedMask |= m_PendingMask;
    m_PendingMask = 0;
    if (m_PendingOperation != nullptr)
    {
        AsyncOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void UserAuthorizationManager::Reset()
{
    ReplyToUserAuthorizationRequest(false, false);
    m_AuthorizedMask = kInitialAuthorizedMask;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
