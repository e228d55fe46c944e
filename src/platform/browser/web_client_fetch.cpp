// WebClient in the browser (web_client.h): each request is one fetch() of the page, driven by the
// browser's own network code; its answer comes back to the main loop between frames and waits, as on the
// desktop, until Deliver applies it. The desktop's rules hold where a browser lets them:
//   - https only: the address is checked before anything is sent, and an answer whose final address
//     (after the browser's redirects) is not https is refused;
//   - the connect timeout bounds the wait for the answer's headers (a page cannot see the connection
//     itself), the total timeout the whole transfer;
//   - the body's cap: an announced length over it ends the transfer at once, and the bytes are counted
//     as they arrive;
//   - certificates are the browser's to check (caBundle has no meaning here), no cookies are sent, and
//     the browser does not say how many redirects it followed (WebOptions::maxRedirects is its own).
// A page's fetch also obeys the cross-origin rules: a server that does not allow the page's origin
// (Access-Control-Allow-Origin) fails like an unreachable one.

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/log.h"
#include "platform/web/web_client.h"

namespace qs {

namespace {

constexpr std::size_t kMaxUrlBytes = 4096;

// The same test as the desktop client's (web/web_client.cpp).
bool IsHttpsAddress(const std::string& url) {
    if (url.size() < 9 || url.size() > kMaxUrlBytes) {
        return false;
    }
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (scheme != "https://") {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7F;
    });
}

std::string FailureText(const std::string& url, const std::string& reason) {
    return "GET " + PrintableUrl(url) + ": " + Printable(reason);
}

struct Answer {
    std::uint64_t id = 0;
    WebRecord record;
    std::string text;
    TexturePtr texture;
    std::string imageError;
    XmlDocument document;
    std::string documentError;
};

// clang-format off
// Starts request `id` of client `client`; calls qs_browser_web_answer once, unless aborted first.
EM_JS(void, qs_browser_web_fetch, (double client, double id, const char* url, double maxBytes,
                                   double headersMs, double totalMs), {
    const requests = Module.qsWebRequests || (Module.qsWebRequests = new Map());
    const key = client + ":" + id;
    const address = UTF8ToString(url);
    const controller = new AbortController();
    let why = "";
    const stop = (reason) => { if (!why) { why = reason; controller.abort(); } };
    const total = setTimeout(() => stop("timed out after " + totalMs + " ms"), totalMs);
    const headers = setTimeout(() => stop("no answer within " + headersMs + " ms"), headersMs);
    requests.set(key, controller);
    const answer = (status, bytes, error) => {
        clearTimeout(total);
        clearTimeout(headers);
        if (!requests.delete(key)) {
            return;  // dropped meanwhile
        }
        const size = bytes ? bytes.length : 0;
        const data = _malloc(Math.max(size, 1));
        if (size) {
            HEAPU8.set(bytes, data);
        }
        const errorText = allocateUTF8(error);
        _qs_browser_web_answer(client, id, status, data, size, errorText);
        _free(errorText);
        _free(data);
    };
    (async () => {
        let status = 0;
        try {
            const response = await fetch(address, {redirect: "follow", credentials: "omit", signal: controller.signal});
            clearTimeout(headers);
            status = response.status;
            if (!response.url.toLowerCase().startsWith("https://")) {
                controller.abort();
                answer(-1, null, "refused a redirect to an address that is not https");
                return;
            }
            const cap = "the body is over its cap of " + maxBytes + " bytes";
            const announced = Number(response.headers.get("Content-Length"));
            if (announced > maxBytes) {
                controller.abort();
                answer(0, null, cap);  // no answer, as on the desktop
                return;
            }
            const parts = [];
            let count = 0;
            const reader = response.body ? response.body.getReader() : null;
            if (reader) {
                for (;;) {
                    const {done, value} = await reader.read();
                    if (done) {
                        break;
                    }
                    count += value.length;
                    if (count > maxBytes) {
                        controller.abort();
                        answer(0, null, cap);  // no answer, as on the desktop
                        return;
                    }
                    parts.push(value);
                }
            }
            const body = new Uint8Array(count);
            let at = 0;
            for (const part of parts) {
                body.set(part, at);
                at += part.length;
            }
            answer(status, body, "");
        } catch (e) {
            answer(why ? 0 : status, null, why || ("the request failed (" + (e && e.message ? e.message : e) +
                                                   "; unreachable, or refused by the cross-origin rules)"));
        }
    })();
});

// Ends request `id` of client `client` without an answer.
EM_JS(void, qs_browser_web_abort, (double client, double id), {
    const requests = Module.qsWebRequests;
    const key = client + ":" + id;
    if (requests && requests.has(key)) {
        const controller = requests.get(key);
        requests.delete(key);
        controller.abort();
    }
});
// clang-format on

}  // namespace

std::string PrintableUrl(const std::string& url) {
    return Printable(url, 300);
}

struct WebRequest::Core {
    explicit Core(const WebOptions& o) : options(o) {}

    WebOptions options;
    std::uint64_t clientId = 0;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, WebRequest*> waiting;
    std::unordered_map<std::uint64_t, WebBody> inFlight;  // sent to the browser, not yet answered
    std::deque<Answer> answers;
    std::vector<WebRecord> records;

    void Cancel(WebRequest& request) {
        waiting.erase(request.m_id);
        records.push_back(WebRecord{request.m_url, std::nullopt, 0, "dropped before it completed"});
        if (inFlight.erase(request.m_id) > 0) {
            qs_browser_web_abort(static_cast<double>(clientId), static_cast<double>(request.m_id));
        }
        const auto it = std::find_if(answers.begin(), answers.end(),
                                     [&](const Answer& a) { return a.id == request.m_id; });
        if (it != answers.end()) {
            answers.erase(it);
        }
    }
};

