// A real HTTP server for tests (tests/Support/http_test_server.py) on 127.0.0.1 and a free
// port: it serves a table of paths that the test fills, answers 404 for any other path, can
// redirect and throttle, and records every request's line and user agent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Support/TestFiles.h"

class PythonTestProcess;

class HttpTestServer {
public:
    struct Request {
        std::string line;   // "GET /path?query HTTP/1.1"
        std::string agent;  // the User-Agent header
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;

    // Serves the bytes at the path (without query) with the status; with a piece size, in
    // pieces of that many bytes with the pause (seconds) after each.
    void Serve(const std::string& path, const std::string& body, int piece = 0, double pause = 0,
               int status = 200);
    // Answers the path with a redirect (302) to the location.
    void Redirect(const std::string& path, const std::string& location);
    // The path answers 404 again.
    void Remove(const std::string& path);

    // Every request so far, in arrival order.
    std::vector<Request> Requests() const;

private:
    void WriteRoutes() const;

    ScopedTempDir m_folder;
    std::string m_routesPath;
    std::string m_requestLogPath;
    struct Route {
        std::string path;
        std::string json;
    };
    std::vector<Route> m_routes;
    int m_bodies = 0;
    std::unique_ptr<PythonTestProcess> m_process;
};
