/*
 * Runs HTTPS downloads on one worker thread and hands their results to the main loop. Get queues a
 * Job and wakes the worker; Start makes it a curl transfer, Finish turns the ended transfer into
 * an Answer with pictures and XML already decoded, and Deliver moves that into the waiting
 * WebRequest. The queues and the onWorker count are shared under the mutex, while waiting, records
 * and nextId belong to the main loop and take no lock. Requests are matched by id, so an answer
 * whose request was dropped is ignored. Shutdown sets stop, wakes and joins the worker, then frees
 * the multi handle.
 */
#include "platform/web/web_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <curl/curl.h>

#include "platform/log.h"

namespace qs {

namespace {

constexpr std::size_t kMaxUrlBytes = 4096;
constexpr const char* kUserAgent = "Quayside/" QS_VERSION;

// Runs curl's process-wide set-up once however many clients are made; a second caller arriving
// meanwhile waits until it has finished.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The floor of 1 matters because curl reads a total timeout of 0 as no limit. 2.5 seconds gives
// 2500, while 0.0004 truncates to 0 and becomes 1.
long Millis(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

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
        // Refuses spaces, control characters and DEL. Without the cast to unsigned, bytes from
        // 0x80 up would be negative where char is signed, and would be refused too.
        return c <= 0x20 || c == 0x7F;
    });
}

// What the main loop asks of the worker. It carries copies and an id, not a pointer to the
// WebRequest, which may be destroyed while the transfer runs.
struct Job {
    std::uint64_t id = 0;
    std::string url;
    WebBody body = WebBody::Text;
    std::size_t maxBytes = 0;
};

struct Answer {
    std::uint64_t id = 0;
    WebRecord record;
    std::string text;
    TexturePtr texture;
    std::string imageError;
    XmlDocument document;
    std::string documentError;
};

// One transfer on the worker.
struct Transfer {
    Job job;
    CURL* easy = nullptr;
    std::string body;
    // Set by WriteBody, so that Finish can tell its own refusal from any other write error.
    bool overCap = false;
    // curl keeps this address during the transfer, so a Transfer must not move in memory; it is
    // held by unique_ptr. Zeroed at the start, so an empty string means that curl left no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Called by curl for each piece of the body. A piece is taken whole or not at all: with a cap of
// 1000 and 900 bytes held, 100 more are accepted, but 101 end the transfer with the body still at
// 900.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->job.maxBytes) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

std::string FailureText(const std::string& url, const std::string& reason) {
    return "GET " + PrintableUrl(url) + ": " + Printable(reason);
}

}  // namespace

std::string PrintableUrl(const std::string& url) {
    return Printable(url, 300);
}

struct WebRequest::Core {
    explicit Core(const WebOptions& o) : options(o) {}

    WebOptions options;

    // Shared with the worker, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;  // an answer came or a transfer was dropped
    std::deque<Job> submitted;
    std::vector<std::uint64_t> cancelled;
    std::deque<Answer> answers;
    // Whether `answers` may hold any: set with each one queued, under the mutex; read without it by the
    // frame, which takes the lock only then.
    std::atomic<bool> answered{false};
    std::size_t onWorker = 0;  // sent to the worker and neither answered nor dropped yet
    bool stop = false;
    CURLM* multi = nullptr;  // curl_multi_wakeup may be called from any thread
    std::thread worker;

    // The main loop's own.
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, WebRequest*> waiting;
    std::vector<WebRecord> records;
    std::deque<Answer> delivering;  // Deliver's, kept: a frame with nothing to deliver allocates nothing

    // Cuts short the worker's sleep in curl_multi_poll. A wake-up sent while the worker is busy is
    // not lost: the next poll returns at once.
    void Wake() {
        if (multi != nullptr) {
            curl_multi_wakeup(multi);
        }
    }

