using System.Text;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class WWWFormTests
    {
        static string Ascii(byte[] bytes) { return Encoding.ASCII.GetString(bytes); }

        [TestCase(new byte[] { (byte)'a', 32, (byte)'b' }, "a+b")]
        [TestCase(new byte[] { 0x7F }, "%7f")]
        [TestCase(new byte[] { 0xC3, 0xA9 }, "%c3%a9")]
        [TestCase(new byte[] { 9 }, "%09")]
        [TestCase(new byte[] { (byte)'&', (byte)'=', (byte)'%', (byte)'+', (byte)'~' }, "%26%3d%25%2b~")]
        [TestCase(new byte[0], "")]
        public void UrlEncodeEscapesWithLowerCaseDigits(byte[] input, string expected)
        {
            Assert.AreEqual(expected, Ascii(WWWEscaping.URLEncode(input)));
        }

        [Test]
        public void QuotedPrintableUsesUpperCaseDigitsAndUnderscores()
        {
            Assert.AreEqual("partie_=C3=A9.dat", WWWEscaping.QPEncode("partie \u00e9.dat", Encoding.UTF8));
            Assert.AreEqual("=3D=3F", WWWEscaping.QPEncode("=?", Encoding.UTF8));
            CollectionAssert.AreEqual(new byte[] { (byte)'F', (byte)'F' }, WWWEscaping.Byte2Hex(255, Encoding.ASCII.GetBytes("0123456789ABCDEF")));
        }

        [Test]
        public void SevenBitCleanMeansPrintableAscii()
        {
            Assert.IsTrue(WWWEscaping.SevenBitClean(new byte[0]));
            Assert.IsTrue(WWWEscaping.SevenBitClean("Plain text ~", Encoding.UTF8));
            Assert.IsFalse(WWWEscaping.SevenBitClean("tab\there", Encoding.UTF8));
            Assert.IsFalse(WWWEscaping.SevenBitClean("\u00e9", Encoding.UTF8));
            Assert.IsTrue(WWWEscaping.ByteArrayContains(new byte[] { 1, 2, 3 }, 2));
            Assert.IsFalse(WWWEscaping.ByteArrayContains(new byte[0], 2));
        }

        [Test]
        public void AUrlEncodedFormSeparatesItsFieldsOnce()
        {
            WWWForm form = new WWWForm();
            form.AddField("a b", "1");
            form.AddField("c", "x&y");
            Assert.AreEqual("a+b=1&c=x%26y", Ascii(form.data));
            Assert.AreEqual(1, form.headers.Count);
            Assert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"]);
            Assert.AreEqual("", Ascii(new WWWForm().data));
        }

        [Test]
        public void AFileMakesTheFormMultipartWithItsBoundaryQuoted()
        {
            WWWForm form = new WWWForm();
            form.AddField("=?odd", "v");
            form.AddBinaryData("file", new byte[] { 1 });
            string type = (string)form.headers["Content-Type"];
            StringAssert.StartsWith("multipart/form-data; boundary=\"", type);
            string boundary = type.Substring("multipart/form-data; boundary=\"".Length).TrimEnd('"');
            string body = Encoding.UTF8.GetString(form.data);
            StringAssert.Contains("name=\"=?utf-8?Q?=3D=3Fodd?=\"", body, "a name that reads as an encoded word is encoded");
            StringAssert.Contains("name=\"file\"; filename=\"file.dat\"\r\n\r\n\u0001", body);
            StringAssert.EndsWith("\r\n--" + boundary + "--\r\n", body);
        }

        [Test]
        public void AFormConstructorWithoutAFormRaises()
        {
            Assert.Throws<System.NullReferenceException>(() => new WWW("http://127.0.0.1:1/", (WWWForm)null));
        }

        [Test]
        public void RuleTextKeepsItsTextOrTheValueName()
        {
            Assert.AreEqual("free text", new RuleTextAttribute("free text").ToString());
            Assert.AreEqual("Others", new RuleTextAttribute(RPCMode.Others).ToString());
        }
    }
}
