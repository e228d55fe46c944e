#pragma once
// The local cross-promotion feed server (tools/cp_server/cp_server.py) run by a test: started on a free
// port of 127.0.0.1 with a certificate of its own, changed path by path with Route, stopped (its files
// removed) when the object goes.
//
//   CpServer server;
//   server.Route({{"path", "/cp/xmls/googlepopupadcp.xml"}, {"status", 404}});
//   settings.Set("cross_promotion_host", server.Host());
//   settings.Set("ca_bundle", server.CaBundle());

#include <array>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"
#include "support/driver_process.h"

namespace qs::test {

class CpServer {
public:
    CpServer();
    ~CpServer();
    CpServer(const CpServer&) = delete;
    CpServer& operator=(const CpServer&) = delete;

    const std::string& Host() const { return m_host; }          // "127.0.0.1:PORT"
    const std::string& CaBundle() const { return m_caBundle; }  // the certificate to trust
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "https://" + m_host + path; }
    // Changes what a path answers (see the server's own description); throws when it is refused.
    void Route(const Json& command);

private:
    ChildProcess m_process;
    std::string m_host;
    std::string m_caBundle;
    int m_port = 0;
};

// A port of 127.0.0.1 that nothing listens on: bound, then closed again.
int ClosedPort();

// The feed of the given "ad" elements, each {package, store link, image link}, under one root.
std::string FeedText(const std::vector<std::array<std::string, 3>>& ads);

}  // namespace qs::test
