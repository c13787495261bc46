namespace VireoEngine
{
    // Managed methods the engine calls by name. Their features fill in the bodies; until then
    // each call is answered without effect, so that the engine's lookups find every method.
    public sealed class Event
    {
        static void Internal_MakeMasterEventCurrent()
        {
        }
    }

    public partial class GUIUtility
    {
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
        }

        static void EndGUI(int layoutType)
        {
        }
    }

    public class GUI
    {
        static void CallWindowDelegate(object func, int id, object skin, int forceRect, float width, float height, object style)
        {
        }
    }

    // The engine asks it, by name, which components a script class requires.
    class AttributeHelperEngine
    {
        // Walks the class and its bases up to MonoBehaviour. A class deriving straight from
        // MonoBehaviour with one attribute answers that attribute's three slots, nulls included.
        static System.Type[] GetRequiredComponents(System.Type klass)
        {
            System.Collections.Generic.List<System.Type> required = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequireComponent), false);
                for (int i = 0; i < attributes.Length; i++)
                {
                    RequireComponent attribute = (RequireComponent)attributes[i];
                    if (required == null && attributes.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new System.Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new System.Collections.Generic.List<System.Type>();
                    if (attribute.m_Type0 != null)
                        required.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        required.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        required.Add(attribute.m_Type2);
                }
                klass = klass.BaseType;
            }
            return required == null ? null : required.ToArray();
        }

        static bool CheckIsEditorScript(System.Type klass)
        {
            return false;
        }
    }

    class SendMouseEvents
    {
        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
        }
    }
}
