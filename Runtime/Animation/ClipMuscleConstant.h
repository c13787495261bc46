#pragma once

#include <cstddef>
#include "Runtime/Motivo/Clip.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// The transfers of the muscle data every clip carries for the state-machine runtime (the
// records are the runtime's); its arrays live in the clip's chained allocator.
namespace motivo
{
    // The three walks of the clip's transfer. Writing links a zero "Clip" and an empty
    // "ValueArrayConstant" first when they are missing. Reading checks every count against
    // the bytes left and answers false, with the reason, for damaged data.
    void WriteClipMuscleConstant(ClipMuscleConstant& constant, BinaryWriteTransfer& transfer, memory::Allocator& allocator);
    bool ReadClipMuscleConstant(ClipMuscleConstant& constant, BinaryReadTransfer& transfer, memory::Allocator& allocator, const char*& failure);
    void DescribeClipMuscleConstant(TypeTreeTransfer& transfer, const char* name);
}
