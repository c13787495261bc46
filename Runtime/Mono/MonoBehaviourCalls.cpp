/*
 * Holds the parts of by-name script calls that need no managed runtime: choosing how one argument
 * is passed, converting numbers, wording the count error and queuing delayed calls.
 * RegisterInvokeMethodDelayed hands the delayed call manager InvokeCallback with a private copy of
 * the method name, and that callback goes on through the installed function pointer. Cancelling
 * and looking up pass the same callback together with NameMatches, which is how these calls are
 * told apart by method name.
 */
#include "Runtime/Mono/MonoBehaviourCalls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The element types from 2 to 13 are taken as one unbroken range, so two comparisons are
    // enough; string, at 14, falls just outside.
    bool IsPrimitive(int elementType)
    {
        return elementType >= kArgumentElementBoolean && elementType <= kArgumentElementR8;
    }

    bool IsNumber(int elementType)
    {
        return elementType == kArgumentElementI4 || elementType == kArgumentElementR4 ||
               elementType == kArgumentElementR8;
    }

    CallMethodByNameFunction* gCallMethodByName = nullptr;

    const int kInvokeModes = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate;

    // Does nothing when the object or its managed half is gone, or when no call function has been
    // installed. The result of the call is dropped.
    void InvokeCallback(Object* object, void* userData)
    {
        if (object == nullptr || object->GetManagedObject() == nullptr || gCallMethodByName == nullptr)
            return;
        gCallMethodByName(*object, static_cast<const char*>(userData));
    }

    void FreeNameCopy(void* userData)
    {
        // The label has to match the one the copy is allocated with in
        // RegisterInvokeMethodDelayed.
        VIREO_FREE(kMemScriptManager, userData);
    }

    bool NameMatches(void* callUserData, void* cancelUserData)
    {
        return cancelUserData == nullptr ||
               std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(cancelUserData)) == 0;
    }
}

ArgumentPassing DecideArgumentPassing(int parameterType, int argumentType, bool sameClass, bool derivedClass)
{
    if (IsPrimitive(parameterType))
    {
        if (parameterType == argumentType)
            return kArgumentPassAsIs;
        // Only I4, R4 and R8 convert into each other here: an Int32 argument (8) for a Single
        // parameter (12) gives kArgumentConvertToR4, while a Boolean (2) for the same parameter
        // goes to InvokeMember.
        if (!IsNumber(parameterType) || !IsNumber(argumentType))
            return kArgumentInvokeMember;
        switch (parameterType)
        {
            case kArgumentElementR8: return kArgumentConvertToR8;
            case kArgumentElementR4: return kArgumentConvertToR4;
            default: return kArgumentConvertToI4;
        }
    }
    switch (parameterType)
    {
        case kArgumentElementString:
            return argumentType == kArgumentElementString ? kArgumentPassAsIs : kArgumentInvokeMember;
        case kArgumentElementValueType:
            return sameClass ? kArgumentPassAsIs : kArgumentInvokeMember;
        case kArgumentElementClass:
            return sameClass || derivedClass ? kArgumentPassAsIs : kArgumentInvokeMember;
        case kArgumentElementObject:
            return kArgumentPassAsIs;
        default:
            return kArgumentInvokeMember;
    }
}

double ReadPrimitiveArgument(int elementType, const void* data)
{
    switch (elementType)
    {
        case kArgumentElementR8:
        {
            double value;
            std::memcpy(&value, data, sizeof(value));
            return value;
        }
        case kArgumentElementR4:
        {
            float value;
            std::memcpy(&value, data, sizeof(value));
            return double(value);
        }
        case kArgumentElementI4:
        {
            int32_t value;
            std::memcpy(&value, data, sizeof(value));
            return double(value);
        }
        default:
            return 0.0;
    }
}

int32_t ConvertArgumentToInt32(double value)
{
    // NaN has to be caught first, because it fails both comparisons below and would reach the
    // cast. 3e9 becomes 2147483647 and -2.7 becomes -2.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

std::string FormatParameterCountError(const char* methodName, const char* className, bool argumentGiven,
                                      int parameterCount)
{
    std::string text = FormatString("Failed to call function %s of class %s\n", methodName, className);
    if (argumentGiven)
        text += FormatString("Calling function %s with 1 parameter but the function requires %d.", methodName,
                             parameterCount);
    else
        text += FormatString("Calling function %s with no parameters but the function requires %d.", methodName,
                             parameterCount);
    return text;
}

bool ShouldDeliverMessageToBehaviour(bool behaviourEnabled, int messageOptions)
{
    return behaviourEnabled || (messageOptions & kDontSendToDisabled) == 0;
}

void SetInvokeCallMethodByName(CallMethodByNameFunction* function)
{
    gCallMethodByName = function;
}

bool IsValidInvokeRepeatRate(float rate)
{
    // Negative rates and NaN fail both tests, and so does 0.00001F itself.
    return rate > 0.00001F || rate == 0.0F;
}

bool RegisterInvokeMethodDelayed(Object& behaviour, const char* name, float delay, float repeatRate)
{
    if (!IsValidInvokeRepeatRate(repeatRate))
        return false;
    // From here on the answer is true even if nothing gets queued; false stands for a refused rate
    // alone.
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
        return true;
    if (name == nullptr)
        name = "";
    size_t length = std::strlen(name);
    char* copy = static_cast<char*>(VIREO_MALLOC(kMemScriptManager, length + 1));
    if (copy == nullptr)
        return true;
    // The queued call outlives the caller's string (InvokeMethodDelayed passes the buffer of a
    // local one), so it carries its own copy, terminator included, with FreeNameCopy to release
    // it.
    std::memcpy(copy, name, length + 1);
    calls->CallDelayed(&InvokeCallback, &behaviour, delay, copy, repeatRate, &FreeNameCopy, kInvokeModes);
    return true;
}

void CancelInvokeMethodDelayed(Object& behaviour, const char* name)
{
    // The cast only fits the parameter type; NameMatches reads the name and never writes it.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(&behaviour, &InvokeCallback, &NameMatches, const_cast<char*>(name));
}

bool IsInvokingMethodDelayed(Object& behaviour, const char* name)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->HasDelayedCall(&behaviour, &InvokeCallback, &NameMatches, const_cast<char*>(name));
}
