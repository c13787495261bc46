using System.Text;
using VireoEngine;

namespace VireoTests
{
    // Records the particle collision messages its object receives as "<own>:<other>".
    public class ParticleHitRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();

        public static string TakeLog()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }

        void OnParticleCollision(GameObject other)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(gameObject.name + ":" + (other != null ? other.name : "null"));
        }
    }
}
