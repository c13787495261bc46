using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VireoTests
{
    public class Calls
    {
        public int counter;

        public static int Add(int a, int b)
        {
            return a + b;
        }

        public static float Half(float value)
        {
            return value / 2;
        }

        public static bool Not(bool value)
        {
            return !value;
        }

        public static int Length(string text)
        {
            return text == null ? -1 : text.Length;
        }

        public static string Echo(string text)
        {
            return text;
        }

        public static string NameOf(BaseFixture fixture)
        {
            return fixture == null ? "null" : fixture.GetType().Name;
        }

        public static int Sum(int[] values)
        {
            int sum = 0;
            foreach (int value in values)
                sum += value;
            return sum;
        }

        public static int One(int a)
        {
            return a;
        }

        public static int Three(int a, int b, int c)
        {
            return a + b + c;
        }

        public static bool ReturnsTrue()
        {
            return true;
        }

        public static bool ReturnsFalse()
        {
            return false;
        }

        public static bool ThrowsInsteadOfBool()
        {
            Thrower.Throw("no answer");
            return true;
        }

        public static void Fails()
        {
            Thrower.Throw("boom");
        }

        public int Increment()
        {
            return ++counter;
        }

        public bool HasCounted()
        {
            return counter > 0;
        }
    }

    public class WithConstructor
    {
        public int value;
        public List<int> items;

        public WithConstructor()
        {
            value = 7;
        }

        public WithConstructor(int start)
        {
            value = start;
        }
    }

    public class OnlyParameterConstructor
    {
        public OnlyParameterConstructor(int value)
        {
        }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor()
        {
            Thrower.Throw("constructor");
        }
    }

    // Raises through the engine's raise functions from a test internal call.
    public static class NativeRaiser
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Raise(int kind, int length);

        public static Exception Catch(int kind, int length)
        {
            try
            {
                Raise(kind, length);
            }
            catch (Exception e)
            {
                return e;
            }
            return null;
        }
    }

    // For the static call by name, which searches only the class itself. A lookup that found
    // nothing is remembered for every flag, so these names are looked up nowhere else.
    public class StaticCallBase
    {
        public static void StaticInBase()
        {
        }
    }

    public class StaticCallDerived : StaticCallBase
    {
    }
}