    // Called from the request's destructor on the main loop. The record is written here, and
    // taking the id out of `waiting` makes Deliver skip a late answer, so the request still leaves
    // a single record.
    void Cancel(WebRequest& request) {
        waiting.erase(request.m_id);
        records.push_back(WebRecord{request.m_url, std::nullopt, 0, "dropped before it completed"});
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(submitted.begin(), submitted.end(),
                                   [&](const Job& j) { return j.id == request.m_id; });
            // The worker has not taken this job yet, so removing it is enough: the count drops
            // here and no wake-up is needed.
            if (it != submitted.end()) {
                submitted.erase(it);
                --onWorker;
                changed.notify_all();
                return;
            }
            cancelled.push_back(request.m_id);
        }
        Wake();
    }

    void Run();
    void Start(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active, Job job);
    void Finish(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active, CURL* easy, CURLcode code);
    // The answer is queued and the count lowered under one lock, so whoever sees onWorker reach 0
    // in WaitIdle also finds the answer queued.
    void Answered(Answer answer) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
        answered.store(true, std::memory_order_release);
        --onWorker;
        changed.notify_all();
    }
};

// Worker thread only. Each way out either puts the transfer in `active` or calls Answered; a path
// that did neither would leave onWorker raised and WaitIdle waiting until its timeout.
void WebRequest::Core::Start(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active, Job job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    CURL* e = curl_easy_init();
    if (e == nullptr) {
        Answered(Answer{t->job.id, WebRecord{t->job.url, std::nullopt, 0,
                                             FailureText(t->job.url, "the transfer could not be set up")}});
        return;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects have their own setting. One that leads to another scheme ends with
    // CURLE_UNSUPPORTED_PROTOCOL, which Finish puts into words.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundle.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, options.caBundle.c_str());
    }
    // Keeps curl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    // The raw pointer stays good after the unique_ptr moves into `active`, because the Transfer
    // itself stays where it is.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Refuses an announced length over the cap before any of it comes; WriteBody counts the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->job.maxBytes));
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        Answered(Answer{t->job.id, WebRecord{t->job.url, std::nullopt, 0,
                                             FailureText(t->job.url, "the transfer could not be started")}});
        return;
    }
    active[e] = std::move(t);
}

void WebRequest::Core::Finish(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active, CURL* easy,
                              CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) {
        return;
    }
    // Taken out of the map before the entry is erased, since the body and the error text are still
    // needed below.
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);
    long status = 0;
    // Must come before the cleanup, which frees the handle that holds the status.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);

    Answer a;
    a.id = t->job.id;
    a.record.url = t->job.url;
    a.record.bytes = t->body.size();
    const std::string cap = "the body is over its cap of " + std::to_string(t->job.maxBytes) + " bytes";
    if (code != CURLE_OK) {
        std::string reason;
        // The cap can be hit in two ways: WriteBody counted too many bytes, or curl refused the
        // announced length. Both give the same text.
        if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            reason = cap;
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            // The status is that of the last response received, so 302 here means a redirect was
            // refused, while 0 means that no response had come.
            reason = status >= 300 && status < 400 ? "refused a redirect to an address that is not https"
                                                   : "only https addresses are fetched";
        } else {
            reason = t->errorBuffer[0] != '\0' ? t->errorBuffer : curl_easy_strerror(code);
        }
        a.record.error = FailureText(t->job.url, reason);
    } else if (status < 200 || status > 299) {
        a.record.status = static_cast<int>(status);
        a.record.error = FailureText(t->job.url, "HTTP error " + std::to_string(status));
    } else {
        a.record.status = static_cast<int>(status);
        if (t->job.body == WebBody::Image) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(t->body.data());
            a.texture = DecodeImage(bytes, t->body.size(), options.imageLimits, &a.imageError);
        } else if (t->job.body == WebBody::Xml) {
            // An empty body counts as success with an empty document; parsing it would report an
            // error instead.
            if (!t->body.empty()) {
                a.document.Parse(t->body, &a.documentError);
            }
        } else {
            a.text = std::move(t->body);
        }
    }
    Answered(std::move(a));
}

void WebRequest::Core::Run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<Job> jobs;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(mutex);
            if (stop) {
                break;
            }
            // Both queues are emptied under the lock and worked through after it is released,
            // because Start may call Answered, which locks the same mutex.
            jobs.swap(submitted);
            cancels.swap(cancelled);
        }
        for (Job& job : jobs) {
            Start(active, std::move(job));
        }
        // A cancelled transfer is either still here or already answered (its answer is then ignored).
        for (std::uint64_t id : cancels) {
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& entry) { return entry.second->job.id == id; });
            if (it == active.end()) {
                continue;
            }
            CURL* e = it->first;
            active.erase(it);
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            std::lock_guard lock(mutex);
            // No Answer is queued for a cancelled transfer; Cancel has already written its record.
            --onWorker;
            changed.notify_all();
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                // The message belongs to curl and does not outlive the handle's removal in Finish,
                // so the handle and the result are passed by value.
                Finish(active, msg->easy_handle, msg->data.result);
            }
        }
        // Sleeps until a socket has something to do, a curl timer is due or Wake is called, and
        // for one second at most.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: every transfer still in flight ends here, unanswered.
    for (auto& [e, t] : active) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
    active.clear();
}

