// Forms posted from scripts and responses read by them (TestScripts/FormScriptCalls.cs), on the
// shared runtime, against the loopback server: the bodies arrive byte for byte, text follows
// the content type's charset, header names read the same in every culture, and header texts
// holding CR, LF or NUL never reach the wire.
#include <gtest/gtest.h>

#include <string>
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoUnusedAssetsWalk.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The object, if there is one, becomes the first script argument and the strings follow in
    // order, so the script methods must declare their parameters that way.
    ScriptingObject* Call(const char* method, std::initializer_list<std::string> strings, ScriptingObject* object = nullptr)
    {
        ScriptingInvocation call("VireoTests", "FormScriptCalls", method);
        if (object != nullptr)
            call.arguments.AddObject(object);
        // Strings go over as C strings, so an argument ends at its first NUL byte.
        for (const std::string& s : strings)
            call.arguments.AddString(s.c_str());
        return call.Call();
    }

    std::string Text(ScriptingObject* result)
    {
        // A null result becomes the visible text "<null>", so a comparison fails with a readable
        // message instead of converting a null string.
        return result != nullptr ? ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(result)) : "<null>";
    }

    LoopbackHttpServer::Response Body(const std::string& body)
    {
        LoopbackHttpServer::Response response;
        response.body = body;
        return response;
    }

    class FormApiManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            // The persistent manager may already exist from an earlier test in the same process,
            // so it is created only when absent.
            if (GetPersistentManagerPtr() == nullptr)
                InitPathNamePersistentManager();
            InstallURLConnectionDownloads();
            InstallApplicationPlayerServices();
            InstallMonoUnusedAssetsHooks();
        }
        void TearDown() override
        {
            // The preload manager is released while the script bridge is still installed.
            ReleasePreloadManager();
            UninstallMonoScriptBridge();
        }
        // A member, so each test gets its own server with no routes or recorded requests from
        // another test.
        LoopbackHttpServer server;
    };
}

TEST_F(FormApiManagedTest, AUrlEncodedFormArrivesByteForByte)
{
    server.Route("/form", Body("ok"));
    // The result is the error text, or "none", then a bar and the content type the form reported.
    EXPECT_EQ("none|application/x-www-form-urlencoded", Text(Call("PostUrlEncoded", {server.Url("/form")})));
    const LoopbackHttpServer::Request request = server.Requests().back();
    EXPECT_EQ("POST", request.method);
    // The two UTF-8 bytes of "ë", C3 AB, become %c3%ab with lower-case digits, the spaces become
    // plus signs, and the ampersand in the value becomes %26 so that it does not split the field.
    EXPECT_EQ("name=Zo%c3%ab+%26+co&score=42", request.body);
    EXPECT_EQ("application/x-www-form-urlencoded", request.headers.at("content-type"));
}

TEST_F(FormApiManagedTest, AMultipartFormWithANonAsciiFileNameArrivesByteForByte)
{
    server.Route("/upload", Body("ok"));
    const std::string result = Text(Call("PostMultipart", {server.Url("/upload")}));
    const std::string prefix = "none|multipart/form-data; boundary=\"";
    ASSERT_EQ(prefix, result.substr(0, prefix.size())) << result;
    // The boundary differs from form to form, so it is cut out of the result: the text after the
    // opening quote, less one character for the closing quote.
    const std::string boundary = result.substr(prefix.size(), result.size() - prefix.size() - 1);
    ASSERT_EQ(40u, boundary.size()) << result;
    const LoopbackHttpServer::Request request = server.Requests().back();
    EXPECT_EQ("multipart/form-data; boundary=\"" + boundary + "\"", request.headers.at("content-type"));
    // Each part opens with CR LF, two dashes and the boundary, and the last boundary has two more
    // dashes after it. The file name is not ASCII, so it is written as a quoted-printable encoded
    // word, where "é" is =C3=A9 and the space is an underscore. The file's bytes are built with an
    // explicit length of 4, because the first one is NUL and a plain literal would end there.
    const std::string expected = "\r\n--" + boundary +
                                 "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                                 "Content-disposition: form-data; name=\"player\"\r\n\r\nAna"
                                 "\r\n--" + boundary +
                                 "\r\nContent-Type: application/x-save\r\n"
                                 "Content-disposition: form-data; name=\"save\"; filename=\"=?utf-8?Q?partie_=C3=A9.dat?=\"\r\n\r\n" +
                                 std::string("\x00\x01\x02\xff", 4) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(expected, request.body);
}

