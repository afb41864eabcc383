/*
 * Controls a Python HTTP server through files in a temporary folder. Serve, Redirect and Remove
 * change the route list in memory and then write it out as a JSON table, which the server reads;
 * bodies go into files of their own and the table holds just their paths. In the other direction,
 * the server appends to a request log that Requests parses line by line. The small JSON helpers
 * cover only what these two files need.
 */
#include "Support/HttpTestServer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Support/PythonTestProcess.h"

namespace {

std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The value of a string field of one log line, which the server writes with json.dumps
// (ASCII only, so only \" and \\ and \uXXXX escapes occur).
std::string JsonField(const std::string& line, const std::string& name)
{
    // Includes the blank after the colon, which json.dumps writes by default. Without it no field
    // would be found.
    const std::string key = "\"" + name + "\": \"";
    const std::size_t start = line.find(key);
    if (start == std::string::npos)
        return {};
    std::string value;
    for (std::size_t i = start + key.size(); i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            if (line[i] == 'u' && i + 4 < line.size()) {
                value += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
                i += 4;
                continue;
            }
        }
        value += line[i];
    }
    return value;
}

}  // namespace

HttpTestServer::HttpTestServer()
    : m_routesPath(m_folder / "routes.json"), m_requestLogPath(m_folder / "requests.log")
{
    // Both files are created before the process starts, so the server finds an empty table and an
    // empty log.
    WriteRoutes();
    WriteFileBytes(m_requestLogPath, "");
    const std::string script = PythonTestProcess::SupportFolder() + "/http_test_server.py";
    m_process = std::make_unique<PythonTestProcess>(
        [&](int port) {
            return std::vector<std::string>{script, "--port", std::to_string(port), "--routes",
                                            m_routesPath, "--request-log", m_requestLogPath};
        },
        "127.0.0.1", m_folder / "server.log");
}

HttpTestServer::~HttpTestServer() = default;

std::string HttpTestServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_process->Port()) + path;
}

void HttpTestServer::Serve(const std::string& path, const std::string& body, int piece, double pause,
                           int status)
{
    // The counter gives every call a new file, so serving a path again does not overwrite a body
    // the server may still be sending.
    const std::string bodyPath = m_folder / ("body" + std::to_string(++m_bodies));
    WriteFileBytes(bodyPath, body);
    std::ostringstream json;
    json << "{\"body\": " << JsonString(bodyPath) << ", \"piece\": " << piece
         << ", \"pause\": " << pause << ", \"status\": " << status << "}";
    // Drops any earlier route first, so a path appears only once as a key in the table.
    Remove(path);
    m_routes.push_back({path, json.str()});
    WriteRoutes();
}

void HttpTestServer::Redirect(const std::string& path, const std::string& location)
{
    Remove(path);
    m_routes.push_back({path, "{\"location\": " + JsonString(location) + "}"});
    WriteRoutes();
}

void HttpTestServer::Remove(const std::string& path)
{
    std::erase_if(m_routes, [&](const Route& route) { return route.path == path; });
    WriteRoutes();
}

void HttpTestServer::WriteRoutes() const
{
    std::string json = "{";
    for (const Route& route : m_routes) {
        // Longer than the opening brace means a route is already written and a comma is due.
        if (json.size() > 1)
            json += ", ";
        json += JsonString(route.path) + ": " + route.json;
    }
    json += "}";
    // Replaced in one step, so the server never reads half a table.
    const std::string temporary = m_routesPath + ".new";
    WriteFileBytes(temporary, json);
    std::rename(temporary.c_str(), m_routesPath.c_str());
}

std::vector<HttpTestServer::Request> HttpTestServer::Requests() const
{
    std::vector<Request> requests;
    std::ifstream in(m_requestLogPath);
    for (std::string line; std::getline(in, line);)
        requests.push_back({JsonField(line, "line"), JsonField(line, "agent")});
    return requests;
}
