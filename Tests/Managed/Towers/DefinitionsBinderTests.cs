using System;
using System.Collections.Generic;
using System.Runtime.Serialization;
using NUnit.Framework;

namespace TowersTests
{
    // The names a definitions stream may give: the game's event, action and vector classes, its
    // enumerations, simple values and the collections of them; nothing else, and no assembly
    // is loaded to find out.
    [TestFixture]
    public class DefinitionsBinderTests
    {
        const string Core = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
        const string Game = "VireoGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

        static object[] Admitted()
        {
            return new object[]
            {
                new object[] { Game, "TowerEvent", typeof(TowerEvent) },
                new object[] { Game, "GameAction", typeof(GameAction) },
                new object[] { Game, "SerialVector2", typeof(SerialVector2) },
                new object[] { Game, "GameHelperTypes", typeof(GameHelperTypes) },
                new object[] { Game, "GameEvent[]", typeof(GameEvent[]) },
                new object[] { Core, "System.String", typeof(string) },
                new object[] { Core, "System.Collections.Generic.Dictionary`2[[System.String, " + Core + "],[GameAction, " + Game + "]]",
                               typeof(Dictionary<string, GameAction>) },
                new object[] { Core, "System.Collections.Generic.KeyValuePair`2[[System.String, " + Core + "],[GameAction, " + Game + "]][]",
                               typeof(KeyValuePair<string, GameAction>[]) },
                new object[] { Core, "System.Collections.Generic.List`1[[SerialVector, " + Game + "]]", typeof(List<SerialVector>) },
            };
        }

        [TestCaseSource("Admitted")]
        public void TheDefinitionClassesAndTheirCollectionsAreAdmitted(string assembly, string type, Type expected)
        {
            Assert.AreEqual(expected, new DefinitionsBinder().BindToType(assembly, type));
        }

        [TestCase(Core, "System.DelegateSerializationHolder")]
        [TestCase(Core, "System.Collections.Hashtable")]
        [TestCase(Core, "System.Collections.Generic.List`1[[System.IO.FileInfo, " + Core + "]]")]
        [TestCase(Core, "System.Collections.Generic.List`1[[Evil.Payload, Evil]]")]
        [TestCase(Core, "System.Collections.Generic.SortedSet`1[[System.String, " + Core + "]]")]
        [TestCase(Core, "System.Collections.Generic.List`1[[System.String, " + Core + "]")]
        [TestCase(Core, "System.Collections.Generic.List`1[[System.String, " + Core + "],[System.String, " + Core + "]]")]
        [TestCase(Game, "Profile")]
        [TestCase(Game, "EventRegistry")]
        [TestCase(Game, "DefinitionsBinder")]
        [TestCase(Game, "LevelLayout")]
        [TestCase("System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089", "System.Uri")]
        [TestCase("VireoGameExtra", "TowerEvent")]
        [TestCase("", "TowerEvent")]
        [TestCase(null, "TowerEvent")]
        [TestCase(Game, null)]
        public void AnythingElseIsRefused(string assembly, string type)
        {
            Assert.Throws<SerializationException>(delegate { new DefinitionsBinder().BindToType(assembly, type); });
        }
    }
}
