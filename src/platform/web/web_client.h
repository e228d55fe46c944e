#pragma once
// WebClient: HTTPS GETs for text and pictures, run off the frame. A worker thread drives every transfer
// with libcurl's multi interface; the answers wait in a queue until the frame applies them on the main
// loop (Deliver, at the start of the routines' phase), so game code sees a request change only between
// its own steps, and a routine awaits one with `co_await WaitForRequest(*request)`.
//
// What every request gets:
//   - https only, redirects included (at most WebOptions::maxRedirects, each to https);
//   - the server's certificate verified against the system's certificates, or against caBundle;
//   - a connect timeout and a total timeout;
//   - a cap on the body, counted as it arrives (an announced length over the cap ends it at once);
//   - an error text for every failure, an HTTP error status included;
//   - pictures (WebBody::Image) decoded on the worker with their size checked first (image_decode.h);
//   - XML feeds (WebBody::Xml) parsed on the worker into an XmlDocument (xml_document.h), so that
//     reading a large one never holds a frame.
// Every request leaves one WebRecord (TakeRecords) once it completes or is dropped.
//
// A WebRequest dropped before it completes cancels its transfer. The client's destructor ends the
// transfers still in flight and joins the worker; requests that outlive it read as never done.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image_decode.h"
#include "platform/render/texture.h"
#include "platform/time/routine.h"
#include "platform/xml/xml_document.h"

namespace qs {

struct WebOptions {
    std::string caBundle;              // PEM file of the certificates to trust; empty: the system's
    double connectTimeoutSeconds = 5;  // to reach the server and finish the TLS handshake
    double totalTimeoutSeconds = 15;   // for the whole transfer, redirects included
    int maxRedirects = 3;              // redirects followed, each to https
    // Run by a simulated clock (the driver): each frame waits for the requests in flight before its
    // routines run, so that a run is the same every time. The window's frames never wait.
    bool waitEachFrame = false;
    ImageLimits imageLimits;  // pictures bigger than this give no texture
};

enum class WebBody { Text, Image, Xml };

// One request as it ended, for the driver's "requests".
struct WebRecord {
    std::string url;
    std::optional<int> status;  // the HTTP status of the final answer, when one came
    std::size_t bytes = 0;      // body bytes received
    std::string error;          // empty on success
};

class WebClient;

class WebRequest final : public Awaitable {
public:
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // The answer has been applied: success or failure.
    bool IsDone() const override { return m_done; }
    const std::string& url() const { return m_url; }
    // Done, and the server answered with a 2xx status and a whole body within the cap.
    bool Succeeded() const { return m_done && m_error.empty(); }
    std::optional<int> status() const { return m_status; }
    // Why it failed, naming the address ("GET https://...: HTTP error 404"); empty on success.
    const std::string& error() const { return m_error; }
    // The body as received (empty for pictures and XML).
    const std::string& text() const { return m_text; }
    std::size_t bytes() const { return m_bytes; }
    // A picture request that succeeded: the picture, or null when the body is not one it can take
    // (imageError() says why).
    const TexturePtr& texture() const { return m_texture; }
    const std::string& imageError() const { return m_imageError; }
    // An XML request that succeeded with a body: the parsed document, taken once (an empty document
    // afterwards, and for a body that is not well-formed XML: documentError() then says why).
    XmlDocument TakeDocument() { return std::move(m_document); }
    const std::string& documentError() const { return m_documentError; }

private:
    friend class WebClient;
    struct Core;
    WebRequest(std::shared_ptr<Core> core, std::uint64_t id, std::string url);

    std::weak_ptr<Core> m_core;
    std::uint64_t m_id = 0;
    std::string m_url;
    bool m_done = false;
    std::optional<int> m_status;
    std::string m_error;
    std::string m_text;
    std::size_t m_bytes = 0;
    TexturePtr m_texture;
    std::string m_imageError;
    XmlDocument m_document;
    std::string m_documentError;
};

class WebClient {
public:
    explicit WebClient(WebOptions options);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    const WebOptions& options() const { return m_options; }

    // Starts a GET of `url`, whose body may be at most maxBytes. Never completes inside the call: even
    // an address refused at once (not https) is answered by a later Deliver.
    std::unique_ptr<WebRequest> Get(const std::string& url, WebBody body, std::size_t maxBytes);

    // Applies the answers that have come (the engine calls it once a frame). With waitEachFrame it first
    // waits for every request in flight.
    void Deliver();
    // Blocks until no transfer is in flight or `seconds` have passed (tests, waitEachFrame); true when
    // nothing is in flight. The answers still wait for Deliver.
    bool WaitIdle(double seconds);
    // Requests sent and not yet applied.
    std::size_t Pending() const;

    // The records of the requests that ended since the last call, in the order they ended.
    std::vector<WebRecord> TakeRecords();

private:
    friend class WebRequest;
    WebOptions m_options;
    std::shared_ptr<WebRequest::Core> m_core;
};

// An address fit to print in a log line: control characters shown as '?', at most 300 characters.
std::string PrintableUrl(const std::string& url);

}  // namespace qs
