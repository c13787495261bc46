#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the download tests: fixed routes, one thread per
// connection, each connection closed after its response. No outside network is touched.
class LoopbackHttpServer
{
public:
    struct Response
    {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string> > headers;
        std::string body;
        // Announce this length instead of the body's (a truncated body); -1 sends the real one,
        // -2 sends none and ends the body by closing.
        long long contentLength = -1;
        // "user:password" that the route demands through a basic challenge; empty for none.
        std::string basicAuth;
        // Send this many body bytes, then wait until Release() before the rest.
        long long holdAfter = -1;
    };

    struct Request
    {
        std::string method;
        std::string path;
        std::string host;
        std::map<std::string, std::string> headers;  // lower-case names
        std::string body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int Port() const { return m_Port; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;

    void Route(const std::string& path, const Response& response);
    void Release();
    std::vector<Request> Requests();

private:
    void Accept();
    void Serve(int socket);

    int m_Listen;
    int m_Port;
    std::atomic<bool> m_Stop;
    std::thread m_Acceptor;
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_IsReleased;
    std::map<std::string, Response> m_Routes;
    std::vector<Request> m_Requests;
    std::vector<std::thread> m_Workers;
};
