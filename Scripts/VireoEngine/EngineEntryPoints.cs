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

    class AttributeHelperEngine
    {
        static System.Type[] GetRequiredComponents(System.Type klass)
        {
            return null;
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
