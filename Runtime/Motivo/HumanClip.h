#pragma once

#include "Runtime/Motivo/ClipEvaluation.h"

// A leaf clip of a humanoid avatar: its pose in muscle space with the body split into a
// motion transform (ground position, height and heading, shaped by the clip's root
// settings) and the body relative to it; the root delta, the previous feet, the target part
// at the target time, the loop correction and the mirrored result.
namespace motivo
{
    void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch);
    // X⁻¹ with the scale divided out of the translation: (−rotate(conj q, t)/s, conj q, 1/s).
    xform InverseXForm(const xform& x);
    xform MirrorXForm(const xform& x);
}