TEST_F(FormApiManagedTest, TextFollowsAQuotedCharsetAndFallsBackToUtf8)
{
    // In ISO-8859-1 "é" is the single byte E9, which is not valid UTF-8 here, so the expected C3
    // A9 can only come from honouring the charset. The quotes and the parameter after it must not
    // become part of the charset's name.
    LoopbackHttpServer::Response latin = Body("\xE9t\xE9");
    latin.headers.push_back({"Content-Type", "text/plain; charset=\"iso-8859-1\"; format=flowed"});
    server.Route("/latin", latin);
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", Text(Call("Text", {server.Url("/latin")})));

    // The same text already in UTF-8 and with no charset named: the bytes come back unchanged.
    LoopbackHttpServer::Response plain = Body("\xC3\xA9t\xC3\xA9");
    plain.headers.push_back({"Content-Type", "text/plain"});
    server.Route("/plain", plain);
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", Text(Call("Text", {server.Url("/plain")})));

    // An unknown charset also falls back to UTF-8, but unlike a missing one it is reported on the
    // console.
    LoopbackHttpServer::Response unknown = Body("\xC3\xA9t\xC3\xA9");
    unknown.headers.push_back({"Content-Type", "text/plain; charset=no-such-charset"});
    server.Route("/unknown", unknown);
    ReportCapture log;
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", Text(Call("Text", {server.Url("/unknown")})));
    EXPECT_NE(std::string::npos, log.Console().find("Unsupported encoding: 'no-such-charset'")) << log.Console();
}

TEST_F(FormApiManagedTest, HeaderNamesReadTheSameUnderTurkishAsUnderTheInvariantCulture)
{
    LoopbackHttpServer::Response response = Body("x");
    // The name has the letter "i" in it on purpose: Turkish casing turns "i" into a dotted
    // capital, so upper-casing by the current culture would not give "X-ITEM-ID".
    response.headers.push_back({"X-Item-Id", "7"});
    server.Route("/item", response);
    const std::string invariant = Text(Call("HeaderNames", {server.Url("/item"), ""}));
    EXPECT_NE(std::string::npos, invariant.find("X-ITEM-ID=7")) << invariant;
    EXPECT_NE(std::string::npos, invariant.find("STATUS=HTTP/1.1 200 OK")) << invariant;
    // The whole text is compared, so a change to any header name or value under the Turkish
    // culture shows up.
    EXPECT_EQ(invariant, Text(Call("HeaderNames", {server.Url("/item"), "tr-TR"})));
}

// The header text holds the header lines alone; the dictionary's "STATUS" entry still has the
// status line, which the download hands over beside the text.
TEST_F(FormApiManagedTest, TheHeaderTextHoldsNoStatusLineAndTheDictionaryStillHasIt)
{
    LoopbackHttpServer::Response response = Body("x");
    response.headers.push_back({"X-Item-Id", "7"});
    server.Route("/text", response);
    // Lines end in a bare LF, not CR LF, and the header text ends before the bar. What follows the
    // bar is the "STATUS" entry. The length is 1 for the body "x".
    EXPECT_EQ("Connection: close\nX-Item-Id: 7\nContent-Length: 1\n|HTTP/1.1 200 OK", Text(Call("HeaderText", {server.Url("/text")})));
}

TEST_F(FormApiManagedTest, TextAndHeadersRefuseBeforeTheDownloadIsDone)
{
    LoopbackHttpServer::Response held = Body("later");
    // Holds the response back until Release is called, so the reads below happen while the
    // download is certainly unfinished, without relying on timing.
    held.holdAfter = 0;
    server.Route("/held", held);
    ScriptingObject* www = Call("Begin", {server.Url("/held")});
    // One refusal for the text and one for the headers, joined by a bar.
    EXPECT_EQ("WWW is not finished downloading yet|WWW is not finished downloading yet", Text(Call("ReadBeforeDone", {}, www)));
    server.Release();
    // The same object finishes normally once released, so the early reads did it no harm.
    EXPECT_EQ("none|later", Text(Call("Finish", {}, www)));
}

TEST_F(FormApiManagedTest, HeaderTextsWithCrLfOrNulAreRefusedBeforeTheWire)
{
    server.Route("/plain.txt", Body("plain body"));
    // A harmless header goes through first. This shows that the route and the script method work,
    // so the refusals below are due to the header text alone.
    EXPECT_EQ("none", Text(Call("PostWithHeader", {server.Url("/plain.txt"), "X-Fine", "yes"})));
    // Counted after the good request, so an unchanged count at the end means that none of the
    // refused ones was sent.
    const size_t before = server.Requests().size();
    const struct
    {
        // The cases cover CR LF, a lone CR, and a lone LF in the name, then a NUL in a value and
        // in a name that is not ASCII. NUL is spelled out as <NUL>, since a real one would cut the
        // argument short in Call.
        std::string name, value;
    } cases[] = {{"X-Evil", "a\r\nHost: elsewhere"}, {"X-Evil", "a\rb"}, {"X-Ev\nil", "a"}, {"X-Evil", "a<NUL>b"}, {"X-\xC3\xA9<NUL>", "v"}};
    for (const auto& c : cases)
    {
        // Each refusal shows up twice: as the text the script gets back and as a console message,
        // which differs in the case of its first letter.
        ReportCapture log;
        EXPECT_EQ("Header names and values must not contain CR, LF or NUL.",
                  Text(Call("PostWithHeader", {server.Url("/plain.txt"), c.name, c.value})));
        EXPECT_NE(std::string::npos, log.Console().find("header names and values must not contain CR, LF or NUL")) << log.Console();
    }
    EXPECT_EQ(before, server.Requests().size());
}
