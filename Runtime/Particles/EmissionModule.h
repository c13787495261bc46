#pragma once

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemTypes.h"

enum EmissionType
{
    kEmissionOverTime = 0,
    kEmissionOverDistance = 1
};

// How many particles a step owes: a rate over time or over the emitter's travel, with the
// fraction carried between steps, plus up to four bursts per loop. It only counts.
class EmissionModule : public ParticleSystemModule
{
public:
    enum { kMaxBursts = 4 };

    EmissionModule();

    // Answers the total (rate and bursts); rateCount gets the rate's share. Times are within
    // the current loop of the given duration.
    int Emit(EmissionState& state, int& rateCount, const Vector3f& emitterVelocity, float t0, float t1, float dt,
             float duration) const;
    int CountBursts(float from, float to) const;
    int GetBurstCount() const { return burstCount < kMaxBursts ? burstCount : int(kMaxBursts); }
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCounts[kMaxBursts] = { "cnt0", "cnt1", "cnt2", "cnt3" };
        static const char* const kTimes[kMaxBursts] = { "time0", "time1", "time2", "time3" };
        TransferEnabled(transfer);
        transfer.TransferWithTypeString(type, "m_Type", "int");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstParticleCount[i], kCounts[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstTime[i], kTimes[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }

    int type;
    MinMaxCurve rate;
    UInt16 burstParticleCount[kMaxBursts];
    float burstTime[kMaxBursts];
    UInt8 burstCount;
};
