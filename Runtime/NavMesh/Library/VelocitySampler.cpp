/*
 * Chooses a walking velocity by scoring candidate velocities and keeping the one with the lowest
 * penalty. The caller fills the sampler with discs and walls, then calls SampleOnGrid or
 * SampleOnRings; both go through Begin, which handles the trivial cases, derives per-obstacle data
 * and stores the parameters that ScoreCandidate reads. The grid is scored in one pass, while the
 * rings are scored repeatedly around the best candidate so far with a shrinking radius. All
 * geometry that matters for scoring lies in the XZ plane.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/Library/NavStatus.h"
#include "Runtime/NavMesh/Library/VelocitySampler.h"

namespace
{
    inline float Dot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
    inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

    // Time until two circles moving apart by v meet; false when they never do.
    bool SweepCircleCircle(const float* c0, float r0, const float* v, const float* c1, float r1, float& tmin, float& tmax)
    {
        // Solves the quadratic for the moment the centre distance equals r0 + r1. With c0 at the
        // origin, c1 at x = 3, both radii 0.5 and v = (1, 0, 0): a = 1, b = 3, c = 8, d = 1, so
        // contact lasts from tmin = 2 to tmax = 4.
        float s[3];
        NavVsub(s, c1, c0);
        const float r = r0 + r1;
        const float c = Dot2D(s, s) - r * r;
        const float a = Dot2D(v, v);
        // Almost no relative motion gives no meeting time, even for circles that already overlap;
        // it also keeps the division by a sound.
        if (a < 0.0001f)
            return false;
        const float b = Dot2D(v, s);
        const float d = b * b - a * c;
        if (d < 0)
            return false;
        const float sq = std::sqrt(d);
        tmin = (b - sq) / a;
        tmax = (b + sq) / a;
        return true;
    }

    // Returns t in multiples of dir, so passing a velocity yields seconds. From the origin with
    // dir (0, 0, 1) and a segment from (-1, 0, 2) to (1, 0, 2), d is 2, t is 2 and u is 0.5, a hit
    // halfway along. Parallel lines, hits behind the origin and hits beyond either end return
    // false.
    bool RaySegment(const float* origin, const float* dir, const float* p, const float* q, float& t)
    {
        float v[3], w[3];
        NavVsub(v, q, p);
        NavVsub(w, origin, p);
        const float d = dir[2] * v[0] - dir[0] * v[2];
        if (std::fabs(d) < 1e-6f)
            return false;
        const float inv = 1.0f / d;
        t = (v[2] * w[0] - v[0] * w[2]) * inv;
        if (t < 0)
            return false;
        const float u = (dir[2] * w[0] - dir[0] * w[2]) * inv;
        return !(u < 0 || u > 1);
    }

    float Len2D(const float* a) { return std::sqrt(a[0] * a[0] + a[2] * a[2]); }
}

VelocitySamplerParams VelocitySamplerParams::Default()
{
    // These values suit SampleOnRings: 3 rings of 7 plus the centre make 22 candidates per pass,
    // at most 66 over 3 passes. A gridSize of 0 makes SampleOnGrid score nothing, and a
    // targetWeight of 0 switches the target term off.
    VelocitySamplerParams p;
    p.velocityBias = 0.7f;
    p.desiredVelocityWeight = 0.2f;
    p.currentVelocityWeight = 0.1f;
    p.sideWeight = 0.8f;
    p.timeToImpactWeight = 1.0f;
    p.targetWeight = 0.0f;
    p.horizon = 2.0f;
    p.gridSize = 0;
    p.ringDivisions = 7;
    p.rings = 3;
    p.depth = 3;
    return p;
}

void VelocitySampleLog::AddSample(const float* v, float spacing, float penalty, float vpen, float vcpen, float spen, float tpen)
{
    // Samples beyond the capacity are dropped silently, so a full log keeps the earliest ones.
    if (count >= capacity)
        return;
    NavVcopy(&velocities[count * 3], v);
    spacings[count] = spacing;
    penalties[count] = penalty;
    desiredPenalties[count] = vpen;
    currentPenalties[count] = vcpen;
    sidePenalties[count] = spen;
    impactPenalties[count] = tpen;
    count++;
}

VelocitySampleLog* CreateVelocitySampleLog(int capacity)
{
    void* mem = NavAlloc(sizeof(VelocitySampleLog));
    if (mem == nullptr)
        return nullptr;
    VelocitySampleLog* log = static_cast<VelocitySampleLog*>(mem);
    std::memset(log, 0, sizeof(*log));
    const size_t n = capacity > 0 ? (size_t)capacity : 0;
    log->velocities = static_cast<float*>(NavAlloc(sizeof(float) * 3 * n));
    float** arrays[] = { &log->spacings, &log->penalties, &log->desiredPenalties, &log->currentPenalties, &log->sidePenalties, &log->impactPenalties };
    bool ok = log->velocities != nullptr;
    // The allocation stands left of && so that it runs even after an earlier one failed; each
    // pointer is therefore assigned before the failure path hands the log to
    // DestroyVelocitySampleLog.
    for (float** a : arrays)
        ok = ((*a = static_cast<float*>(NavAlloc(sizeof(float) * n))) != nullptr) && ok;
    if (!ok)
    {
        DestroyVelocitySampleLog(log);
        return nullptr;
    }
    log->capacity = capacity;
    return log;
}

void DestroyVelocitySampleLog(VelocitySampleLog* log)
{
    if (log == nullptr)
        return;
    NavFree(log->velocities);
    NavFree(log->spacings);
    NavFree(log->penalties);
    NavFree(log->desiredPenalties);
    NavFree(log->currentPenalties);
    NavFree(log->sidePenalties);
    NavFree(log->impactPenalties);
    NavFree(log);
}

VelocitySampler* CreateVelocitySampler()
{
    void* mem = NavAlloc(sizeof(VelocitySampler));
    if (mem == nullptr)
        return nullptr;
    // No constructor runs on this memory. The zero fill supplies the null pointers and zero counts
    // that Release reads when Init calls it first.
    std::memset(mem, 0, sizeof(VelocitySampler));
    return static_cast<VelocitySampler*>(mem);
}

void DestroyVelocitySampler(VelocitySampler* sampler)
{
    if (sampler == nullptr)
        return;
    sampler->Release();
    NavFree(sampler);
}

bool VelocitySampler::Init(int maxDiscs, int maxWalls)
{
    Release();
    m_Discs = static_cast<SamplerDisc*>(NavAlloc(sizeof(SamplerDisc) * (size_t)maxDiscs));
    m_Walls = static_cast<SamplerWall*>(NavAlloc(sizeof(SamplerWall) * (size_t)maxWalls));
    // On failure the capacities are still 0 from Release, so AddMovingDisc and AddWall ignore
    // their input.
    if (m_Discs == nullptr || m_Walls == nullptr)
        return false;
    std::memset(m_Discs, 0, sizeof(SamplerDisc) * (size_t)maxDiscs);
    std::memset(m_Walls, 0, sizeof(SamplerWall) * (size_t)maxWalls);
    m_MaxDiscs = maxDiscs;
    m_MaxWalls = maxWalls;
    m_DiscCount = m_WallCount = 0;
    return true;
}

void VelocitySampler::Release()
{
    NavFree(m_Discs);
    NavFree(m_Walls);
    m_Discs = nullptr;
    m_Walls = nullptr;
    m_MaxDiscs = m_MaxWalls = m_DiscCount = m_WallCount = 0;
}

void VelocitySampler::AddMovingDisc(const float* position, float radius, float share, const float* velocity, const float* desiredVelocity)
{
    if (m_DiscCount >= m_MaxDiscs)
        return;
    SamplerDisc& d = m_Discs[m_DiscCount++];
    NavVcopy(d.position, position);
    d.radius = radius;
    d.share = share;
    NavVcopy(d.velocity, velocity);
    NavVcopy(d.desiredVelocity, desiredVelocity);
}

void VelocitySampler::AddWall(const float* p, const float* q)
{
    if (m_WallCount >= m_MaxWalls)
        return;
    SamplerWall& w = m_Walls[m_WallCount++];
    NavVcopy(w.p, p);
    NavVcopy(w.q, q);
    w.touching = 0;
}

void VelocitySampler::PrepareObstacles(const float* position, const float* desiredVelocity)
{
    for (int i = 0; i < m_DiscCount; ++i)
    {
        SamplerDisc& d = m_Discs[i];
        NavVsub(d.direction, d.position, position);
        // A disc at the same spot has no direction, so +X is used to avoid a zero-length vector.
        if (NavVdot(d.direction, d.direction) < 0.00001f)
            d.direction[0] = 1;
        const float len = NavVlen(d.direction);
        if (len > 0)
            for (int k = 0; k < 3; ++k)
                d.direction[k] /= len;
        float dv[3];
        NavVsub(dv, d.desiredVelocity, desiredVelocity);
        // The sign of this cross product tells which way the disc wants to drift relative to the
        // agent. With direction (0, 0, 1) and dv = (-1, 0, 0), a is -1 and sideNormal becomes (-1,
        // 0, 0): it points to the side the disc is heading for, which ScoreCandidate then
        // penalises.
        const float a = dv[0] * d.direction[2] - dv[2] * d.direction[0];
        if (a < 0.01f)
            NavVset(d.sideNormal, -d.direction[2], 0, d.direction[0]);
        else
            NavVset(d.sideNormal, d.direction[2], 0, -d.direction[0]);
    }
    for (int i = 0; i < m_WallCount; ++i)
    {
        SamplerWall& w = m_Walls[i];
        float t;
        w.touching = NavDistancePointSegmentSqr2D(position, w.p, w.q, t) < 0.0001f ? 1 : 0;
    }
}

float VelocitySampler::ScoreCandidate(const float* vcand, float spacing, const float* position, float radius, const float* velocity,
    const float* desiredVelocity, const float* steerTarget, VelocitySampleLog* log) const
{
    float tmin = m_Params.horizon;
    float side = 0;
    for (int i = 0; i < m_DiscCount; ++i)
    {
        const SamplerDisc& d = m_Discs[i];
        float vab[3];
        // The candidate is measured against a blend of both current velocities. Share 0 uses only
        // the agent's own and share 1 only the disc's: with own speed 1, disc speed -1 and
        // candidate 1 along one axis, share 1 gives 2 and share 0.5 gives 1.
        for (int k = 0; k < 3; ++k)
            vab[k] = vcand[k] - (velocity[k] + d.share * (d.velocity[k] - velocity[k]));
        // Penalises heading for the disc on its sideNormal side. With direction (0, 0, 1) and
        // sideNormal (-1, 0, 0), vab = (-0.25, 0, 1) adds 0.5, while (0.25, 0, 1) adds nothing.
        side += Clamp01(std::fmin(Dot2D(d.direction, vab) * 0.5f + 0.5f, Dot2D(d.sideNormal, vab) * 2));
        float htmin = 0, htmax = 0;
        if (!SweepCircleCircle(position, radius, vab, d.position, d.radius, htmin, htmax))
            continue;
        // The circles overlap already. A contact that began at -1 counts as a hit in 0.5 seconds,
        // where the test below would otherwise ignore it.
        if (htmin < 0 && htmax > 0)
            htmin = -htmin * 0.5f;
        if (htmin >= 0 && htmin < tmin)
            tmin = htmin;
    }
    if (m_DiscCount > 0)
        side /= (float)m_DiscCount;

    float wmin = m_Params.horizon;
    for (int i = 0; i < m_WallCount; ++i)
    {
        const SamplerWall& w = m_Walls[i];
        float htmin = 0;
        if (w.touching)
        {
            const float sx = w.q[0] - w.p[0], sz = w.q[2] - w.p[2];
            // A touching wall blocks only one side, chosen by the order of its ends: for a wall
            // running along +Z, candidates with positive X pass. A blocked candidate gets time 0,
            // which no other wall can undercut, hence the break.
            if (sz * vcand[0] - sx * vcand[2] > 0)
                continue;
            wmin = 0;
            break;
        }
        if (!RaySegment(position, vcand, w.p, w.q, htmin))
            continue;
        wmin = std::fmin(wmin, htmin);
    }
    // Walls count at double their time, so a wall 0.5 seconds away weighs as much as a disc 1
    // second away.
    tmin = std::fmin(tmin, 2 * wmin);

    float term = 0;
    const float dvLen = NavVlen(desiredVelocity);
    if (m_Params.targetWeight > 0 && dvLen > 0.001f)
    {
        float toTarget[3];
        NavVsub(toTarget, steerTarget, position);
        const float dg = Len2D(toTarget);
        // The target term applies only when the target is farther than the desired speed covers
        // within the horizon.
        if (dg > m_Params.horizon * dvLen)
        {
            float p[3] = { position[0] + vcand[0] * m_Params.horizon, 0, position[2] + vcand[2] * m_Params.horizon };
            const float dx = steerTarget[0] - p[0], dz = steerTarget[2] - p[2];
            const float dP = std::sqrt(dx * dx + dz * dz);
            const float vc2 = vcand[0] * vcand[0] + vcand[2] * vcand[2];
            // Compares the effort of using this candidate for the horizon and then going to the
            // target with that of going straight there. With horizon 2, desired speed 1, distance
            // 10 and weight 1, walking straight at speed 1 gives (4 + 16) / 20 = 1, and standing
            // still gives (2 + 20) / 20 = 1.1.
            term = m_Params.targetWeight * (m_Params.horizon * (1 + vc2 / (dvLen * dvLen)) + 2 * dP / dvLen) / (2 * dg / dvLen);
        }
    }

    float dvd[3], dvc[3];
    NavVsub(dvd, vcand, desiredVelocity);
    NavVsub(dvc, vcand, velocity);
    const float vpen = m_Params.desiredVelocityWeight * Len2D(dvd) * m_InvMaxSpeed;
    const float vcpen = m_Params.currentVelocityWeight * Len2D(dvc) * m_InvMaxSpeed;
    const float spen = m_Params.sideWeight * side;
    // Grows steeply as impact nears: with weight 1 it is about 0.91 at the full horizon and 10 at
    // time 0. The 0.1 keeps it finite.
    const float tpen = m_Params.timeToImpactWeight * (1.0f / (0.1f + tmin * m_InvHorizon));
    const float penalty = vpen + vcpen + spen + tpen + term;
    // The target term is part of the total but has no column of its own in the log.
    if (log != nullptr)
        log->AddSample(vcand, spacing, penalty, vpen, vcpen, spen, tpen);
    return penalty;
}

bool VelocitySampler::Begin(const float* position, float vmax, const float* desiredVelocity, float* plannedVelocity,
    const VelocitySamplerParams& params, VelocitySampleLog* log)
{
    // A false result means plannedVelocity is already final. Without obstacles it is the desired
    // velocity as given, not limited to vmax, and the log keeps its old count.
    if (m_DiscCount == 0 && m_WallCount == 0)
    {
        NavVcopy(plannedVelocity, desiredVelocity);
        return false;
    }
    NavVset(plannedVelocity, 0, 0, 0);
    if (vmax < 0.00001f)
        return false;
    PrepareObstacles(position, desiredVelocity);
    m_Params = params;
    m_InvHorizon = 1.0f / m_Params.horizon;
    m_InvMaxSpeed = 1.0f / vmax;
    if (log != nullptr)
        log->count = 0;
    return true;
}

int VelocitySampler::SampleOnGrid(const float* position, float radius, float vmax, const float* velocity, const float* desiredVelocity,
    const float* steerTarget, float* plannedVelocity, const VelocitySamplerParams& params, VelocitySampleLog* log)
{
    if (!Begin(position, vmax, desiredVelocity, plannedVelocity, params, log))
        return 0;
    const float cvx = desiredVelocity[0] * m_Params.velocityBias;
    const float cvz = desiredVelocity[2] * m_Params.velocityBias;
    // One candidate per side leaves no spacing to lay a grid out with.
    if (m_Params.gridSize < 2)
        return 0;
    // The grid reaches vmax * (1 - bias) either side of the biased centre. With vmax 2, bias 0.5
    // and gridSize 5, cs is 0.5 and half is 1, so a desired X of 2 gives candidates from 0 to 2.
    const float cs = vmax * 2 * (1 - m_Params.velocityBias) / (float)(m_Params.gridSize - 1);
    const float half = (m_Params.gridSize - 1) * cs * 0.5f;
    float minPenalty = FLT_MAX;
    int ns = 0;
    for (int y = 0; y < m_Params.gridSize; ++y)
    {
        for (int x = 0; x < m_Params.gridSize; ++x)
        {
            float vcand[3] = { cvx + x * cs - half, 0, cvz + y * cs - half };
            if (vcand[0] * vcand[0] + vcand[2] * vcand[2] > (vmax + cs / 2) * (vmax + cs / 2))
                continue;
            const float penalty = ScoreCandidate(vcand, cs, position, radius, velocity, desiredVelocity, steerTarget, log);
            ns++;
            // The strict comparison lets the first of equal candidates win. If none passes the
            // speed limit, the zero velocity set by Begin remains.
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                NavVcopy(plannedVelocity, vcand);
            }
        }
    }
    return ns;
}

int VelocitySampler::SampleOnRings(const float* position, float radius, float vmax, const float* velocity, const float* desiredVelocity,
    const float* steerTarget, float* plannedVelocity, const VelocitySamplerParams& params, VelocitySampleLog* log)
{
    if (!Begin(position, vmax, desiredVelocity, plannedVelocity, params, log))
        return 0;
    static const int kMaxPatternSize = 1 + 32 * 4;
    float pat[kMaxPatternSize * 2];
    // Clamping to 32 divisions and 4 rings keeps the pattern within pat, whose size is the centre
    // plus 32 * 4 points.
    const int nd = m_Params.ringDivisions < 1 ? 1 : (m_Params.ringDivisions > 32 ? 32 : m_Params.ringDivisions);
    const int nr = m_Params.rings < 1 ? 1 : (m_Params.rings > 4 ? 4 : m_Params.rings);
    const float da = (1.0f / nd) * 3.14159265f * 2;
    const float dang = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    int npat = 0;
    pat[npat * 2 + 0] = 0;
    pat[npat * 2 + 1] = 0;
    npat++;
    for (int j = 0; j < nr; ++j)
    {
        // Rings run from the outside in, with radii 1, 2/3 and 1/3 for three rings. The first
        // starts along the desired direction, and odd ones are turned by half a step so that their
        // points fall between their neighbours'.
        const float r = (float)(nr - j) / (float)nr;
        float a = dang + ((j & 1) ? 0.5f : 0.0f) * da;
        for (int i = 0; i < nd; ++i)
        {
            pat[npat * 2 + 0] = std::cos(a) * r;
            pat[npat * 2 + 1] = std::sin(a) * r;
            npat++;
            a += da;
        }
    }

    float cr = vmax * (1.0f - m_Params.velocityBias);
    float res[3] = { desiredVelocity[0] * m_Params.velocityBias, 0, desiredVelocity[2] * m_Params.velocityBias };
    if (m_Params.depth == 0)
    {
        NavVcopy(plannedVelocity, res);
        return 0;
    }
    int ns = 0;
    for (int k = 0; k < m_Params.depth; ++k)
    {
        float minPenalty = FLT_MAX;
        float bvel[3] = { 0, 0, 0 };
        for (int i = 0; i < npat; ++i)
        {
            float vcand[3] = { res[0] + pat[i * 2 + 0] * cr, 0, res[2] + pat[i * 2 + 1] * cr };
            // The small tolerance keeps candidates that rounding pushes just over vmax, such as
            // the one straight ahead when the desired speed is vmax itself.
            if (vcand[0] * vcand[0] + vcand[2] * vcand[2] > (vmax + 0.001f) * (vmax + 0.001f))
                continue;
            const float penalty = ScoreCandidate(vcand, cr / 10, position, radius, velocity, desiredVelocity, steerTarget, log);
            ns++;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                NavVcopy(bvel, vcand);
            }
        }
        // The next pass searches around the winner at half the radius: vmax 3.5 and bias 0.7 give
        // 1.05, 0.525 and 0.2625. The pattern's centre point scores the winner again, so a pass
        // can keep it.
        NavVcopy(res, bvel);
        cr *= 0.5f;
    }
    NavVcopy(plannedVelocity, res);
    return ns;
}