WebRequest::WebRequest(std::shared_ptr<Core> core, std::uint64_t id, std::string url)
    : m_core(core), m_id(id), m_url(std::move(url)) {}

// A finished request got its record in Deliver, so only an unfinished one is cancelled. Once the
// client is gone the weak pointer no longer locks and nothing happens.
WebRequest::~WebRequest() {
    if (m_done) {
        return;
    }
    if (auto core = m_core.lock()) {
        core->Cancel(*this);
    }
}

WebClient::WebClient(WebOptions options) : m_options(std::move(options)) {
    GlobalInit();
    m_core = std::make_shared<WebRequest::Core>(m_options);
    m_core->multi = curl_multi_init();
    // Started last, since Run uses the multi handle from its first pass. The thread holds a plain
    // pointer to the Core, which stays valid because the destructor joins it before letting go.
    m_core->worker = std::thread([core = m_core.get()] { core->Run(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stop = true;
    }
    m_core->Wake();
    m_core->worker.join();
    curl_multi_cleanup(m_core->multi);
    m_core->multi = nullptr;
    // Requests still waiting read as never done from now on; their destructors find no client.
    m_core->waiting.clear();
}

std::unique_ptr<WebRequest> WebClient::Get(const std::string& url, WebBody body, std::size_t maxBytes) {
    WebRequest::Core& core = *m_core;
    const std::uint64_t id = core.nextId++;
    std::unique_ptr<WebRequest> request(new WebRequest(m_core, id, url));
    core.waiting[id] = request.get();
    if (!IsHttpsAddress(url)) {
        std::lock_guard lock(core.mutex);
        // Queued directly and not through Answered, which would lower onWorker for a job that was
        // never counted.
        core.answers.push_back(Answer{
            id, WebRecord{url, std::nullopt, 0, FailureText(url, "only https addresses are fetched")}});
        core.answered.store(true, std::memory_order_release);
        return request;
    }
    {
        std::lock_guard lock(core.mutex);
        core.submitted.push_back(Job{id, url, body, maxBytes});
        // Raised under the same lock that queues the job, so the worker cannot finish it and lower
        // the count first.
        ++core.onWorker;
    }
    core.Wake();
    return request;
}

bool WebClient::WaitIdle(double seconds) {
    std::unique_lock lock(m_core->mutex);
    return m_core->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [&] { return m_core->onWorker == 0; });
}

void WebClient::Deliver() {
    WebRequest::Core& core = *m_core;
    // With the default options the wait lasts 5 + 15 + 5 = 25 seconds at most.
    if (m_options.waitEachFrame && !core.waiting.empty()) {
        // Bounded by the transfers' own timeouts; the margin only guards against a stuck worker.
        WaitIdle(m_options.connectTimeoutSeconds + m_options.totalTimeoutSeconds + 5.0);
    }
    if (!core.answered.load(std::memory_order_acquire)) {
        return;  // nothing has come (most frames)
    }
    std::deque<Answer>& got = core.delivering;
    {
        std::lock_guard lock(core.mutex);
        got.swap(core.answers);
        // Cleared under the lock that also guards the setting of it, so an answer queued after the
        // swap raises it again and is picked up by a later call. The mutex gives the ordering, so
        // relaxed is enough.
        core.answered.store(false, std::memory_order_relaxed);
    }
    for (Answer& a : got) {
        auto it = core.waiting.find(a.id);
        if (it == core.waiting.end()) {
            continue;  // dropped meanwhile
        }
        // The pointer is live because a request takes itself out of `waiting` when it is
        // destroyed.
        WebRequest& r = *it->second;
        core.waiting.erase(it);
        r.m_status = a.record.status;
        // Copied, not moved, because the whole record is moved into `records` below.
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
    got.clear();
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
