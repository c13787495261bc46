using System.Collections.Generic;
using NUnit.Framework;
using Serialization;

namespace VireoEngineTests
{
    public class CopiedFields
    {
        public int visible = 1;
        string hidden = "h";
        public string Hidden { get { return hidden; } }
        public int Property { get; set; }
    }

    public class LevelSaveFieldCopierTests
    {
        [Test]
        public void NamedFieldsGoIntoATableAndBackAndOtherNamesArePassedOver()
        {
            CopiedFields source = new CopiedFields { visible = 5, Property = 3 };
            Dictionary<string, object> table = new Dictionary<string, object>();
            FieldCopier.CaptureFields(table, source, new[] { "hidden", "missing", "visible", "Property" });
            CollectionAssert.AreEquivalent(new[] { "hidden", "visible" }, table.Keys);
            Assert.AreEqual(5, table["visible"]);
            Assert.AreEqual("h", table["hidden"]);

            CopiedFields target = new CopiedFields();
            table["hidden"] = "back";
            table["missing"] = 9;
            FieldCopier.RestoreFields(table, target);
            Assert.AreEqual(5, target.visible);
            Assert.AreEqual("back", target.Hidden);
            Assert.AreEqual(0, target.Property);
        }
    }
}
