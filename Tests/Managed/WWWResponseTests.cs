using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using System.Threading;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // The download's managed helpers, reached by reflection: they are the engine's own.
    [TestFixture]
    public class WWWResponseTests
    {
        static object Static(string name, params object[] arguments)
        {
            MethodInfo method = typeof(WWW).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
            try
            {
                return method.Invoke(null, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static Dictionary<string, string> Parse(string text) { return (Dictionary<string, string>)Static("ParseResponseHeaderString", text); }

        [Test]
        public void AStatusLineAndANamedLineGiveTwoEntries()
        {
            Dictionary<string, string> headers = Parse("HTTP/1.1 200 OK\nContent-Type: text/plain\n");
            Assert.AreEqual(2, headers.Count);
            Assert.AreEqual("HTTP/1.1 200 OK", headers["STATUS"]);
            Assert.AreEqual("text/plain", headers["CONTENT-TYPE"]);
        }

        [Test]
        public void LinesWithoutTheSeparatorArePassedOverAndTheLastOfANameStays()
        {
            Dictionary<string, string> headers = Parse("X-A: 1\r\nno separator\r\nX-Time:12:00\r\nx-a: 2\r\n");
            Assert.AreEqual(1, headers.Count);
            Assert.AreEqual("2", headers["X-A"]);
            Assert.Throws<ArgumentException>(() => Parse(null));
            Assert.AreEqual(0, Parse("").Count);
        }

        // Under tr-TR a culture-sensitive upper case of "i" is a dotted capital I, and a
        // culture-sensitive prefix test may match differently.
        [Test]
        public void NamesAndTheStatusLineReadTheSameUnderTurkish()
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
            try
            {
                Dictionary<string, string> headers = Parse("HTTP/1.1 200 OK\nx-item-id: 7\n");
                CollectionAssert.AreEquivalent(new[] { "STATUS", "X-ITEM-ID" }, headers.Keys);
                Assert.IsFalse(Parse("http/1.1 200 OK\n").ContainsKey("STATUS"), "the status prefix is compared ordinally");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        [Test]
        public void FlattenedHeadersAreKeysAndValuesInTurn()
        {
            Assert.IsNull(Static("FlattenedHeadersFrom", new object[] { null }));
            Assert.AreEqual(0, ((string[])Static("FlattenedHeadersFrom", new Hashtable())).Length);
            Hashtable one = new Hashtable();
            one["X-Name"] = 5;
            CollectionAssert.AreEqual(new[] { "X-Name", "5" }, (string[])Static("FlattenedHeadersFrom", one));
        }

        [TestCase("text/plain; charset=\"iso-8859-1\"; format=flowed", "iso-8859-1")]
        [TestCase("text/plain; CHARSET = 'utf-16' ", "utf-16")]
        [TestCase("text/plain;charset=us-ascii", "us-ascii")]
        [TestCase("text/plain", "utf-8")]
        [TestCase("text/plain; charset=", "utf-8")]
        public void TheCharsetParameterChoosesTheEncoding(string contentType, string webName)
        {
            Assert.AreEqual(webName, ((Encoding)Static("TextEncoderFor", contentType)).WebName);
        }
    }
}
