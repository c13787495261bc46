#pragma once

class AsyncOperation;
class Behaviour;

// What the user has authorized scripts to use (bits of the managed UserAuthorization mask)
// and the one request waiting for an answer. Everything this player offers is authorized from
// the start, so a request completes at once unless it asks for more. Main thread only.
class UserAuthorizationManager
{
public:
    enum { kInitialAuthorizedMask = 3 };

    UserAuthorizationManager();

    // The caller receives one reference. A second request while one is pending is reported and
    // answered with an operation that is already done.
    AsyncOperation* RequestUserAuthorization(int mask);
    // True adds the pending kinds to the authorized ones; either way the request completes.
    void ReplyToUserAuthorizationRequest(bool reply, bool remember);

    bool HasUserAuthorization(int mask) const { return (mask & ~m_AuthorizedMask) == 0; }
    int GetAuthorizedMask() const { return m_AuthorizedMask; }
    int GetPendingMask() const { return m_PendingMask; }

    // Back to the start-up state; a pending request is completed first.
    void Reset();

    // While a request is pending: the script of the hidden "UserAuthorizationDialog" object,
    // made on the first call; otherwise the object goes and the answer is null.
    Behaviour* GetDialog();

private:
    int m_AuthorizedMask;
    int m_PendingMask;
    AsyncOperation* m_PendingOperation;
    int m_DialogObject;
};

UserAuthorizationManager& GetUserAuthorizationManager();
