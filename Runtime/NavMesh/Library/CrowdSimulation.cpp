/*
 * Steers a crowd of members over a navigation mesh, one time step per Update call. Setters and
 * move requests mostly record state in per-slot arrays that share one index; Update then turns it
 * into motion. Each step works on a fresh list of the active members, and the grid, the contacts
 * and the collision passes all name members by their position in that list, with obstacles
 * numbered after them. Data flows from paths to corners, to a desired velocity, to a planned
 * velocity, to a position that is finally pulled back onto the path corridor. Init has to succeed
 * before members can be relied on to move, and Grow may relocate the arrays at any add.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/NavMesh/Library/CrowdSimulation.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"

namespace
{
    const int kMaxCorners = CrowdMember::kMaxCorners;
    // Contacts expected later than this are dropped. It matches the factor 2 in SweepBox, so the
    // grid query covers the same stretch of time that FindContacts judges.
    const float kContactHorizon = 2.0f;

    // Returns raw storage and runs no constructors, so callers must fill the elements themselves.
    // A count of 0 still asks for one element, which leaves a null result to mean failure.
    template<class T>
    T* AllocArray(int n)
    {
        return static_cast<T*>(NavAlloc(sizeof(T) * (size_t)(n > 0 ? n : 1)));
    }

    // Scales x and z to unit length and leaves y alone. A zero vector stays zero, so callers need
    // no check of their own.
    void Normalize2D(float* v)
    {
        const float d = std::sqrt(v[0] * v[0] + v[2] * v[2]);
        if (d > 0)
        {
            v[0] /= d;
            v[2] /= d;
        }
    }

    // Keeps at most kMaxContacts contacts sorted by key; returns the new count.
    int InsertContact(CrowdContact* contacts, int count, int id, float key)
    {
        // Arrays of contacts have exactly this many entries, and both the append and the shift
        // below are bounded by it.
        const int maxContacts = CrowdMember::kMaxContacts;
        // Every comparison with NaN is false, so the search below would run to i = count, which is
        // one past the end when the array is full.
        if (std::isnan(key))
            return count;
        int i;
        if (count == 0)
            i = 0;
        else if (key >= contacts[count - 1].key)
        {
            // The new key is no better than the worst one kept, so a full list stays as it is.
            if (count >= maxContacts)
                return count;
            i = count;
        }
        else
        {
            for (i = 0; i < count; ++i)
                if (key <= contacts[i].key)
                    break;
            // Entries from i on move up by one, and in a full list the last one falls off. With
            // room to spare, keys 0.2, 0.5, 0.9 and a new key 0.4 give i = 1, two entries move,
            // and the result is 0.2, 0.4, 0.5, 0.9.
            const int tgt = i + 1;
            const int n = std::min(count - i, maxContacts - tgt);
            if (n > 0)
                std::memmove(&contacts[tgt], &contacts[i], sizeof(CrowdContact) * (size_t)n);
        }
        contacts[i].index = id;
        contacts[i].key = key;
        return std::min(count + 1, maxContacts);
    }

    // Straight-line distance in the x-z plane, capped at range. With several corners it can only
    // be measured if the last one is the end of the path; otherwise the goal lies beyond the known
    // corners and range itself is returned, which callers read as "not near yet".
    float GetDistanceToGoal(const CrowdMember* m, float range)
    {
        float d;
        if (m->cornerCount <= 1)
            d = std::sqrt(NavVdist2DSqr(m->position, m->corridor.GetTarget()));
        else if ((m->cornerFlags[m->cornerCount - 1] & kNavStraightPathEnd) != 0)
            d = std::sqrt(NavVdist2DSqr(m->position, &m->cornerVerts[(m->cornerCount - 1) * 3]));
        else
            d = range;
        return std::min(d, range);
    }

    // Picks how much this member gives way to another. The larger importance number wins: with
    // equal 0.5, lower 0 and higher 1, two members at 50 each take half, while 50 against 80 makes
    // the first take all of it and the second none.
    float ImportanceFactor(int mine, int other, float equal, float lower, float higher)
    {
        if (other == mine)
            return equal;
        return other < mine ? lower : higher;
    }

    // The box a member or obstacle may sweep in a step, grown by its radius.
    void SweepBox(const float* p, const float* v, float r, float& minX, float& minZ, float& maxX, float& maxZ)
    {
        // Covers the path from p to p + 2v. For p = 1, v = -3 and r = 0.5 along x, the ends are 1
        // and -5, so the box runs from -5.5 to 1.5.
        minX = std::min(p[0], p[0] + 2 * v[0]) - r;
        maxX = std::max(p[0], p[0] + 2 * v[0]) + r;
        minZ = std::min(p[2], p[2] + 2 * v[2]) - r;
        maxZ = std::max(p[2], p[2] + 2 * v[2]) + r;
    }

    // Times the enclosing block and stops the timer on any way out of it, including a continue in
    // a loop.
    struct TimerScope
    {
        // Whether timing is on is decided once, here. The destructor relies on ctx alone, so each
        // started timer is stopped even if the setting changes in between.
        TimerScope(dtContext* c, int l) : ctx(c && c->TimersEnabled() ? c : nullptr), label(l)
        {
            if (ctx)
                ctx->StartTimer(label);
        }
        ~TimerScope()
        {
            if (ctx)
                ctx->StopTimer(label);
        }
        dtContext* ctx;
        int label;
    };
}

CrowdSimulation::CrowdSimulation()
{
    // Sets the pointers to null and the counts to zero, which lets the Purge at the start of Init
    // run on an object that never held anything.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    // Has to follow the memset, which would otherwise wipe whatever state Clear sets up.
    m_RequestQueue.Clear();
}

// Purge leaves the request queue alone, so it is torn down separately here.
CrowdSimulation::~CrowdSimulation()
{
    Purge();
    m_RequestQueue.Purge();
}

// Returns the object to its empty state. It runs at the start of Init and again in the destructor,
// so each pointer is nulled and each capacity zeroed after its memory is freed.
void CrowdSimulation::Purge()
{
    // Corridors own storage of their own and must be released while the member array still exists.
    // The array itself is raw memory, so freeing it runs no destructors.
    if (m_Members != nullptr)
        for (int i = 0; i < m_Capacity; ++i)
            m_Members[i].corridor.Release();
    NavFree(m_Members);
    NavFree(m_ActiveList);
    NavFree(m_Traversals);
    NavFree(m_Filters);
    NavFree(m_MoveOrders);
    m_Members = nullptr;
    m_ActiveList = nullptr;
    m_Traversals = nullptr;
    m_Filters = nullptr;
    m_MoveOrders = nullptr;
    m_MoveOrderCount = 0;
    m_Capacity = 0;
    DestroyVelocitySampler(m_Sampler);
    m_Sampler = nullptr;
    DestroyCrowdGrid(m_Grid);
    m_Grid = nullptr;
    NavFree(m_PathBuffer);
    m_PathBuffer = nullptr;
    NavFree(m_ObstacleActive);
    NavFree(m_Obstacles);
    m_ObstacleActive = nullptr;
    m_Obstacles = nullptr;
    m_ObstacleCapacity = 0;
    m_ObstacleCount = 0;
    DestroyNavMeshQueryEngine(m_Query);
    m_Query = nullptr;
}

// Rebuilds everything from scratch, dropping earlier members. A false return can leave some parts
// built; the next Init or the destructor frees them. An initial capacity of 0 or less, or above
// 16000, also returns false, because Grow refuses it.
bool CrowdSimulation::Init(int initialCapacity, float maxAgentRadius, const NavTileSet* tileSet, int maxQueueIterations)
{
    Purge();
    m_MaxQueueIterations = maxQueueIterations;
    // The search box AddMember uses to find the mesh near a position. A largest radius of 0.5
    // gives 1, 0.75 and 1 along x, y and z.
    NavVset(m_Extents, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    m_Sampler = CreateVelocitySampler();
    if (m_Sampler == nullptr || !m_Sampler->Init(8, 8))
        return false;
    for (VelocitySamplerParams& preset : m_Presets)
        preset = VelocitySamplerParams::Default();
    m_PathBuffer = AllocArray<NavPolyRef>(kPathBufferSize);
    if (m_PathBuffer == nullptr)
        return false;
    if (!m_RequestQueue.Init(kPathBufferSize, 4096, tileSet))
        return false;
    // Set before Grow, which sizes the grid from members and obstacles together: with 10 members
    // and these 4 obstacles it asks for 4 * 14 = 56 items.
    m_ObstacleCapacity = 4;
    m_ObstacleActive = AllocArray<uint8_t>(4);
    m_Obstacles = AllocArray<CrowdObstacle>(4);
    // Missing obstacle storage does not stop the crowd; it goes on with a capacity of 0. Whichever
    // of the two arrays was allocated is freed by Purge.
    if (m_ObstacleActive == nullptr || m_Obstacles == nullptr)
        m_ObstacleCapacity = 0;
    else
    {
        std::memset(m_ObstacleActive, 0, 4);
        std::memset(m_Obstacles, 0, sizeof(CrowdObstacle) * 4);
    }
    m_Query = CreateNavMeshQueryEngine(tileSet, 512);
    if (m_Query == nullptr)
        return false;
    m_MoveOrderCount = 0;
    return Grow(initialCapacity);
}

// Enlarges the per-slot arrays together, keeping slot numbers unchanged. Nothing is swapped until
// all five allocations have worked, so a failure leaves the crowd as it was. Member pointers
// handed out earlier refer to the freed array afterwards and must be fetched again by index.
bool CrowdSimulation::Grow(int newCapacity)
{
    // Grid ids and item counts are 16 bits wide.
    if (newCapacity <= m_Capacity || newCapacity > 16000)
        return false;
    CrowdMember* members = AllocArray<CrowdMember>(newCapacity);
    MoveOrder* orders = AllocArray<MoveOrder>(newCapacity);
    NavMeshQueryFilter* filters = AllocArray<NavMeshQueryFilter>(newCapacity);
    LinkTraversal* traversals = AllocArray<LinkTraversal>(newCapacity);
    CrowdMember** active = AllocArray<CrowdMember*>(newCapacity);
    if (members == nullptr || orders == nullptr || filters == nullptr || traversals == nullptr || active == nullptr)
    {
        NavFree(members);
        NavFree(orders);
        NavFree(filters);
        NavFree(traversals);
        NavFree(active);
        return false;
    }
    // Room for every member and obstacle to cover 2 × 2 cells.
    CrowdGrid* grid = CreateCrowdGrid();
    // The grid is replaced only if the new one could be built. Otherwise the old one stays,
    // possibly null, which is why Update and FindContacts test it before use.
    if (grid != nullptr && grid->Init(4 * (newCapacity + m_ObstacleCapacity)))
    {
        DestroyCrowdGrid(m_Grid);
        m_Grid = grid;
    }
    else
        DestroyCrowdGrid(grid);

    // On the first call the old arrays are null and there is nothing to copy.
    if (m_Capacity > 0)
    {
        // Members move as plain bytes, so ownership of each corridor's storage passes to the copy.
        // The old array is then freed without releasing its corridors, since that would take the
        // storage away from the new ones.
        std::memcpy(static_cast<void*>(members), m_Members, sizeof(CrowdMember) * (size_t)m_Capacity);
        std::memcpy(static_cast<void*>(orders), m_MoveOrders, sizeof(MoveOrder) * (size_t)m_Capacity);
        std::memcpy(filters, m_Filters, sizeof(NavMeshQueryFilter) * (size_t)m_Capacity);
        std::memcpy(traversals, m_Traversals, sizeof(LinkTraversal) * (size_t)m_Capacity);
        // These pointers still refer to the old member array. Update refills the list before it
        // reads it.
        std::memcpy(active, m_ActiveList, sizeof(CrowdMember*) * (size_t)m_Capacity);
    }
    NavFree(m_Members);
    NavFree(m_MoveOrders);
    NavFree(m_Filters);
    NavFree(m_Traversals);
    NavFree(m_ActiveList);
    m_Members = members;
    m_MoveOrders = orders;
    m_Filters = filters;
    m_Traversals = traversals;
    m_ActiveList = active;
    // Only the added slots are set up; the copied ones keep their state. The memset comes before
    // Clear and Reset so that it cannot undo what they store.
    for (int i = m_Capacity; i < newCapacity; ++i)
    {
        NavMeshQueryFilter::Init(m_Filters[i]);
        std::memset(static_cast<void*>(&m_Members[i]), 0, sizeof(CrowdMember));
        m_Members[i].corridor.Clear();
        m_Members[i].walls.Reset();
        m_Members[i].active = 0;
        std::memset(&m_Traversals[i], 0, sizeof(LinkTraversal));
        std::memset(static_cast<void*>(&m_MoveOrders[i]), 0, sizeof(MoveOrder));
    }
    m_Capacity = newCapacity;
    return true;
}

// Places a member on the mesh near position and returns its slot, or -1 on failure. The member
// starts at the nearest point found on the mesh, not at the position given, and stays idle until
// it gets a path or a move request.
int CrowdSimulation::AddMember(const float* position, const CrowdMemberParams& params)
{
    if (m_Query == nullptr || m_Query->GetTileSet() == nullptr)
        return -1;
    int idx = -1;
    for (int i = 0; i < m_Capacity; ++i)
    {
        if ((m_Members[i].active & 1) == 0)
        {
            idx = i;
            break;
        }
    }
    // The slot's own filter may still hold the mask of an earlier member, or no slot may exist
    // yet, so the search uses a filter made from the new parameters.
    NavMeshQueryFilter filter;
    NavMeshQueryFilter::Init(filter, params.walkableMask);
    NavPolyRef ref = 0;
    float nearest[3];
    m_Query->FindNearestPoly(position, m_Extents, &filter, &ref, nearest);
    // Tested before growing, so a position with no mesh nearby does not enlarge the arrays.
    if (ref == 0)
        return -1;
    if (idx == -1)
    {
        const int old = m_Capacity;
        // Doubles the capacity, or starts at 4. A full crowd of 10000 would ask for 20000, which
        // is above the limit in Grow, so the add fails.
        if (!Grow(old > 0 ? 2 * old : 4))
            return -1;
        // The first added slot comes right after the old ones.
        idx = old;
    }
    CrowdMember& m = m_Members[idx];
    // On failure the slot is still marked inactive, so a later add can take it.
    if (!m.corridor.Init(m_Query->GetTileSet(), kPathBufferSize))
        return -1;
    m.corridor.Reset(ref, nearest);
    m.walls.Reset();
    SetMemberParams(idx, params);
    m.contactCount = 0;
    m.cornerCount = 0;
    NavVset(m.displacement, 0, 0, 0);
    NavVset(m.desiredVelocity, 0, 0, 0);
    NavVset(m.velocity, 0, 0, 0);
    NavVset(m.plannedVelocity, 0, 0, 0);
    NavVset(m.frameVelocity, 0, 0, 0);
    NavVcopy(m.position, nearest);
    m.topologyTimer = 0;
    m.desiredSpeed = 0;
    m.state = kCrowdStateIdle;
    m.active = 1;
    m.stopped = 0;
    m.braking = 0;
    m.movePending = 0;
    return idx;
}

// Frees the slot for reuse. A move order for it may remain, but the next UpdateMoveOrders drops
// it, because the slot is inactive or, if reused already, has movePending cleared by AddMember.
void CrowdSimulation::RemoveMember(int index)
{
    if (!ValidIndex(index))
        return;
    // A link held by this member would otherwise stay marked as occupied and keep others waiting
    // at it.
    FinishLinkTraversal(index);
    m_Members[index].active = 0;
    m_Members[index].corridor.Release();
}

void CrowdSimulation::SetMemberParams(int index, const CrowdMemberParams& params)
{
    if (!ValidIndex(index))
        return;
    CrowdMember& m = m_Members[index];
    m.params = params;
    // Contacts are only refreshed with the avoidance bit: stale ones would name members of an
    // older active list.
    if ((params.updateFlags & kCrowdObstacleAvoidance) == 0)
        m.contactCount = 0;
    // A changed mask can forbid polygons on the present path or open better ones, so the filter is
    // updated first and the path is then marked stale.
    if (params.walkableMask != m_Filters[index].includeMask)
    {
        m_Filters[index].includeMask = params.walkableMask;
        MarkPathStale(index);
    }
}

// Overwrites the first count area costs, at most 32, and leaves the others as they were. The
// present path is not marked stale, so new costs count from the next search or shortcut that uses
// the filter.
void CrowdSimulation::SetAreaCosts(int index, const float* costs, int count)
{
    if (!ValidIndex(index) || count <= 0)
        return;
    const int n = std::min(count, 32);
    for (int i = 0; i < n; ++i)
        m_Filters[index].areaCost[i] = costs[i];
}

// Changes the position alone. The corridor catches up near the end of the next Update, which also
// moves the member back to the point the corridor reaches.
void CrowdSimulation::SetMemberPosition(int index, const float* position)
{
    if (ValidIndex(index))
        NavVcopy(m_Members[index].position, position);
}

void CrowdSimulation::MarkPathStale(int index)
{
    if (!ValidIndex(index))
        return;
    CrowdMember& m = m_Members[index];
    // A complete path of one polygon without corners has nothing worth searching again.
    if (m.cornerCount > 0 || m.corridor.GetPathCount() > 1 || m.corridor.IsPartial())
        m.corridor.MarkStale(true);
    // A search still in progress was started under the old conditions, and its stamp would later
    // be handed to the corridor, so that is forgotten too.
    if (m.movePending & 1)
        if (MoveOrder* order = FindMoveOrder(index))
            m_RequestQueue.ForgetStamp(order->requestHandle);
}

// Ends the use of a link and gives it back to others. A linkPoly of 0 means the member is on no
// link, so callers may call this without checking. The member's position is not touched.
void CrowdSimulation::FinishLinkTraversal(int index)
{
    if (!ValidIndex(index))
        return;
    LinkTraversal& t = m_Traversals[index];
    if (t.linkPoly != 0)
    {
        if (m_Query != nullptr && m_Query->GetTileSet() != nullptr)
            const_cast<NavTileSet*>(m_Query->GetTileSet())->SetOffMeshConnectionOccupied(t.linkPoly, false);
        t.linkPoly = 0;
        m_Members[index].state = kCrowdStateWalking;
    }
}

// Finds the one order a member can have. The pointer holds only until orders are removed in
// UpdateMoveOrders or the arrays move in Grow.
MoveOrder* CrowdSimulation::FindMoveOrder(int index)
{
    for (int i = 0; i < m_MoveOrderCount; ++i)
        if (m_MoveOrders[i].memberIndex == index)
            return &m_MoveOrders[i];
    return nullptr;
}

// Returns the member's order or a zeroed new one. The caller must set memberIndex on a new order
// at once, since later lookups go by that field.
MoveOrder* CrowdSimulation::FindOrAddMoveOrder(int index, bool& added)
{
    added = false;
    if (MoveOrder* order = FindMoveOrder(index))
        return order;
    // One order per member index means that m_Capacity entries are enough.
    if (m_MoveOrderCount >= m_Capacity)
        return nullptr;
    MoveOrder* order = &m_MoveOrders[m_MoveOrderCount++];
    std::memset(static_cast<void*>(order), 0, sizeof(MoveOrder));
    added = true;
    return order;
}

// Records the wish to go somewhere; the path search itself is submitted in the next Update. A
// second request for the same member reuses its order and starts it over with the new target.
bool CrowdSimulation::RequestMove(int index, NavPolyRef targetPoly, const float* targetPoint)
{
    if (!ValidIndex(index) || targetPoly == 0)
        return false;
    bool added = false;
    MoveOrder* order = FindOrAddMoveOrder(index, added);
    if (order == nullptr)
        return false;
    order->memberIndex = index;
    order->targetPoly = targetPoly;
    NavVcopy(order->targetPoint, targetPoint);
    order->requestHandle = 0;
    order->state = MoveOrder::kPathNeeded;
    // Begins the trail of polygons the target crosses if it is shifted while the search is
    // running. A single entry means that it has not left its polygon.
    order->tempPath[0] = targetPoly;
    order->tempPathCount = 1;
    CrowdMember& m = m_Members[index];
    // A member on a link keeps that state until the link is finished, so its link is not left
    // occupied.
    if (m.state != kCrowdStateOffMeshLink)
        m.state = kCrowdStateWalking;
    // UpdateMoveOrders discards orders whose member does not have this set.
    m.movePending = 1;
    return true;
}

// Moves the goal a little without a new search. If an order is already pending, the shift is
// stored in it and applied to its target; otherwise a shift-only order is made, which adjusts the
// corridor the member already has. Repeated calls before an Update keep the last shift.
bool CrowdSimulation::ShiftMoveTarget(int index, NavPolyRef shiftPoly, const float* shiftPoint)
{
    if (!ValidIndex(index) || shiftPoly == 0)
        return false;
    bool added = false;
    MoveOrder* order = FindOrAddMoveOrder(index, added);
    if (order == nullptr)
        return false;
    if (added)
    {
        order->state = MoveOrder::kShiftOnly;
        order->memberIndex = index;
    }
    order->shiftPoly = shiftPoly;
    NavVcopy(order->shiftPoint, shiftPoint);
    CrowdMember& m = m_Members[index];
    if (m.state != kCrowdStateOffMeshLink)
        m.state = kCrowdStateWalking;
    m.movePending = 1;
    return true;
}

// A reference that no longer resolves to a polygon counts as blocked, so paths over removed parts
// of the mesh fail here as well.
bool CrowdSimulation::PassesMemberFilter(const CrowdMember* member, NavPolyRef ref) const
{
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(m_Query->GetTileSet()->GetTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return GetMemberFilter(member)->PassFilter(*poly);
}

// Gives a member a ready-made path, which has to pass its filter and connect to the polygon it
// stands on. If it does not, the member is left idle with an invalid one-polygon path. A pending
// move order is not cancelled and can still replace this path.
void CrowdSimulation::SetMemberPath(int index, const float* pathStart, const float* target, const NavPolyRef* polys, int count, bool partial)
{
    if (!ValidIndex(index) || m_Query == nullptr)
        return;
    FinishLinkTraversal(index);
    CrowdMember& m = m_Members[index];
    m.cornerCount = 0;
    const NavPolyRef current = m.corridor.GetFirstPoly();
    // The fallback for each rejected path: stay in place on the current polygon.
    auto resetCase = [&]() {
        m.corridor.Reset(current, m.position);
        m.corridor.SetValid(false);
        m.state = kCrowdStateIdle;
    };
    if (count <= 0 || polys == nullptr)
    {
        resetCase();
        return;
    }
    // Polygons beyond the corridor's capacity are cut from the far end.
    count = std::min(count, m.corridor.GetCapacity());
    // k becomes the place of the current polygon in the path, 0 if the member has no polygon, or
    // count if the path does not contain it. For current C and path A, B, C, D, k is 2 and the
    // corridor gets C, D.
    int k = count;
    if (current == 0)
        k = 0;
    else
        for (int i = 0; i < count; ++i)
            if (polys[i] == current)
            {
                k = i;
                break;
            }
    // Checks the part that will be used. Polygons before k are already behind the member and may
    // be blocked.
    for (int i = k; i < count; ++i)
    {
        if (!PassesMemberFilter(&m, polys[i]))
        {
            resetCase();
            return;
        }
    }
    if (k < count)
        m.corridor.Assign(target, polys + k, count - k, partial);
    else
    {
        // Here k equals count, so the loop above checked nothing and the whole path still needs
        // its check.
        for (int i = 0; i < count; ++i)
            if (!PassesMemberFilter(&m, polys[i]))
            {
                resetCase();
                return;
            }
        // The path does not contain the member's polygon, so the corridor is laid from pathStart
        // and then walked to the member. It is accepted if that walk ends on the polygon the
        // member was on, which shows that the two are connected.
        m.corridor.Assign(target, polys, count, partial);
        m.corridor.SetPosition(pathStart);
        m.corridor.AdvanceTo(m.position, m_Query, &m_Filters[index]);
        if (m.corridor.GetFirstPoly() != current)
        {
            resetCase();
            return;
        }
    }
    m.cornerCount = m.corridor.CollectCorners(m.cornerVerts, m.cornerFlags, m.cornerPolys, kMaxCorners, m_Query);
    m.state = kCrowdStateWalking;
}

// Forgets the path and any goal. Clearing movePending makes UpdateMoveOrders throw away a pending
// order instead of applying its result later.
void CrowdSimulation::ResetMemberPath(int index)
{
    if (!ValidIndex(index))
        return;
    FinishLinkTraversal(index);
    CrowdMember& m = m_Members[index];
    m.cornerCount = 0;
    m.movePending = 0;
    m.corridor.Reset(m.corridor.GetFirstPoly(), m.position);
    m.state = kCrowdStateIdle;
    // Update skips idle members when it computes desired velocities but still plans from this
    // field, so an old value would keep the member walking.
    NavVset(m.desiredVelocity, 0, 0, 0);
}

// Holds the member while keeping its path. Update gives it a desired speed of 0 and pauses a link
// traversal until ResumeMember is called.
void CrowdSimulation::StopMember(int index)
{
    if (ValidIndex(index))
        m_Members[index].stopped = 1;
}

void CrowdSimulation::ResumeMember(int index)
{
    if (ValidIndex(index))
        m_Members[index].stopped = 0;
}

// The pointer reaches into the member array and is no longer good once AddMember has made the
// array grow. Keep the index instead.
CrowdMember* CrowdSimulation::GetMember(int index)
{
    return ValidIndex(index) ? &m_Members[index] : nullptr;
}

const CrowdMember* CrowdSimulation::GetMember(int index) const
{
    return ValidIndex(index) ? &m_Members[index] : nullptr;
}

// Filters lie in an array parallel to the members, so member must point into the crowd's own array
// and not at a copy.
const NavMeshQueryFilter* CrowdSimulation::GetMemberFilter(const CrowdMember* member) const
{
    return &m_Filters[SlotOf(member)];
}

// Lists active members in slot order. A position in this list is generally not a slot number: with
// slots 0 and 2 in use, slot 2 is at position 1. Grid ids and contact indexes are positions in the
// list.
int CrowdSimulation::GetActiveMembers(CrowdMember** out, int max)
{
    int n = 0;
    for (int i = 0; i < m_Capacity && n < max; ++i)
        if (m_Members[i].active & 1)
            out[n++] = &m_Members[i];
    return n;
}

void CrowdSimulation::SetAvoidancePreset(int slot, const VelocitySamplerParams& params)
{
    if (slot >= 0 && slot < kMaxPresets)
        m_Presets[slot] = params;
}

const VelocitySamplerParams* CrowdSimulation::GetAvoidancePreset(int slot) const
{
    return slot >= 0 && slot < kMaxPresets ? &m_Presets[slot] : nullptr;
}

// Length of the path along its corners, measured in three dimensions. Infinity stands for "not
// known": no such member, a member on a link, or an end too far along to be among the collected
// corners.
float CrowdSimulation::GetRemainingDistance(int index) const
{
    const float inf = std::numeric_limits<float>::infinity();
    const CrowdMember* m = GetMember(index);
    if (m == nullptr || m_Query == nullptr)
        return inf;
    if (m->state == kCrowdStateOffMeshLink)
        return inf;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    NavPolyRef refs[kMaxCorners];
    const int n = m->corridor.CollectCorners(verts, flags, refs, kMaxCorners, m_Query);
    // Without corners, a one-polygon path can still be measured in a straight line, as nothing
    // lies between the member and the target.
    if (n == 0)
        return m->corridor.GetPathCount() == 1 ? NavVdist(m->position, m->corridor.GetTarget()) : inf;
    if ((flags[n - 1] & kNavStraightPathEnd) == 0)
        return inf;
    // From (0,0,0) over corners (3,0,0) and (3,0,4) this gives 3 + 4 = 7.
    float d = NavVdist(m->position, verts);
    for (int i = 1; i < n; ++i)
        d += NavVdist(&verts[(i - 1) * 3], &verts[i * 3]);
    return d;
}

// Runs the orders in two passes around one turn of the request queue. The first applies shifts and
// submits searches; the second collects results and removes finished orders. A search that the
// queue completes in this turn is therefore picked up in the same call.
void CrowdSimulation::UpdateMoveOrders()
{
    for (int i = 0; i < m_MoveOrderCount; ++i)
    {
        MoveOrder& order = m_MoveOrders[i];
        CrowdMember* m = GetMember(order.memberIndex);
        if (m == nullptr || (m->active & 1) == 0 || (m->movePending & 1) == 0)
        {
            // Just marked here; the second pass does the removal.
            order.state = MoveOrder::kFailed;
            continue;
        }
        const NavMeshQueryFilter* f = &m_Filters[order.memberIndex];
        if (order.shiftPoly != 0)
        {
            if (order.state == MoveOrder::kShiftOnly)
            {
                // No search is involved: the existing corridor is bent to the new end point.
                m->corridor.RetargetTo(order.shiftPoint, m_Query, f);
                order.state = MoveOrder::kDone;
            }
            else
            {
                static const int kMaxVisited = 16;
                NavPolyRef visited[kMaxVisited];
                int nvisited = 0;
                float reached[3];
                const int last = std::max(0, std::min(order.tempPathCount, (int)MoveOrder::kMaxTempPath) - 1);
                // Slides the target over the surface towards the shifted point and notes the
                // polygons crossed. The search may already be running towards the old target, so
                // this trail is later joined to the end of its result.
                const NavStatus status = m_Query->MoveAlongSurface(order.tempPath[last], order.targetPoint, order.shiftPoint, f, reached,
                    visited, &nvisited, kMaxVisited);
                order.tempPathCount = SpliceVisitedAtEnd(order.tempPath, order.tempPathCount, MoveOrder::kMaxTempPath, visited, nvisited);
                if (!NavStatusFailed(status))
                    NavVcopy(order.targetPoint, reached);
                // Marks the shift as used, so that the next call does not apply it again.
                order.shiftPoly = 0;
                NavVset(order.shiftPoint, 0, 0, 0);
            }
        }
        if (order.state == MoveOrder::kPathNeeded)
        {
            const uint32_t handle = m_RequestQueue.Submit(m->corridor.GetFirstPoly(), order.targetPoly, m->corridor.GetPosition(),
                order.targetPoint, *f);
            // A handle of 0 means the queue did not take the request. The order stays in its state
            // and is tried again in the next Update.
            if (handle != 0)
            {
                order.requestHandle = handle;
                const NavPolyRef first = m->corridor.GetFirstPoly();
                // Cuts the path to the polygon the search starts from, with the member's own
                // corridor position as target, so it does not go on towards the old goal while
                // waiting.
                m->corridor.Assign(m->corridor.GetPosition(), &first, 1, false);
                order.state = MoveOrder::kWaitingForQueue;
            }
        }
    }

    m_RequestQueue.Update(m_MaxQueueIterations);

    // The index advances only when an order is kept, because a removal moves the next order into
    // the same place.
    for (int i = 0; i < m_MoveOrderCount;)
    {
        MoveOrder& order = m_MoveOrders[i];
        CrowdMember* m = GetMember(order.memberIndex);
        if (order.state == MoveOrder::kWaitingForQueue && m != nullptr)
        {
            const NavStatus status = m_RequestQueue.Poll(order.requestHandle);
            if (NavStatusFailed(status))
            {
                order.requestHandle = 0;
                order.state = MoveOrder::kFailed;
                m->corridor.SetValid(false);
            }
            else if (NavStatusSucceed(status))
            {
                int n = 0;
                uint32_t stamp = 0;
                const bool taken = NavStatusSucceed(m_RequestQueue.Take(order.requestHandle, m_PathBuffer, kPathBufferSize, &n, &stamp));
                order.requestHandle = 0;
                m->corridor.SetStamp(stamp);
                bool usable = taken && n > 0;
                // The target has crossed into other polygons since the request, so the path is
                // extended along its trail.
                if (usable && order.tempPathCount > 1)
                    n = SpliceVisitedAtEnd(m_PathBuffer, n, kPathBufferSize, order.tempPath, order.tempPathCount);
                // The result starts where the search began, which must still be the last polygon
                // of the corridor. Otherwise the path does not connect to the member, and the
                // order fails.
                if (usable && m_PathBuffer[0] == m->corridor.GetLastPoly())
                {
                    const int c = m->corridor.GetPathCount();
                    // The member drifted while waiting, and the corridor recorded the way back to
                    // the start polygon. With corridor R, S and result S, T, U, the result moves
                    // up by one and R goes in front, giving R, S, T, U.
                    if (c > 1)
                    {
                        // Trims the far end so that the joined path fits: n plus the c - 1 added
                        // polygons comes to exactly kPathBufferSize.
                        if (n + c - 1 > kPathBufferSize)
                            n = kPathBufferSize + 1 - c;
                        if (n > 0)
                            std::memmove(m_PathBuffer + c - 1, m_PathBuffer, sizeof(NavPolyRef) * (size_t)n);
                        std::memcpy(m_PathBuffer, m->corridor.GetPath(), sizeof(NavPolyRef) * (size_t)(c - 1));
                        n += c - 1;
                    }
                    // The path ends short of the target polygon, because the search was partial or
                    // the end was trimmed. The target is moved to the nearest point on the last
                    // polygon reached.
                    if (m_PathBuffer[n - 1] != order.targetPoly)
                    {
                        float closest[3];
                        if (NavStatusFailed(m_Query->ClosestPointOnPoly(m_PathBuffer[n - 1], order.targetPoint, closest)))
                            order.state = MoveOrder::kFailed;
                        else
                            NavVcopy(order.targetPoint, closest);
                    }
                    if (order.state != MoveOrder::kFailed)
                    {
                        m->corridor.Assign(order.targetPoint, m_PathBuffer, n, (status & kNavPartialResult) != 0);
                        order.state = MoveOrder::kDone;
                    }
                }
                else
                    order.state = MoveOrder::kFailed;
            }
        }
        else if (order.state == MoveOrder::kWaitingForQueue && m == nullptr)
            order.state = MoveOrder::kFailed;

        if (order.state == MoveOrder::kFailed || order.state == MoveOrder::kDone)
        {
            // Cleared for success and failure alike, since a member has no other order.
            if (m != nullptr)
                m->movePending = 0;
            if (i + 1 < m_MoveOrderCount)
                std::memmove(static_cast<void*>(&m_MoveOrders[i]), &m_MoveOrders[i + 1], sizeof(MoveOrder) * (size_t)(m_MoveOrderCount - i - 1));
            m_MoveOrderCount--;
            continue;
        }
        ++i;
    }
}

// Lets at most one member per call run the costly search for a shorter corridor: the one that has
// waited longest, after at least half a second. Of timers at 0.7 and 0.9, the second is served and
// set to 0, while the first keeps counting for a later call.
void CrowdSimulation::UpdateTopologyOptimisation(CrowdMember** members, int n, float dt)
{
    CrowdMember* best = nullptr;
    for (int i = 0; i < n; ++i)
    {
        CrowdMember* m = members[i];
        if (m->state != kCrowdStateWalking || (m->params.updateFlags & kCrowdOptimizeTopology) == 0 || m->corridor.GetPathCount() < 3)
            continue;
        m->topologyTimer += dt;
        if (m->topologyTimer >= 0.5f && (best == nullptr || m->topologyTimer > best->topologyTimer))
            best = m;
    }
    if (best != nullptr)
    {
        best->corridor.ShortcutSearch(m_Query, GetMemberFilter(best));
        best->topologyTimer = 0;
    }
}

// Collects the neighbours this member may touch within the horizon, sorted by how soon. Here n is
// the number of active members: ids below it are members, and id - n is an obstacle. The grid must
// have been filled from the same active list. At most 64 candidates are looked at.
void CrowdSimulation::FindContacts(CrowdMember* member, int n)
{
    static const int kMaxIds = 64;
    uint16_t ids[kMaxIds];
    float minX, minZ, maxX, maxZ;
    SweepBox(member->position, member->velocity, member->params.radius, minX, minZ, maxX, maxZ);
    const int count = m_Grid != nullptr ? m_Grid->Query(minX, minZ, maxX, maxZ, ids, kMaxIds) : 0;
    int contacts = 0;
    for (int i = 0; i < count; ++i)
    {
        const int id = ids[i];
        const float* pos;
        const float* vel;
        float radius, height;
        if (id < n)
        {
            const CrowdMember* other = m_ActiveList[id];
            // A member ignores others with a smaller importance number; those have to avoid it
            // instead.
            if (other == member || other->params.importance < member->params.importance)
                continue;
            pos = other->position;
            vel = other->velocity;
            radius = other->params.radius;
            height = other->params.height;
        }
        else
        {
            const int k = id - n;
            // Inactive obstacles are in the grid too and are sorted out here.
            if (k >= m_ObstacleCount || (m_ObstacleActive[k] & 1) == 0)
                continue;
            pos = m_Obstacles[k].position;
            vel = m_Obstacles[k].velocity;
            radius = m_Obstacles[k].radius;
            height = m_Obstacles[k].height;
        }
        // The grid knows only x and z, so members on different floors are separated by their
        // height ranges.
        if (member->position[1] + member->params.height < pos[1] || pos[1] + height < member->position[1])
            continue;
        const float dist = std::sqrt(NavVdist2DSqr(member->position, pos));
        const float gap = dist - radius - member->params.radius;
        float key;
        // Touching or overlapping neighbours come first, whatever their velocities, so the
        // collision passes see them even when they are moving apart.
        if (gap < 0.00001f)
            key = 0;
        else
        {
            // This is the closing speed multiplied by the distance, which is why gap is multiplied
            // by dist as well. At distance 5 with radii of 0.5 the gap is 4; closing at 4 gives
            // 20, and 4 * 5 / 20 = 1 unit of time until contact.
            const float closing = (member->velocity[0] - vel[0]) * (pos[0] - member->position[0])
                + (member->velocity[2] - vel[2]) * (pos[2] - member->position[2]);
            key = gap * dist / closing;
            // Drops neighbours moving away, which give a negative key, and those with no closing
            // speed, which give infinity. Written as a negation so that NaN is dropped as well.
            if (!(key >= 0) || key > kContactHorizon)
                continue;
        }
        contacts = InsertContact(member->contacts, contacts, id, key);
    }
    member->contactCount = contacts;
}

// Checks the near part of the path against the filter and the present mesh. It stops at the
// polygon of the next corner, or failing that at the second polygon, or the only one. For path A,
// B, C, D with the corner in C, a blocked D is not noticed until the member gets closer.
void CrowdSimulation::CheckPathValidity(CrowdMember* m)
{
    NavPolyRef probe = 0;
    if (m->cornerCount > 0 && m->cornerPolys[0] != 0)
        probe = m->cornerPolys[0];
    else if (m->corridor.GetPathCount() > 1)
        probe = m->corridor.GetPath()[1];
    else
        probe = m->corridor.GetFirstPoly();
    if (probe == 0)
        return;
    bool valid = true;
    const NavPolyRef* path = m->corridor.GetPath();
    for (int i = 0; i < m->corridor.GetPathCount(); ++i)
    {
        if (!PassesMemberFilter(m, path[i]))
        {
            valid = false;
            break;
        }
        // Comes after the filter test, so the probe polygon itself is checked too.
        if (path[i] == probe)
            break;
    }
    m->corridor.SetValid(valid);
}

// Runs the stages in a fixed order, each over the whole crowd, so that all members work from the
// same state of the stage before: paths, contacts and walls, desired velocity, planned velocity,
// movement, collisions, links, and the return to the corridor. dt must be greater than 0, since
// the last loop divides by it.
void CrowdSimulation::Update(float dt, CrowdDebugRequest* debug, dtContext* profiler)
{
    m_SampleCount = 0;
    if (m_Query == nullptr || m_Capacity == 0)
        return;
    CrowdMember** agents = m_ActiveList;
    // Positions in this list stay fixed for the rest of the call. The contacts found below refer
    // to them and are out of date once the list is built again.
    const int n = GetActiveMembers(agents, m_Capacity);
    if (n == 0)
        return;
    const int debugIndex = debug != nullptr ? debug->memberIndex : -1;

    {
        TimerScope timer(profiler, 6);
        // Runs first, so that a path found now already steers the member in this step.
        UpdateMoveOrders();
        UpdateTopologyOptimisation(agents, n, dt);
    }

    {
        TimerScope timer(profiler, 3);
        const int nm = std::min(n, 65535);
        // Grid ids have 16 bits; members are numbered first and obstacles get what is left. Grow
        // keeps the capacity at 16000 or less, so nm equals n here.
        const int no = std::min(65535 - nm, m_ObstacleCount);
        float cellX = 0, cellZ = 0;
        for (int i = 0; i < nm; ++i)
        {
            const CrowdMember* m = agents[i];
            // A cell is as large as the largest swept box, so a box touches at most two cells per
            // axis. That is the four items per entry for which Grow sized the grid. A radius of
            // 0.5 and a speed of 3 along x need 1 + 6 = 7.
            cellX = std::max(cellX, 2 * m->params.radius + 2 * std::fabs(m->velocity[0]));
            cellZ = std::max(cellZ, 2 * m->params.radius + 2 * std::fabs(m->velocity[2]));
        }
        for (int k = 0; k < no; ++k)
        {
            cellX = std::max(cellX, 2 * m_Obstacles[k].radius + 2 * std::fabs(m_Obstacles[k].velocity[0]));
            cellZ = std::max(cellZ, 2 * m_Obstacles[k].radius + 2 * std::fabs(m_Obstacles[k].velocity[2]));
        }
        // A cell size of 0 or a non-number would make every coordinate one cell.
        if (!(cellX > 0) || !std::isfinite(cellX))
            cellX = 1;
        if (!(cellZ > 0) || !std::isfinite(cellZ))
            cellZ = 1;
        if (m_Grid != nullptr)
        {
            TimerScope inner(profiler, 4);
            m_Grid->Clear(cellX, cellZ);
            float minX, minZ, maxX, maxZ;
            for (int i = 0; i < nm; ++i)
            {
                const CrowdMember* m = agents[i];
                SweepBox(m->position, m->velocity, m->params.radius, minX, minZ, maxX, maxZ);
                m_Grid->Insert((uint16_t)i, minX, minZ, maxX, maxZ);
            }
            for (int k = 0; k < no; ++k)
            {
                SweepBox(m_Obstacles[k].position, m_Obstacles[k].velocity, m_Obstacles[k].radius, minX, minZ, maxX, maxZ);
                // Obstacle k gets id n + k, which FindContacts and the later stages turn back with
                // id - n.
                m_Grid->Insert((uint16_t)(n + k), minX, minZ, maxX, maxZ);
            }
        }
        TimerScope inner(profiler, 5);
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if ((m->params.updateFlags & kCrowdObstacleAvoidance) == 0)
            {
                m->contactCount = 0;
                continue;
            }
            // Its contacts were cleared when it entered the link. Others can still meet it, since
            // it is in the grid.
            if (m->state == kCrowdStateOffMeshLink)
                continue;
            FindContacts(m, n);
        }
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if (m->state == kCrowdStateOffMeshLink || (m->params.updateFlags & kCrowdObstacleAvoidance) == 0)
                continue;
            const NavCorridor& c = m->corridor;
            // Walls are left out when the path stays in one polygon or the next corner is the end
            // or a link.
            if (c.GetPathCount() == 0 || c.GetFirstPoly() == c.GetLastPoly()
                || (m->cornerCount > 0 && (m->cornerFlags[0] & (kNavStraightPathEnd | kNavStraightPathOffMeshConnection)) != 0))
            {
                m->walls.Reset();
                continue;
            }
            const float range = m->params.radius + 2 * NavVlen(m->velocity);
            // Walls are gathered again once the member has moved a quarter of the range. With
            // radius 0.5 and speed 3.5 the range is 7.5, so they are reused for the first 1.875
            // units.
            if (NavVdist2DSqr(m->position, m->walls.GetCenter()) >= (range / 4) * (range / 4))
                m->walls.Rebuild(c.GetFirstPoly(), m->position, range, m_Query, GetMemberFilter(m));
        }
    }

    {
        TimerScope timer(profiler, 7);
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if (m->state != kCrowdStateWalking)
                continue;
            m->cornerCount = m->corridor.CollectCorners(m->cornerVerts, m->cornerFlags, m->cornerPolys, kMaxCorners, m_Query);
            if (m->cornerCount == 0 || (m->params.updateFlags & kCrowdOptimizeVisibility) == 0)
                continue;
            const float* target = nullptr;
            const NavMeshQueryFilter* f = GetMemberFilter(m);
            if (m->cornerCount == 1)
                target = &m->cornerVerts[0];
            else
            {
                float t1, n1[3], c1;
                uint32_t b1;
                // Tries to skip the first corner. The straight ray to the second corner must
                // arrive, shown by t1 being 1, and must cost less than going by way of the first.
                // Area costs can make the shorter line the dearer one.
                m_Query->RaycastCost(m->corridor.GetFirstPoly(), m->corridor.GetPosition(), &m->cornerVerts[3], f, &t1, n1, &b1, &c1);
                if (t1 == 1.0f)
                {
                    float t2, n2[3], c2 = 0, t3, n3[3], c3 = 0;
                    uint32_t b2, b3;
                    m_Query->RaycastCost(m->corridor.GetFirstPoly(), m->corridor.GetPosition(), &m->cornerVerts[0], f, &t2, n2, &b2, &c2);
                    m_Query->RaycastCost(m->cornerPolys[0], &m->cornerVerts[0], &m->cornerVerts[3], f, &t3, n3, &b3, &c3);
                    if (c1 < c2 + c3)
                        target = &m->cornerVerts[3];
                }
            }
            if (target != nullptr)
            {
                float tgt[3];
                NavVcopy(tgt, target);
                m->corridor.ShortcutVisible(tgt, std::sqrt(NavVdist2DSqr(m->corridor.GetPosition(), tgt)), m_Query, f);
            }
        }

        // Covers members in every state, so those that are idle or on a link also learn that their
        // path is blocked.
        for (int i = 0; i < n; ++i)
            CheckPathValidity(agents[i]);

        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if (m->state == kCrowdStateOffMeshLink)
                continue;
            const float trigger = 2.25f * m->params.radius;
            // Close enough to the start of a link to take it: within 2.25 radii, which is 0.9 for
            // a radius of 0.4.
            if (m->cornerCount > 0 && (m->cornerFlags[m->cornerCount - 1] & kNavStraightPathOffMeshConnection) != 0
                && NavVdist2DSqr(m->position, &m->cornerVerts[(m->cornerCount - 1) * 3]) < trigger * trigger)
            {
                // Set before trying, so a member that finds the link occupied stays in this state
                // at zero desired speed and tries again next step.
                m->state = kCrowdStateWaitingForLink;
                const NavPolyRef link = m->cornerPolys[m->cornerCount - 1];
                const int slot = SlotOf(m);
                LinkTraversal& t = m_Traversals[slot];
                NavTileSet* tiles = const_cast<NavTileSet*>(m_Query->GetTileSet());
                // The corridor enters the link only if it is free, and the link is marked occupied
                // only if the corridor entered it. FinishLinkTraversal is the counterpart that
                // frees it.
                if (tiles->IsOffMeshConnectionFree(link) && m->corridor.EnterOffMeshLink(link, t.linkStart, t.linkEnd, m_Query))
                {
                    tiles->SetOffMeshConnectionOccupied(link, true);
                    NavVcopy(t.entryPosition, m->position);
                    t.linkPoly = link;
                    t.elapsed = 0;
                    t.length = std::sqrt(NavVdist2DSqr(t.linkStart, t.linkEnd));
                    m->state = kCrowdStateOffMeshLink;
                    // The following stages skip members on a link, so old corners and contacts
                    // would otherwise remain.
                    m->cornerCount = 0;
                    m->contactCount = 0;
                }
            }
            else if (m->state == kCrowdStateWaitingForLink)
                m->state = kCrowdStateWalking;
        }

        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            m->braking = 0;
            if (m->state == kCrowdStateIdle || m->state == kCrowdStateOffMeshLink)
                continue;
            float dir[3] = { 0, 0, 0 };
            if (m->params.updateFlags & kCrowdAnticipateTurns)
            {
                if (m->cornerCount > 0)
                {
                    const float* p0 = &m->cornerVerts[0];
                    const float* p1 = &m->cornerVerts[std::min(1, m->cornerCount - 1) * 3];
                    float d0[3], d1[3];
                    NavVsub(d0, p0, m->position);
                    NavVsub(d1, p1, m->position);
                    d0[1] = d1[1] = 0;
                    const float len0 = NavVlen(d0);
                    const float len1 = NavVlen(d1);
                    if (len1 > 0.001f)
                        for (float& v : d1)
                            v /= len1;
                    // Aims to the outer side of the first corner, for a rounder turn. With corners
                    // at (4,0) and (4,3) from the member, len0 is 4 and the second direction is
                    // (0.8,0.6), so dir is (4 - 1.6, 0 - 1.2) = (2.4,-1.2). With one corner both
                    // directions agree and the aim is straight at it.
                    dir[0] = d0[0] - d1[0] * len0 * 0.5f;
                    dir[2] = d0[2] - d1[2] * len0 * 0.5f;
                    Normalize2D(dir);
                }
            }
            else if (m->state != kCrowdStateWaitingForLink)
            {
                const float* toward = nullptr;
                if (m->cornerCount > 0)
                    toward = &m->cornerVerts[0];
                else if (m->corridor.GetPathCount() >= 1)
                    toward = m->corridor.GetTarget();
                if (toward != nullptr)
                {
                    dir[0] = toward[0] - m->position[0];
                    dir[2] = toward[2] - m->position[2];
                    if (dir[0] * dir[0] + dir[2] * dir[2] != 0)
                        Normalize2D(dir);
                }
            }
            m->desiredSpeed = (m->stopped & 1) || m->state == kCrowdStateWaitingForLink ? 0.0f : m->params.maxSpeed;

            if (m->params.updateFlags & kCrowdAutoBraking)
            {
                const float speed = NavVlen(m->velocity);
                const float step = speed * dt;
                const float reach = 2 * m->params.radius;
                const float g = GetDistanceToGoal(m, reach);
                // The goal is reached within this step, so the member is put on it and stopped.
                // The second test is for fast members whose step is longer than the braking
                // distance; the capped distance g would not show that they are about to pass the
                // goal.
                if ((g < step + 0.0001f && g < reach) || (reach < step && GetDistanceToGoal(m, step) < step))
                {
                    m->desiredSpeed = 0;
                    m->corridor.CollapseToTarget();
                    NavVcopy(m->position, m->corridor.GetPosition());
                    NavVset(m->velocity, 0, 0, 0);
                    m->walls.Reset();
                    m->braking = 1;
                }
                else if (g < reach && g * m->params.maxSpeed < reach * speed)
                {
                    // Even slowing to zero over the distance g. At speed 3 with g = 0.5 and dt =
                    // 0.02 this gives 3 - 9 * 0.02 / 1 = 2.82.
                    m->desiredSpeed = speed - speed * speed * dt / (2 * g);
                    m->walls.Reset();
                    m->braking = 1;
                }
            }

            float dvel[3] = { dir[0] * m->desiredSpeed, dir[1] * m->desiredSpeed, dir[2] * m->desiredSpeed };

            // Works from the contacts, so it has no effect on members without the avoidance bit,
            // whose contact count is 0.
            if ((m->params.updateFlags & kCrowdSeparation) && m->contactCount > 0)
            {
                const float sepDist = 2.5f * m->params.radius;
                const float invSep = 1.0f / sepDist;
                float disp[3] = { 0, 0, 0 };
                float w = 0;
                for (int j = 0; j < m->contactCount; ++j)
                {
                    const int idx = m->contacts[j].index;
                    // Obstacles do not take part; their indexes start at n.
                    if (idx < 0 || idx >= n)
                        continue;
                    const CrowdMember* other = agents[idx];
                    float diff[3];
                    NavVsub(diff, m->position, other->position);
                    diff[1] = 0;
                    const float d2 = NavVdot(diff, diff);
                    if (d2 < 0.00001f || d2 > sepDist * sepDist)
                        continue;
                    const float d = std::sqrt(d2);
                    const float factor = ImportanceFactor(m->params.importance, other->params.importance, 1.0f, 0.0f, 2.0f);
                    // The push fades from 0.7 at no distance to 0 at sepDist. With a radius of
                    // 0.4, sepDist is 1, and an equal neighbour at 0.5 gives 0.7 * 0.75 = 0.525.
                    const float weight = factor * 0.7f * (1.0f - (d * invSep) * (d * invSep));
                    for (int k = 0; k < 3; ++k)
                        disp[k] += diff[k] * weight / d;
                    w += 1.0f;
                }
                if (w > 0.0001f)
                {
                    // Averaged, so that many neighbours do not push harder than one.
                    for (int k = 0; k < 3; ++k)
                        dvel[k] += disp[k] / w;
                    const float speedSqr = NavVdot(dvel, dvel);
                    const float desiredSqr = m->desiredSpeed * m->desiredSpeed;
                    // The scaled speed is the desired speed squared over the pushed speed: 2 and
                    // 2.5 give 1.6. It stays below desiredSpeed, and at a desired speed of 0 the
                    // push vanishes, so a stopped member is not set moving by its neighbours.
                    if (speedSqr > desiredSqr && speedSqr > 0)
                        for (float& v : dvel)
                            v *= desiredSqr / speedSqr;
                }
            }
            NavVcopy(m->desiredVelocity, dvel);
        }
    }

    {
        TimerScope timer(profiler, 1);
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if (m->state == kCrowdStateOffMeshLink)
                continue;
            if ((m->params.updateFlags & kCrowdObstacleAvoidance) == 0)
            {
                NavVcopy(m->plannedVelocity, m->desiredVelocity);
                continue;
            }
            m_Sampler->Reset();
            for (int j = 0; j < m->contactCount; ++j)
            {
                const int idx = m->contacts[j].index;
                if (idx < 0)
                    continue;
                if (idx < n)
                {
                    const CrowdMember* other = agents[idx];
                    // An equal neighbour is expected to do half of the avoiding; for one with a
                    // higher number this member does it all.
                    const float share = ImportanceFactor(m->params.importance, other->params.importance, 0.5f, 0.0f, 1.0f);
                    m_Sampler->AddMovingDisc(other->position, other->params.radius, share, other->velocity, other->desiredVelocity);
                }
                else if (idx - n < m_ObstacleCount)
                {
                    const CrowdObstacle& o = m_Obstacles[idx - n];
                    // An obstacle does not react, so the full share falls to the member, and its
                    // velocity also serves as the desired one.
                    m_Sampler->AddMovingDisc(o.position, o.radius, 1.0f, o.velocity, o.velocity);
                }
            }
            for (int j = 0; j < m->walls.GetSegmentCount(); ++j)
            {
                const WallSegment& s = m->walls.GetSegment(j);
                // Twice the signed area of the triangle of member and wall; its sign tells the
                // side the member is on. With the member at the origin, p at x 1, z 2 and q at x
                // 1, z -2, it is 4 and the wall counts; with the ends swapped it is -4 and the
                // wall is skipped.
                const float area = (s.q[0] - m->position[0]) * (s.p[2] - m->position[2]) - (s.p[0] - m->position[0]) * (s.q[2] - m->position[2]);
                if (area < 0)
                    continue;
                m_Sampler->AddWall(s.p, s.q);
            }
            const float* steer = m->cornerCount > 0 ? &m->cornerVerts[0] : m->corridor.GetTarget();
            // Preset numbers beyond the table use its last entry.
            const VelocitySamplerParams& params = m_Presets[std::min<int>(m->params.avoidancePreset, kMaxPresets - 1)];
            VelocitySampleLog* log = debugIndex == i && debug != nullptr ? debug->log : nullptr;
            TimerScope inner(profiler, 2);
            if (params.gridSize == 0)
                m_SampleCount += m_Sampler->SampleOnRings(m->position, m->params.radius, m->desiredSpeed, m->velocity, m->desiredVelocity,
                    steer, m->plannedVelocity, params, log);
            else
                m_SampleCount += m_Sampler->SampleOnGrid(m->position, m->params.radius, m->desiredSpeed, m->velocity, m->desiredVelocity,
                    steer, m->plannedVelocity, params, log);
        }
    }

    {
        TimerScope timer(profiler, 8);
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            // Holds the starting position until the last loop turns it into a velocity. Stored
            // before the link test, so that members on links are measured too.
            NavVcopy(m->frameVelocity, m->position);
            if (m->state == kCrowdStateOffMeshLink)
                continue;
            // Moves with the velocity from the previous step; the velocity worked out below takes
            // effect in the next one.
            NavVmad(m->position, m->position, m->velocity, dt);
            const float maxDelta = m->params.maxAcceleration * dt;
            // A braking member follows its desired velocity and ignores the sampled one, which
            // could carry it past the goal. Slowing down is not limited by maxAcceleration here.
            if (m->braking & 1)
            {
                if (NavVdot(m->desiredVelocity, m->desiredVelocity) > NavVdot(m->velocity, m->velocity))
                {
                    float dv[3];
                    NavVsub(dv, m->desiredVelocity, m->velocity);
                    const float ds = NavVlen(dv);
                    if (ds > maxDelta)
                        for (float& v : dv)
                            v *= maxDelta / ds;
                    NavVadd(m->desiredVelocity, m->desiredVelocity, dv);
                }
                NavVcopy(m->velocity, m->desiredVelocity);
                NavVcopy(m->plannedVelocity, m->desiredVelocity);
            }
            else
            {
                float dv[3];
                NavVsub(dv, m->plannedVelocity, m->velocity);
                const float ds = NavVlen(dv);
                // Limits the change and not the speed: with maxAcceleration 8 and dt 0.02, a
                // wanted change of 0.5 is cut to 0.16.
                if (ds > maxDelta)
                    for (float& v : dv)
                        v *= maxDelta / ds;
                NavVadd(m->velocity, m->velocity, dv);
            }
        }

        // Pushes overlapping members apart in four passes. Each pass works out all displacements
        // before applying any, so the result does not depend on the order of members. The contacts
        // are not searched again between passes.
        for (int iter = 0; iter < 4; ++iter)
        {
            for (int i = 0; i < n; ++i)
            {
                CrowdMember* m = agents[i];
                if (m->state == kCrowdStateOffMeshLink)
                    continue;
                NavVset(m->displacement, 0, 0, 0);
                float w = 0;
                for (int j = 0; j < m->contactCount; ++j)
                {
                    const int idx = m->contacts[j].index;
                    const float* pos;
                    float radius;
                    int importance;
                    if (idx >= 0 && idx < n)
                    {
                        pos = agents[idx]->position;
                        radius = agents[idx]->params.radius;
                        importance = agents[idx]->params.importance;
                    }
                    else if (idx >= n && idx - n < m_ObstacleCount)
                    {
                        pos = m_Obstacles[idx - n].position;
                        radius = m_Obstacles[idx - n].radius;
                        // Makes members with a smaller importance take the whole correction, as
                        // the obstacle is not moved here.
                        importance = 255;
                    }
                    else
                        continue;
                    float diff[3];
                    NavVsub(diff, m->position, pos);
                    diff[1] = 0;
                    const float r = m->params.radius + radius;
                    const float dist2 = NavVdot(diff, diff);
                    if (dist2 > r * r)
                        continue;
                    const float dist = std::sqrt(dist2);
                    float pen;
                    // Both centres coincide, so there is no direction to push in. The member steps
                    // sideways to its desired velocity, and the order of the indexes picks the
                    // side, so two members heading the same way part in opposite directions.
                    if (dist < 0.0001f)
                    {
                        const int otherIndex = idx < n ? idx : n;
                        if (i > otherIndex)
                            NavVset(diff, -m->desiredVelocity[2], 0, m->desiredVelocity[0]);
                        else
                            NavVset(diff, m->desiredVelocity[2], 0, -m->desiredVelocity[0]);
                        pen = 0.01f;
                    }
                    else
                    {
                        const float factor = ImportanceFactor(m->params.importance, importance, 0.5f, 0.0f, 1.0f);
                        // Corrects 70 percent of the overlap per pass, split by importance;
                        // dividing by dist makes up for the length of diff. With r = 1, dist = 0.8
                        // and equal importance, pen is 0.5 * 0.7 * 0.2 / 0.8 = 0.0875, which moves
                        // each member by 0.07.
                        pen = factor * 0.7f * (r - dist) / dist;
                    }
                    NavVmad(m->displacement, m->displacement, diff, pen);
                    w += 1.0f;
                }
                if (w > 0.0001f)
                    for (float& v : m->displacement)
                        v /= w;
            }
            for (int i = 0; i < n; ++i)
            {
                CrowdMember* m = agents[i];
                if (m->state != kCrowdStateOffMeshLink)
                    NavVadd(m->position, m->position, m->displacement);
            }
        }
    }

    {
        TimerScope timer(profiler, 7);
        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            const int slot = SlotOf(m);
            LinkTraversal& t = m_Traversals[slot];
            // Without the automatic bit the traversal stays open, and the member is not moved
            // until FinishLinkTraversal is called.
            if ((m->stopped & 1) || t.linkPoly == 0 || (m->params.updateFlags & kCrowdAutoTraverseOffMeshLink) == 0)
                continue;
            // Counts distance along the link, not time, at twice the walking speed: maxSpeed 3.5
            // and dt 0.02 add 0.14.
            t.elapsed += 2 * m->params.maxSpeed * dt;
            const bool finished = t.elapsed > t.length;
            // Sets the member back to walking, so the loop below already ties it to its corridor
            // again. The other traversal fields survive and are still used for the last position.
            if (finished)
                FinishLinkTraversal(slot);
            // The first stretch leads from where the member stood to the start of the link, so it
            // does not jump there. For length 4 and radius 0.5 it is min(0.6, 1.125) = 0.6, and
            // the remaining 3.4 cover the link itself.
            const float ta = std::min(0.15f * t.length, 2.25f * m->params.radius);
            if (t.elapsed < ta)
                NavVlerp(m->position, t.entryPosition, t.linkStart, t.elapsed / ta);
            else if (t.length - ta > 0)
                NavVlerp(m->position, t.linkStart, t.linkEnd, (t.elapsed - ta) / (t.length - ta));
            else
                // A link whose ends meet in x and z: the member lands on its end.
                NavVcopy(m->position, t.linkEnd);
        }

        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            if (m->state == kCrowdStateOffMeshLink)
                continue;
            // Moves the corridor after the member, then takes its position back, which undoes any
            // part of the movement or the collision push that the mesh does not allow.
            m->corridor.AdvanceTo(m->position, m_Query, GetMemberFilter(m));
            NavVcopy(m->position, m->corridor.GetPosition());
            // The next Update reads these corners before collecting new ones, in its wall stage,
            // and members waiting at a link rely on them throughout.
            m->cornerCount = m->corridor.CollectCorners(m->cornerVerts, m->cornerFlags, m->cornerPolys, kMaxCorners, m_Query);
        }

        for (int i = 0; i < n; ++i)
        {
            CrowdMember* m = agents[i];
            for (int k = 0; k < 3; ++k)
                m->frameVelocity[k] = (m->position[k] - m->frameVelocity[k]) / dt;
        }
    }
}
