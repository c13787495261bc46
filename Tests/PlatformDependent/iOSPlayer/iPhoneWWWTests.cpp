#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <filesystem>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    struct Download
    {
        WWW* www;
        explicit Download(WWW* w) : www(w) {}
        ~Download() { if (www) www->Release(); }
        WWW* operator->() { return www; }
        std::string Body() { return std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()); }
    };

    WWW* Get(const std::string& url)
    {
        return WWW::Create(url.c_str(), nullptr, 0, WWWHeaders(), false, 0, 0);
    }

    class URLConnections : public ::testing::Test
    {
    protected:
        void SetUp() override { InstallURLConnectionDownloads(); }
        LoopbackHttpServer server;
    };

    LoopbackHttpServer::Response Body(const std::string& body)
    {
        LoopbackHttpServer::Response r;
        r.body = body;
        r.headers.push_back({"X-Fixture", "one"});
        return r;
    }
}

TEST_F(URLConnections, GetCollectsBodyHeadersAndProgress)
{
    server.Route("/file.txt", Body("hello loopback"));
    Download d(Get(server.Url("/file.txt")));
    ASSERT_NE(nullptr, d.www);
    d->BlockUntilDone();
    EXPECT_TRUE(d->IsDone());
    EXPECT_EQ(nullptr, d->GetError());
    EXPECT_EQ("hello loopback", d.Body());
    EXPECT_FLOAT_EQ(1.0f, d->GetProgress());
    EXPECT_EQ(0.0, d->GetETA());
    EXPECT_EQ(1, d->GetType());
    // Header lines only, as the server sent them; the status line comes beside them.
    EXPECT_EQ("Connection: close\nX-Fixture: one\nContent-Length: 14\n", d->GetResponseHeaders());
    EXPECT_EQ("HTTP/1.1 200 OK", d->GetResponseStatusLine());
    EXPECT_EQ(nullptr, d->GetWebStream());
}

TEST_F(URLConnections, StatusErrorsAndTruncatedBodies)
{
    Download missing(Get(server.Url("/nothing")));
    missing->BlockUntilDone();
    ASSERT_NE(nullptr, missing->GetError());
    EXPECT_STREQ("404 not found", missing->GetError());
    EXPECT_EQ(0u, missing->GetSize());
    EXPECT_FALSE(missing->HasDownloaded());

    LoopbackHttpServer::Response cut = Body("only part");
    cut.contentLength = 1000;
    server.Route("/cut", cut);
    Download truncated(Get(server.Url("/cut")));
    truncated->BlockUntilDone();
    ASSERT_NE(nullptr, truncated->GetError());
    EXPECT_FALSE(truncated->HasDownloaded());
}

TEST_F(URLConnections, UserInformationIsStrippedAndAnswersOnlyItsOwnHost)
{
    LoopbackHttpServer::Response secret = Body("secret");
    secret.basicAuth = "alice:s3cret";
    server.Route("/secret", secret);
    const std::string withUser = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/secret";
    Download d(Get(withUser));
    EXPECT_EQ(server.Url("/secret"), d->GetUrl());
    d->BlockUntilDone();
    EXPECT_EQ(nullptr, d->GetError());
    EXPECT_EQ("secret", d.Body());
    // The challenge's response is replaced by the answer's, status line and headers alike.
    EXPECT_EQ("HTTP/1.1 200 OK", d->GetResponseStatusLine());
    EXPECT_EQ("Connection: close\nX-Fixture: one\nContent-Length: 6\n", d->GetResponseHeaders());

    // A redirect to another host name: the credentials are not sent there.
    LoopbackHttpServer::Response move;
    move.status = 302;
    move.reason = "Found";
    move.headers.push_back({"Location", server.Url("/secret", "localhost")});
    server.Route("/move", move);
    Download moved(Get("http://alice:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/move"));
    moved->BlockUntilDone();
    ASSERT_NE(nullptr, moved->GetError());
    EXPECT_STREQ("401 unauthorized", moved->GetError());
    for (const LoopbackHttpServer::Request& r : server.Requests())
    {
        if (r.host.compare(0, 9, "localhost") == 0)
        {
            EXPECT_EQ(0u, r.headers.count("authorization"));
        }
    }
}

