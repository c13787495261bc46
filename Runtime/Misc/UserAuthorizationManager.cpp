/*
 * Keeps the set of granted features as a bit mask and lets at most one request wait for an answer.
 * A request for bits not yet granted hands out an operation that polls the pending mask; the reply
 * clears that mask, which is what makes the operation done, and then runs its callback. The dialog
 * object follows the same mask: GetDialog makes it while bits are pending and destroys it on a
 * later call once they are not.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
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
    , m_DialogObject(0)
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
        // The whole mask is stored, granted bits included: with 3 granted, a request for 6 leaves
        // 6 pending, and a yes makes the granted mask 7.
        m_PendingMask = mask;
        m_PendingOperation = new UserAuthorizationManagerOperation(*this);
        // This reference is the manager's own, dropped in the reply; the caller's is separate, so
        // either side may let go first.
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
        // The member is cleared before the callback runs, so a callback that makes a new request
        // is not turned away and its operation is not lost.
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

Behaviour* UserAuthorizationManager::GetDialog()
{
    // Looking the object up by its ID means a dialog destroyed elsewhere comes back as null and is
    // made anew.
    Object* found = m_DialogObject != 0 ? Object::FindLoadedObject(m_DialogObject) : nullptr;
    GameObject* dialog = found != nullptr && found->IsDerivedFrom(ClassID_GameObject) ? static_cast<GameObject*>(found) : nullptr;
    if (m_PendingMask == 0)
    {
        if (dialog != nullptr)
            DestroyObjectHighLevel(dialog, true);
        m_DialogObject = 0;
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        if (dialog == nullptr)
            return nullptr;
        m_DialogObject = dialog->GetInstanceID();
        dialog->SetHideFlags(1);
    }
    return static_cast<Behaviour*>(dialog->FindComponentByExactClassID(ClassID_MonoBehaviour));
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
