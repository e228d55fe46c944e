/*
 * Runs the Python feed server as a child process and steers it with JSON, one command line out and
 * one answer line back. The constructor blocks until the server's first line gives its host,
 * certificate and port. After that Route sends a command and waits for its answer, so a change is
 * in force when the call returns. The two free functions need no server: one finds a port that
 * refuses connections, the other builds feed text.
 */
#include "support/cp_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace qs::test {

namespace {

ProcessOptions ServerOptions() {
    ProcessOptions options;
    options.program = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "/usr/bin/env";
    // When started through env, which looks python3 up on the PATH, the interpreter's name has to
    // come before the script.
    if (options.program == "/usr/bin/env") {
        options.args.push_back("python3");
    }
    const auto script =
        std::filesystem::path(QS_SOURCE_ASSETS).parent_path() / "tools" / "cp_server" / "cp_server.py";
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    // The real number comes back in the first line.
    options.args.insert(options.args.end(), {script.string(), "--port", "0", "--quiet"});
    return options;
}

}  // namespace

CpServer::CpServer() : m_process(ServerOptions()) {
    const auto line = m_process.ReadLine();
    // Parsing without exceptions turns malformed text into a value that is not an object, so a
    // missing line and a garbled one fail the same check.
    const Json ready = line ? Json::parse(*line, nullptr, false) : Json();
    if (!ready.is_object() || !ready.contains("host")) {
        // The process member is already built at this point, so its destructor ends the child when
        // this throws.
        throw std::runtime_error("the cross-promotion server did not start: " + m_process.Stderr());
    }
    m_host = ready["host"].get<std::string>();
    m_caBundle = ready["ca_bundle"].get<std::string>();
    m_port = ready["port"].get<int>();
}

CpServer::~CpServer() {
    m_process.CloseStdin();  // the server stops at the end of its input and removes its files
    m_process.Wait();
}

void CpServer::Route(const Json& command) {
    if (!m_process.WriteLine(command.dump())) {
        throw std::runtime_error("the cross-promotion server has gone: " + m_process.Stderr());
    }
    // Every command's answer is read before the next command goes out. One left unread would be
    // taken for the answer to the following command.
    const auto line = m_process.ReadLine();
    const Json answer = line ? Json::parse(*line, nullptr, false) : Json();
    if (!answer.is_object() || !answer.value("ok", false)) {
        throw std::runtime_error("the cross-promotion server refused " + command.dump() + ": " +
                                 (line ? *line : m_process.Stderr()));
    }
}

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, which getsockname then reads back. The socket never
    // listens, so connections to it are refused.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("no free port");
    }
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::string FeedText(const std::vector<std::array<std::string, 3>>& ads) {
    std::string text = "<?xml version=\"1.0\"?>\n<feed>\n";
    // An empty list still gives a well-formed feed with an empty root.
    for (const auto& ad : ads) {
        text += "  <ad><adpackagename>" + ad[0] + "</adpackagename><adstorelink>" + ad[1] +
                "</adstorelink><adimagelink>" + ad[2] + "</adimagelink></ad>\n";
    }
    return text + "</feed>\n";
}

}  // namespace qs::test
