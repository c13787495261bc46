#include "Tests/Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
    std::string Base64(const std::string& in)
    {
        static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        for (; i + 2 < in.size(); i += 3)
        {
            const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
            out += table[v >> 18];
            out += table[(v >> 12) & 63];
            out += table[(v >> 6) & 63];
            out += table[v & 63];
        }
        if (i + 1 == in.size())
        {
            const uint32_t v = uint8_t(in[i]) << 16;
            out += table[v >> 18];
            out += table[(v >> 12) & 63];
            out += "==";
        }
        else if (i + 2 == in.size())
        {
            const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
            out += table[v >> 18];
            out += table[(v >> 12) & 63];
            out += table[(v >> 6) & 63];
            out += '=';
        }
        return out;
    }

    bool SendAll(int socket, const char* data, size_t length)
    {
        while (length > 0)
        {
            const ssize_t n = send(socket, data, length, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            length -= size_t(n);
        }
        return true;
    }
}

LoopbackHttpServer::LoopbackHttpServer() : m_Listen(-1), m_Port(0), m_Stop(false), m_IsReleased(false)
{
    m_Listen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_Listen, 64);
    socklen_t length = sizeof address;
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread(&LoopbackHttpServer::Accept, this);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_Stop = true;
    Release();
    m_Acceptor.join();
    close(m_Listen);
    for (std::thread& t : m_Workers)
        t.join();
}

std::string LoopbackHttpServer::Url(const std::string& path, const std::string& host) const
{
    return "http://" + host + ":" + std::to_string(m_Port) + path;
}

void LoopbackHttpServer::Route(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = response;
}

void LoopbackHttpServer::Release()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_IsReleased = true;
    m_Released.notify_all();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void LoopbackHttpServer::Accept()
{
    while (!m_Stop)
    {
        pollfd p{m_Listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        const int s = accept(m_Listen, nullptr, nullptr);
        if (s < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Workers.emplace_back(&LoopbackHttpServer::Serve, this, s);
    }
}

void LoopbackHttpServer::Serve(int s)
{
    std::string in;
    char buffer[65536];
    size_t headerEnd = std::string::npos;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{s, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        in.append(buffer, size_t(n));
    }
    if (headerEnd == std::string::npos)
    {
        close(s);
        return;
    }
    Request request;
    const std::string head = in.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t sp1 = first.find(' ');
    const size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size())
    {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos)
            e = head.size();
        const std::string line = head.substr(pos, e - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
        pos = e + 2;
    }
    request.host = request.headers["host"];
    size_t contentLength = 0;
    if (request.headers.count("content-length"))
        contentLength = std::stoul(request.headers["content-length"]);
    std::string body = in.substr(headerEnd + 4);
    while (body.size() < contentLength && std::chrono::steady_clock::now() < deadline)
    {
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        body.append(buffer, size_t(n));
    }
    request.body = body;

    Response response;
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
        const std::string route = request.path.substr(0, request.path.find('?'));
        found = m_Routes.count(route) != 0;
        if (found)
            response = m_Routes[route];
    }
    if (!found)
    {
        response = Response();
        response.status = 404;
        response.reason = "Not Found";
        response.body = "missing";
    }
    if (!response.basicAuth.empty() && request.headers["authorization"] != "Basic " + Base64(response.basicAuth))
    {
        response = Response();
        response.status = 401;
        response.reason = "Unauthorized";
        response.headers.push_back({"WWW-Authenticate", "Basic realm=\"test\""});
        response.body = "denied";
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\nConnection: close\r\n";
    for (const auto& h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (response.contentLength != -2)
        out += "Content-Length: " + std::to_string(response.contentLength >= 0 ? (unsigned long long)response.contentLength
                                                                               : (unsigned long long)response.body.size()) + "\r\n";
    out += "\r\n";
    bool ok = SendAll(s, out.data(), out.size());
    if (ok && response.holdAfter >= 0 && size_t(response.holdAfter) < response.body.size())
    {
        ok = SendAll(s, response.body.data(), size_t(response.holdAfter));
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Released.wait_for(lock, std::chrono::seconds(20), [&] { return m_IsReleased; });
        lock.unlock();
        if (ok)
            SendAll(s, response.body.data() + response.holdAfter, response.body.size() - size_t(response.holdAfter));
    }
    else if (ok)
        SendAll(s, response.body.data(), response.body.size());
    shutdown(s, SHUT_WR);
    close(s);
}