namespace {

// The browser's answer to one request: HTTP status (0 when none counts: no answer, a body over its cap;
// -1 for a refused redirect), the body, and why it failed (empty for a whole body).
using AnswerSink = std::function<void(std::uint64_t id, int status, const std::uint8_t* data,
                                      std::size_t size, const std::string& error)>;

// The clients alive, by id, for the answers that the browser hands back: an answer for a client that has
// gone since is dropped.
std::unordered_map<std::uint64_t, AnswerSink>& LiveClients() {
    static std::unordered_map<std::uint64_t, AnswerSink> clients;
    return clients;
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<Core> core, std::uint64_t id, std::string url)
    : m_core(core), m_id(id), m_url(std::move(url)) {}

WebRequest::~WebRequest() {
    if (m_done) {
        return;
    }
    if (auto core = m_core.lock()) {
        core->Cancel(*this);
    }
}

WebClient::WebClient(WebOptions options) : m_options(std::move(options)) {
    static std::uint64_t nextClient = 1;
    m_core = std::make_shared<WebRequest::Core>(m_options);
    m_core->clientId = nextClient++;
    LiveClients()[m_core->clientId] = [core = m_core.get()](std::uint64_t id, int status,
                                                            const std::uint8_t* data, std::size_t size,
                                                            const std::string& error) {
        const auto flight = core->inFlight.find(id);
        if (flight == core->inFlight.end()) {
            return;
        }
        const WebBody body = flight->second;
        core->inFlight.erase(flight);
        const auto waiting = core->waiting.find(id);
        if (waiting == core->waiting.end()) {
            return;
        }
        const std::string& url = waiting->second->url();
        Answer a;
        a.id = id;
        a.record.url = url;
        a.record.bytes = size;
        if (status > 0) {
            a.record.status = status;
        }
        if (!error.empty()) {
            a.record.error = FailureText(url, error);
        } else if (status < 200 || status > 299) {
            a.record.error = FailureText(url, "HTTP error " + std::to_string(status));
        } else if (body == WebBody::Image) {
            a.texture = DecodeImage(data, size, core->options.imageLimits, &a.imageError);
        } else if (body == WebBody::Xml) {
            // Parsed as the answer comes in, between frames, as the desktop's worker parses it.
            if (size > 0) {
                a.document.Parse(std::string(reinterpret_cast<const char*>(data), size), &a.documentError);
            }
        } else {
            a.text.assign(reinterpret_cast<const char*>(data), size);
        }
        core->answers.push_back(std::move(a));
    };
    if (!m_options.caBundle.empty()) {
        DebugLog("web: the browser checks certificates itself; ca_bundle " + Printable(m_options.caBundle) +
                 " is not used");
    }
}

WebClient::~WebClient() {
    for (const auto& [id, body] : m_core->inFlight) {
        qs_browser_web_abort(static_cast<double>(m_core->clientId), static_cast<double>(id));
    }
    m_core->inFlight.clear();
    LiveClients().erase(m_core->clientId);
    // Requests still waiting read as never done from now on; their destructors find no client.
    m_core->waiting.clear();
}

std::unique_ptr<WebRequest> WebClient::Get(const std::string& url, WebBody body, std::size_t maxBytes) {
    WebRequest::Core& core = *m_core;
    const std::uint64_t id = core.nextId++;
    std::unique_ptr<WebRequest> request(new WebRequest(m_core, id, url));
    core.waiting[id] = request.get();
    if (!IsHttpsAddress(url)) {
        core.answers.push_back(Answer{
            id, WebRecord{url, std::nullopt, 0, FailureText(url, "only https addresses are fetched")}});
        return request;
    }
    core.inFlight[id] = body;
    qs_browser_web_fetch(static_cast<double>(core.clientId), static_cast<double>(id), url.c_str(),
                         static_cast<double>(maxBytes),
                         std::max(1.0, m_options.connectTimeoutSeconds * 1000.0),
                         std::max(1.0, m_options.totalTimeoutSeconds * 1000.0));
    return request;
}

bool WebClient::WaitIdle(double) {
    // The browser answers only between frames: nothing can be waited for inside one.
    return m_core->inFlight.empty();
}

void WebClient::Deliver() {
    WebRequest::Core& core = *m_core;
    std::deque<Answer> got;
    got.swap(core.answers);
    for (Answer& a : got) {
        auto it = core.waiting.find(a.id);
        if (it == core.waiting.end()) {
            continue;  // dropped meanwhile
        }
        WebRequest& r = *it->second;
        core.waiting.erase(it);
        r.m_status = a.record.status;
        r.m_error = a.record.error;
        r.m_bytes = a.record.bytes;
        r.m_text = std::move(a.text);
        r.m_texture = std::move(a.texture);
        r.m_imageError = std::move(a.imageError);
        r.m_document = std::move(a.document);
        r.m_documentError = std::move(a.documentError);
        r.m_done = true;
        core.records.push_back(std::move(a.record));
    }
}

std::size_t WebClient::Pending() const {
    return m_core->waiting.size();
}

std::vector<WebRecord> WebClient::TakeRecords() {
    std::vector<WebRecord> out;
    out.swap(m_core->records);
    return out;
}

}  // namespace qs

// The browser's answer to a request (qs_browser_web_fetch).
extern "C" EMSCRIPTEN_KEEPALIVE void qs_browser_web_answer(double client, double id, int status,
                                                           const std::uint8_t* data, std::size_t size,
                                                           const char* error) {
    const auto live = qs::LiveClients().find(static_cast<std::uint64_t>(client));
    if (live != qs::LiveClients().end()) {
        live->second(static_cast<std::uint64_t>(id), status, data, size, error);
    }
}
