/*
 * Passes a gradient through a transfer object as a fixed sequence of named fields: keys, color
 * times, alpha times, then the two counts. The same sequence serves reading and writing, so both
 * agree on names and order.
 */
#pragma once

// The gradient's serialized form, kept beside the transfers so that the math library needs
// none of them.
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

template<class TransferFunction>
void GradientNEW::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxNumKeys] = { "key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7" };
    static const char* const kColorTimeNames[kMaxNumKeys] = { "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7" };
    static const char* const kAlphaTimeNames[kMaxNumKeys] = { "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7" };

    // Every slot goes through, used or not, so the set of fields does not depend on the key
    // counts.
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        transfer.Transfer(m_Keys[i], kKeyNames[i], kHiddenFieldMask);
    }
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kHiddenFieldMask);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kHiddenFieldMask);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kHiddenFieldMask);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kHiddenFieldMask);
    transfer.Align();

    // Runs last, once the times and both counts have been read.
    if (transfer.IsReading())
    {
        ValidateColorKeys();
        ValidateAlphaKeys();
    }
}
