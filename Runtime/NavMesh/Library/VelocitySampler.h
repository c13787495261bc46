/*
 * Declares the scoring parameters, the obstacle records and the sampler that owns the obstacle
 * arrays. Init sets the capacities once; for each agent the caller then runs Reset, adds obstacles
 * and calls one of the sampling methods. Create and Destroy functions pair up for both the sampler
 * and its log, because they allocate with NavAlloc rather than new.
 */
#pragma once

#include <cstdint>

// An avoidance preset: how candidate velocities are laid out and scored.
struct VelocitySamplerParams
{
    // Places the centre of the candidates between standstill (0) and the desired velocity (1), and
    // narrows the spread to vmax * (1 - bias).
    float velocityBias;
    float desiredVelocityWeight;
    float currentVelocityWeight;
    float sideWeight;
    float timeToImpactWeight;
    float targetWeight;
    // Look-ahead time for impacts. It is divided by, so it must not be 0.
    float horizon;
    uint8_t gridSize;
    uint8_t ringDivisions;
    uint8_t rings;
    uint8_t depth;

    static VelocitySamplerParams Default();
};

struct SamplerDisc
{
    float position[3];
    float velocity[3];
    float radius;
    // Weight of the disc's velocity against the agent's own when relative motion is computed.
    float share;
    float desiredVelocity[3];
    // This and sideNormal are derived by PrepareObstacles for the current agent; AddMovingDisc
    // leaves them alone.
    float direction[3];
    float sideNormal[3];
};

struct SamplerWall
{
    float p[3];
    float q[3];
    // Set to 1 by PrepareObstacles when the agent stands within about 0.01 of the wall.
    uint8_t touching;
};

// Optional record of every candidate scored for one member.
struct VelocitySampleLog
{
    int count;
    int capacity;
    float* velocities;
    float* spacings;
    float* penalties;
    float* desiredPenalties;
    float* currentPenalties;
    float* sidePenalties;
    float* impactPenalties;

    void AddSample(const float* v, float spacing, float penalty, float vpen, float vcpen, float spen, float tpen);
};
VelocitySampleLog* CreateVelocitySampleLog(int capacity);
void DestroyVelocitySampleLog(VelocitySampleLog* log);

// Picks the velocity a member walks with among candidates around its desired velocity,
// scored against the moving discs and walls near it.
class VelocitySampler
{
public:
    bool Init(int maxDiscs, int maxWalls);
    void Release();
    // Forgets the obstacles but keeps the arrays and their capacity for the next agent.
    void Reset() { m_DiscCount = m_WallCount = 0; }
    void AddMovingDisc(const float* position, float radius, float share, const float* velocity, const float* desiredVelocity);
    void AddWall(const float* p, const float* q);
    int GetDiscCount() const { return m_DiscCount; }
    int GetWallCount() const { return m_WallCount; }

    int SampleOnGrid(const float* position, float radius, float vmax, const float* velocity, const float* desiredVelocity,
        const float* steerTarget, float* plannedVelocity, const VelocitySamplerParams& params, VelocitySampleLog* log);
    int SampleOnRings(const float* position, float radius, float vmax, const float* velocity, const float* desiredVelocity,
        const float* steerTarget, float* plannedVelocity, const VelocitySamplerParams& params, VelocitySampleLog* log);

    // Reads the parameters and obstacle data that Begin stored, so it is meaningful only after a
    // sampling method got past Begin.
    float ScoreCandidate(const float* vcand, float spacing, const float* position, float radius, const float* velocity,
        const float* desiredVelocity, const float* steerTarget, VelocitySampleLog* log) const;

private:
    bool Begin(const float* position, float vmax, const float* desiredVelocity, float* plannedVelocity, const VelocitySamplerParams& params,
        VelocitySampleLog* log);
    void PrepareObstacles(const float* position, const float* desiredVelocity);

    VelocitySamplerParams m_Params;
    float m_InvHorizon;
    float m_InvMaxSpeed;
    int m_MaxDiscs;
    SamplerDisc* m_Discs;
    int m_DiscCount;
    int m_MaxWalls;
    SamplerWall* m_Walls;
    int m_WallCount;
};

VelocitySampler* CreateVelocitySampler();
void DestroyVelocitySampler(VelocitySampler* sampler);