TEST_F(URLConnections, PostsBodyAndHeadersOnlyWithABody)
{
    server.Route("/post", Body("ok"));
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    headers["X-Extra"] = "1";
    const std::string form = "a=1&b=2";
    Download post(WWW::Create(server.Url("/post").c_str(), form.data(), int(form.size()), headers, false, 0, 0));
    post->BlockUntilDone();
    Download get(WWW::Create(server.Url("/post").c_str(), form.data(), 0, headers, false, 0, 0));
    get->BlockUntilDone();
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    const LoopbackHttpServer::Request& p = requests[0].method == "POST" ? requests[0] : requests[1];
    const LoopbackHttpServer::Request& g = requests[0].method == "POST" ? requests[1] : requests[0];
    EXPECT_EQ("POST", p.method);
    EXPECT_EQ(form, p.body);
    EXPECT_EQ("7", p.headers.at("content-length"));
    EXPECT_EQ("application/x-www-form-urlencoded", p.headers.at("content-type"));
    EXPECT_EQ("1", p.headers.at("x-extra"));
    EXPECT_EQ("GET", g.method);
    EXPECT_EQ(0u, g.headers.count("x-extra"));
}

TEST_F(URLConnections, HeadersWithLineBreaksAreRefusedBeforeAnyRequest)
{
    server.Route("/post", Body("ok"));
    const char* bad[][2] = {{"X-A", "v\r\nInjected: 1"}, {"X-B\n", "v"}, {"X-C", "v\rw"}};
    for (const auto& field : bad)
    {
        WWWHeaders headers;
        headers[field[0]] = field[1];
        Download d(WWW::Create(server.Url("/post").c_str(), "x", 1, headers, false, 0, 0));
        EXPECT_TRUE(d->IsDone());
        EXPECT_NE(nullptr, d->GetError());
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(URLConnections, ProgressStaysZeroWithoutALengthAndMovesWithOne)
{
    const std::string body(200000, 'z');
    LoopbackHttpServer::Response unknown = Body(body);
    unknown.contentLength = -2;
    unknown.holdAfter = 1000;
    server.Route("/unknown", unknown);
    LoopbackHttpServer::Response known = Body(body);
    known.holdAfter = 50000;
    server.Route("/known", known);

    Download a(Get(server.Url("/unknown")));
    Download b(Get(server.Url("/known")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((a->GetSize() < 1000 || b->GetSize() < 50000) && std::chrono::steady_clock::now() < deadline)
        a->GetProgress();
    EXPECT_FALSE(a->IsDone());
    EXPECT_EQ(0.0f, a->GetProgress());
    EXPECT_FLOAT_EQ(0.25f, b->GetProgress());
    EXPECT_GT(b->GetETA(), 0.0);
    EXPECT_LT(b->GetETA(), 1e9);
    server.Release();
    a->BlockUntilDone();
    b->BlockUntilDone();
    EXPECT_EQ(body.size(), a->GetSize());
    EXPECT_FLOAT_EQ(1.0f, b->GetProgress());
}

TEST_F(URLConnections, AContainerBecomesAWebStreamAndAnythingElseStaysPlain)
{
    const std::vector<FixtureFile> files = {{"CAB-web", NoiseBytes(250000, 5)}, {"CAB-web.resS", "res"}};
    server.Route("/bundle.vireo3d", Body(BuildContainer(files)));
    Download d(WWW::Create(server.Url("/bundle.vireo3d").c_str(), nullptr, 0, WWWHeaders(), false, 0, ReferenceCRC(files)));
    d->BlockUntilDone();
    ASSERT_NE(nullptr, d->GetWebStream());
    d->GetWebStream()->FinishNow();
    EXPECT_TRUE(d->IsDone());
    EXPECT_FALSE(d->GetWebStream()->HasError()) << d->GetWebStream()->GetError();
    ASSERT_EQ(2u, d->GetWebStream()->GetFileStream()->GetDirectory().size());
    EXPECT_FALSE(d->IsCached());
}

TEST_F(URLConnections, ASilentServerEndsADownloadAfterItsInactivityTimeoutUnlessThatIsZero)
{
    LoopbackHttpServer::Response silent = Body("late");
    silent.holdAfter = 0;
    server.Route("/silent", silent);
    const double before = WWW::GetInactivityTimeout();
    EXPECT_EQ(60.0, before);
    WWW::SetInactivityTimeout(0.2);
    // Timed from before the request starts: on a loaded machine the second request's set-up
    // may use up part of the first one's timeout.
    const auto start = std::chrono::steady_clock::now();
    Download timed(Get(server.Url("/silent")));
    WWW::SetInactivityTimeout(0.0);
    Download patient(Get(server.Url("/silent")));
    WWW::SetInactivityTimeout(before);

    timed->BlockUntilDone();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    ASSERT_NE(nullptr, timed->GetError());
    EXPECT_STREQ("The download timed out: nothing arrived for 0.2 seconds.", timed->GetError());
    EXPECT_FALSE(timed->HasDownloaded());

    // Well past the other's timeout, the one without any is still waiting, and then completes.
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    bool waiting = true;
    while (waiting && std::chrono::steady_clock::now() < later)
        waiting = !patient->IsDone();
    EXPECT_TRUE(waiting);
    server.Release();
    patient->BlockUntilDone();
    EXPECT_EQ(nullptr, patient->GetError());
    EXPECT_EQ("late", patient.Body());
}

// A file address of this machine is read like a download, its size known from the start; a
// name with a space, "#" and "%" reaches the file through its escapes.
TEST_F(URLConnections, AFileAddressServesARegularFileOfThisMachine)
{
    ScopedTestFolder folder;
    const std::string path = folder.Path() + "/a b#1%.txt";
    std::ofstream(path, std::ios::binary) << "hello file";
    Download d(Get("file://" + folder.Path() + "/a%20b%231%25.txt"));
    d->BlockUntilDone();
    EXPECT_EQ(nullptr, d->GetError()) << d->GetError();
    EXPECT_EQ("hello file", d.Body());
    EXPECT_FLOAT_EQ(1.0f, d->GetProgress());
    EXPECT_TRUE(d->HasDownloaded());
    Download local(Get("file://localhost" + folder.Path() + "/a%20b%231%25.txt"));
    local->BlockUntilDone();
    EXPECT_EQ("hello file", local.Body());
}

// Anything but a regular file of this machine is refused before a transfer starts, and a web
// address never becomes a file one through a redirect.
TEST_F(URLConnections, AFileAddressOfAFolderADeviceAnotherMachineOrARedirectIsRefused)
{
    ScopedTestFolder folder;
    const std::string file = folder.Path() + "/secret.txt";
    std::ofstream(file, std::ios::binary) << "secret";
    std::filesystem::create_directory(folder.Path() + "/sub");
    const struct
    {
        std::string url;
        const char* error;
    } refused[] = {
        {"file://" + folder.Path() + "/sub", "The file address names no readable file: "},
        {"file://" + folder.Path() + "/missing.txt", "The file address names no readable file: "},
        {"file:///dev/zero", "The file address names no readable file: /dev/zero"},
        {"file://" + folder.Path() + "/secret.txt%00.png", "The file address names no readable file: "},
        {"file://elsewhere" + file, "The file address cannot be read as one."},
    };
    for (const auto& c : refused)
    {
        Download d(Get(c.url));
        ASSERT_TRUE(d->IsDone()) << c.url;
        ASSERT_NE(nullptr, d->GetError()) << c.url;
        EXPECT_EQ(0u, std::string(d->GetError()).find(c.error)) << c.url << ": " << d->GetError();
        EXPECT_EQ(0u, d->GetSize()) << c.url;
    }
    Download posted(WWW::Create(("file://" + file).c_str(), "x", 1, WWWHeaders(), false, 0, 0));
    ASSERT_NE(nullptr, posted->GetError());
    EXPECT_STREQ("A file address takes no request body.", posted->GetError());

    LoopbackHttpServer::Response away = Body("");
    away.status = 302;
    away.reason = "Found";
    away.headers.push_back({"Location", "file://" + file});
    server.Route("/away", away);
    Download redirected(Get(server.Url("/away")));
    redirected->BlockUntilDone();
    EXPECT_NE(nullptr, redirected->GetError());
    EXPECT_EQ(std::string::npos, redirected.Body().find("secret"));
}
