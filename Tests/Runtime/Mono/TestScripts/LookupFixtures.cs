namespace VireoTests
{
    public class BaseFixture
    {
        public void OnlyInBase()
        {
        }

        public static void StaticInBase()
        {
        }

        public void TakesOne(int value)
        {
        }

        public void BaseSecond()
        {
        }
    }

    public class DerivedFixture : BaseFixture
    {
        public void OwnFirst()
        {
        }

        public int OwnSecond(int a, string b)
        {
            return a + b.Length;
        }

        // Two methods of one name: lookups take the first that passes their flags.
        public static int Twice(int value)
        {
            return value;
        }

        public int Twice()
        {
            return 2;
        }
    }

    public class UnrelatedFixture
    {
    }
}

// A class of this name lives in the duplicate assembly too.
namespace Shared
{
    public class Duplicate
    {
        public static int Slot()
        {
            return 2;
        }
    }
}

// The class library's class of this name wins over this one.
namespace System.Collections
{
    public class Stack
    {
    }
}

// Managed counterparts of the tests' native classes.
namespace VireoEngine
{
    public class ScriptProbe : Object
    {
    }

    public class NotAnEngineObject
    {
    }
}

namespace VireoTests
{
    public class GameScript : VireoEngine.MonoBehaviour
    {
    }

    public class GameAsset : VireoEngine.ScriptableObject
    {
    }
}
