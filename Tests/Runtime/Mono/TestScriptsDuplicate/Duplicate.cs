namespace Shared
{
    // The same name as in the test scripts' assembly, in a later slot.
    public class Duplicate
    {
        public static int Slot()
        {
            return 3;
        }
    }
}
