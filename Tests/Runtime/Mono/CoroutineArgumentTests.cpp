/*
 * Feeds literal values to the free functions behind calls by name and compares what they return;
 * no fixture or running script is involved and the tests share no state. The first covers the
 * choice of how an argument is passed, the second the number conversions that some of those
 * choices ask for. The other two cover the text for a wrong parameter count and the filter that
 * keeps messages from disabled behaviours.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"

// How the one optional argument of a call by name (SendMessage, StartCoroutine, Invoke) and a
// message's data word reach a script method.
namespace
{
TEST(CoroutineArgumentTest, PassingFollowsTheParameterType)
{
    struct Case
    {
        // The two flags matter for value types and classes: a value type needs the exact class,
        // while a class parameter also accepts a derived one.
        int parameter;
        int argument;
        bool sameClass;
        bool derivedClass;
        ArgumentPassing expected;
    };
    // Primitive element types that take part in no conversion here, so a row using one expects the
    // runtime's own call.
    const int kU1 = 5;
    const int kI8 = 10;
    // All six mixed pairs of I4, R4 and R8 convert to the parameter's type. An object parameter
    // takes an I4 as it is, even with both flags false. In the last row both flags are true and
    // the answer is still the runtime's own call, so matching classes do not override the
    // parameter type.
    const Case cases[] = {
        {kArgumentElementI4, kArgumentElementI4, true, true, kArgumentPassAsIs},
        {kArgumentElementBoolean, kArgumentElementBoolean, true, true, kArgumentPassAsIs},
        {kArgumentElementR4, kArgumentElementI4, false, false, kArgumentConvertToR4},
        {kArgumentElementR4, kArgumentElementR8, false, false, kArgumentConvertToR4},
        {kArgumentElementR8, kArgumentElementR4, false, false, kArgumentConvertToR8},
        {kArgumentElementR8, kArgumentElementI4, false, false, kArgumentConvertToR8},
        {kArgumentElementI4, kArgumentElementR4, false, false, kArgumentConvertToI4},
        {kArgumentElementI4, kArgumentElementR8, false, false, kArgumentConvertToI4},
        // No other primitive conversion exists.
        {kArgumentElementI4, kArgumentElementBoolean, false, false, kArgumentInvokeMember},
        {kI8, kArgumentElementI4, false, false, kArgumentInvokeMember},
        {kArgumentElementR4, kU1, false, false, kArgumentInvokeMember},
        // An int to a string parameter goes through the runtime's own call.
        {kArgumentElementString, kArgumentElementI4, false, false, kArgumentInvokeMember},
        {kArgumentElementString, kArgumentElementString, true, true, kArgumentPassAsIs},
        {kArgumentElementValueType, kArgumentElementValueType, true, true, kArgumentPassAsIs},
        {kArgumentElementValueType, kArgumentElementValueType, false, true, kArgumentInvokeMember},
        {kArgumentElementClass, kArgumentElementClass, false, true, kArgumentPassAsIs},
        {kArgumentElementClass, kArgumentElementClass, false, false, kArgumentInvokeMember},
        {kArgumentElementObject, kArgumentElementI4, false, false, kArgumentPassAsIs},
        // Arrays, generic instances and the like.
        {29, kArgumentElementClass, true, true, kArgumentInvokeMember},
    };
    for (const Case& c : cases)
    {
        // Names the row in a failure, since one expectation serves the whole table.
        SCOPED_TRACE(testing::Message() << c.parameter << " <- " << c.argument);
        EXPECT_EQ(c.expected, DecideArgumentPassing(c.parameter, c.argument, c.sameClass, c.derivedClass));
    }
}

TEST(CoroutineArgumentTest, NumbersConvertAndIntegersTruncateTowardZero)
{
    const int32_t i = 7;
    // -2.75 and 1e10 have exact binary forms, so comparing with EXPECT_EQ needs no tolerance.
    const float f = -2.75F;
    const double d = 1e10;
    EXPECT_EQ(7.0, ReadPrimitiveArgument(kArgumentElementI4, &i));
    EXPECT_EQ(-2.75, ReadPrimitiveArgument(kArgumentElementR4, &f));
    EXPECT_EQ(1e10, ReadPrimitiveArgument(kArgumentElementR8, &d));
    EXPECT_EQ(-2, ConvertArgumentToInt32(-2.75));
    EXPECT_EQ(2, ConvertArgumentToInt32(2.99));
    // 1e10 is beyond the int32 maximum of 2147483647 and ends at that limit, as -1e10 ends at the
    // minimum. A plain C++ cast of such a value, or of NaN, would be undefined.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), ConvertArgumentToInt32(1e10));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), ConvertArgumentToInt32(-1e10));
    EXPECT_EQ(0, ConvertArgumentToInt32(std::nan("")));
}

TEST(CoroutineArgumentTest, ParameterCountErrorsNameTheMethodAndClass)
{
    // The flag tells whether an argument was given and the number is how many the function
    // requires; only the second line of the text depends on them.
    EXPECT_EQ("Failed to call function Hit of class Player\nCalling function Hit with 1 parameter but the function "
              "requires 2.",
              FormatParameterCountError("Hit", "Player", true, 2));
    EXPECT_EQ("Failed to call function Hit of class Player\nCalling function Hit with no parameters but the "
              "function requires 1.",
              FormatParameterCountError("Hit", "Player", false, 1));
}

TEST(CoroutineArgumentTest, DisabledBehavioursGetOnlyMessagesForDisabledOnes)
{
    // An enabled behaviour gets the message even with kDontSendToDisabled. For a disabled one that
    // flag alone decides: the other two flags do not block delivery, and kSendToScripts does not
    // rescue it.
    EXPECT_TRUE(ShouldDeliverMessageToBehaviour(true, kDontSendToDisabled));
    EXPECT_TRUE(ShouldDeliverMessageToBehaviour(false, 0));
    EXPECT_TRUE(ShouldDeliverMessageToBehaviour(false, kSendToScripts | kExcludeFromMessageTable));
    EXPECT_FALSE(ShouldDeliverMessageToBehaviour(false, kDontSendToDisabled | kSendToScripts));
}
}
