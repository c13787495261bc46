using System;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // The laid-out scroll view and slider over the automatic layout, in real GUI passes.
    [TestFixture]
    public class GUILayoutScrollTests
    {
        static readonly Type kUtility = typeof(GUILayoutUtility);

        static GUILayoutSizeOption Option(int kind, object value)
        {
            Type kindType = GUIPass.kEngine.GetType("VireoEngine.GUILayoutSizeOptionKind");
            return (GUILayoutSizeOption)Activator.CreateInstance(typeof(GUILayoutSizeOption), GUIPass.kAll, null,
                                                                   new object[] { Enum.ToObject(kindType, kind), value }, null);
        }

        static void Reserve(float width, float height)
        {
            foreach (MethodInfo m in kUtility.GetMethods(GUIPass.kAll))
                if (m.Name == "ReserveRect" && m.GetParameters().Length == 4 && m.GetParameters()[0].ParameterType == typeof(float))
                {
                    m.Invoke(null, new object[] { width, height, GUIStyle.none, null });
                    return;
                }
            throw new MissingMethodException("ReserveRect");
        }

        sealed class LaidOutView
        {
            public GUISkin skin = GUIPass.ScrollSkin(0f);
            public Vector2 scroll;
            public Rect view, position, visible;

            public void OnGUI()
            {
                GUI.skin = skin;
                scroll = GUILayoutControls.BeginScrollView(scroll, Option(0, 100f), Option(1, 100f));
                Reserve(50f, 400f);
                object top = GUIPass.CallGUI("TopScrollView");
                view = (Rect)GUIPass.Field(top, "viewRect");
                position = (Rect)GUIPass.Field(top, "position");
                visible = (Rect)GUIPass.Field(top, "visibleRect");
                GUILayoutControls.EndScrollView();
            }
        }

        [Test]
        public void ALaidOutViewIsAsHighAsItsContentAndShowsTheVerticalBar()
        {
            LaidOutView s = new LaidOutView();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Repaint();
                Assert.AreEqual(100f, s.position.height, "the view takes its height option");
                Assert.AreEqual(400f, s.view.height, "the content's measured height");
                Assert.AreEqual(s.position.width - 15f, s.visible.width, "the vertical bar narrows the visible part");
            }
        }
    }
}
