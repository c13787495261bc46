using System;
using System.Runtime.Serialization;

namespace VireoEngine
{
    // Misuse of the script API that scripts must see, raised by the engine with a message that
    // names the problem.
    [Serializable]
    public class VireoException : Exception
    {
        const int Result = unchecked((int)0x80004003);

        public VireoException()
            : base("An engine error occurred.")
        {
            HResult = Result;
        }

        public VireoException(string message)
            : base(message)
        {
            HResult = Result;
        }

        public VireoException(string message, Exception innerException)
            : base(message, innerException)
        {
            HResult = Result;
        }

        protected VireoException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            HResult = Result;
        }
    }
}
