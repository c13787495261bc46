/*
 * Ties together a position, a target and a counted array of polygon references, so that the first
 * and last entries stand for the two ends of a path. The query engine and the filter come in as
 * arguments of the calls that need them, while the tile set pointer is a member. Validity and
 * partialness share one flag byte, and the stamp is a plain number that callers set and read. The
 * splice functions work on bare arrays and need no corridor object.
 */
#pragma once

#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

// The polygon path a crowd member follows, from the polygon under it to its target's polygon.
// Kept up to date by local moves at both ends instead of new searches.
class NavCorridor
{
public:
    // Bits of m_Flags that can be set independently: 3 is a path that is both valid and partial.
    enum : uint8_t { kValid = 1, kPartial = 2 };

    void Clear();
    bool Init(const NavTileSet* tileSet, int capacity);
    void Release();
    void Reset(NavPolyRef ref, const float* pos);
    // Copies at most the capacity's worth of references.
    void Assign(const float* target, const NavPolyRef* refs, int n, bool partial);
    void CollapseToTarget();
    // Changes the valid bit alone: flags of 3 become 2 after SetValid(false), so the path still
    // counts as partial.
    void SetValid(bool valid) { m_Flags = valid ? (m_Flags | kValid) : (m_Flags & ~kValid); }
    void MarkStale(bool clear);

    int CollectCorners(float* verts, unsigned char* flags, NavPolyRef* refs, int maxCorners, const NavMeshQueryEngine* query) const;
    void ShortcutVisible(const float* next, float range, const NavMeshQueryEngine* query, const NavMeshQueryFilter* filter);
    bool ShortcutSearch(NavMeshQueryEngine* query, const NavMeshQueryFilter* filter);
    void AdvanceTo(const float* newPos, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter);
    void RetargetTo(const float* newTarget, NavMeshQueryEngine* query, const NavMeshQueryFilter* filter);
    bool EnterOffMeshLink(NavPolyRef linkRef, float* startPos, float* endPos, const NavMeshQueryEngine* query);

    const float* GetPosition() const { return m_Position; }
    // Moves the point only; the polygon list is not brought in line with it here.
    void SetPosition(const float* p) { NavVcopyCorridor(m_Position, p); }
    const float* GetTarget() const { return m_Target; }
    // An empty path gives 0, as GetLastPoly does, so callers must test the result before using it
    // as a reference.
    NavPolyRef GetFirstPoly() const { return m_Count > 0 ? m_Polys[0] : 0; }
    NavPolyRef GetLastPoly() const { return m_Count > 0 ? m_Polys[m_Count - 1] : 0; }
    const NavPolyRef* GetPath() const { return m_Polys; }
    int GetPathCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    bool IsValid() const { return (m_Flags & kValid) != 0; }
    bool IsPartial() const { return (m_Flags & kPartial) != 0; }
    uint8_t GetFlags() const { return m_Flags; }
    uint32_t GetStamp() const { return m_Stamp; }
    void SetStamp(uint32_t stamp) { m_Stamp = stamp; }

private:
    static void NavVcopyCorridor(float* d, const float* s) { d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; }

    float m_Position[3];
    float m_Target[3];
    const NavTileSet* m_TileSet;
    // A raw array with no destructor or copy operations declared here, so copying a corridor would
    // leave two objects pointing at one array.
    NavPolyRef* m_Polys;
    int m_Count;
    int m_Capacity;
    uint8_t m_Flags;
    uint32_t m_Stamp;
};

// Splices of polygon lists; each returns the new count, never above maxPath.
int SpliceVisitedAtStart(NavPolyRef* path, int n, int maxPath, const NavPolyRef* visited, int m);
int SpliceVisitedAtEnd(NavPolyRef* path, int n, int maxPath, const NavPolyRef* visited, int m);
int SpliceShortcutAtStart(NavPolyRef* path, int n, int maxPath, const NavPolyRef* shortcut, int m);
