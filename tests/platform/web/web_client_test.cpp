// Web requests against the local HTTPS feed server: what a success hands over, the error text and the
// record of every kind of failure (HTTP errors, a refused connection, a server that never answers, a
// certificate nobody trusts, a redirect to plain http, bodies over their cap with and without a length
// announced, addresses that are not https), pictures decoded or refused, a request dropped in flight and
// a client shut down with a transfer in flight.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/web/web_client.h"
#include "support/cp_server.h"
#include "support/test_pictures.h"

namespace qs::test {
namespace {

// A guard of 60 also lies well below the 600 second timeouts of the in-flight tests, so a wait
// that passes there cannot owe it to the transfer timing out.
constexpr double kGuardSeconds = 60;  // a hang guard, never a measurement

// One server process serves the whole suite, while each test makes its own clients. Routes live in
// the server, so SetUp sends a reset before each test and no test sees the answers another one set
// up.
class WebClientTest : public ::testing::Test {
protected:
    // Constructing a CpServer starts a child process and blocks until it reports its address, so
    // this is paid once for the suite rather than once per test.
    static void SetUpTestSuite() { s_server = new CpServer(); }
    static void TearDownTestSuite() {
        // The destructor closes the server's input and waits for the process to end, so no server
        // outlives the suite.
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { s_server->Route({{"reset", true}}); }

    // Options under which a well-behaved answer from the local server succeeds. Tests take a copy
    // and change the one thing they are about.
    static WebOptions Trusting() {
        WebOptions options;
        options.caBundle = s_server->CaBundle();
        options.connectTimeoutSeconds = 5;
        options.totalTimeoutSeconds = 1;  // the server that never answers is given up on after this
        return options;
    }

    // Sends one GET and waits (on the worker, never on a clock) until it has been applied.
    static std::unique_ptr<WebRequest> Fetch(WebClient& client, const std::string& url, WebBody body,
                                             std::size_t cap = 1 << 20) {
        auto request = client.Get(url, body, cap);
        EXPECT_FALSE(request->IsDone()) << "a request never completes inside the call";
        // The wait has to come before Deliver. Delivering while the worker is still busy could
        // find nothing to apply, and the IsDone check below would then fail from time to time.
        EXPECT_TRUE(client.WaitIdle(kGuardSeconds));
        client.Deliver();
        EXPECT_TRUE(request->IsDone());
        return request;
    }

    static CpServer* s_server;
};

CpServer* WebClientTest::s_server = nullptr;

TEST_F(WebClientTest, ATextAnswerHandsOverItsBodyAndIsRecorded) {
    // The inner spaces show that the body is handed over untrimmed. They also count in the
    // recorded size: 6 for the opening tag, 9 for the padded word and 7 for the closing tag make
    // 22 bytes.
    s_server->Route({{"path", "/feed.xml"}, {"body", "<feed>  hello  </feed>"}});
    WebClient client(Trusting());
    auto request = Fetch(client, s_server->Url("/feed.xml"), WebBody::Text);
    EXPECT_TRUE(request->Succeeded()) << request->error();
    EXPECT_EQ(request->text(), "<feed>  hello  </feed>");
    EXPECT_EQ(request->status(), 200);
    const auto records = client.TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].url, s_server->Url("/feed.xml"));
    EXPECT_EQ(records[0].status, 200);
    EXPECT_EQ(records[0].bytes, 22u);
    EXPECT_EQ(records[0].error, "");
    EXPECT_TRUE(client.TakeRecords().empty()) << "each record once";
}

TEST_F(WebClientTest, RedirectsAreFollowedToHttpsOnly) {
    // Only /moved is routed here. The target is a path this test never sets up, so its answer
    // comes from what the server offers after a reset.
    s_server->Route({{"path", "/moved"}, {"redirect", s_server->Url("/cp/xmls/googleiconadcp.xml")}});
    WebClient client(Trusting());
    auto followed = Fetch(client, s_server->Url("/moved"), WebBody::Text);
    EXPECT_TRUE(followed->Succeeded()) << followed->error();
    EXPECT_NE(followed->text().find("<adpackagename>"), std::string::npos);

    // A chain longer than the limit.
    for (int i = 0; i < 5; ++i) {
        // Makes five redirects, /hop0 to /hop1 and on to /hop5. No route is set for /hop5, so the
        // check for "redirects" in the error tells a chain stopped by the limit from one that ran
        // to its end and failed there.
        s_server->Route({{"path", "/hop" + std::to_string(i)},
                         {"redirect", s_server->Url("/hop" + std::to_string(i + 1))}});
    }
    auto chain = Fetch(client, s_server->Url("/hop0"), WebBody::Text);
    EXPECT_FALSE(chain->Succeeded());
    EXPECT_NE(chain->error().find("redirects"), std::string::npos) << chain->error();
}

// One row of the failure table: what the server does, what the client asks for, and what both the
// request and its record must then say.
struct FailureCase {
    const char* name;
    Json route;                 // for the path /case (null: none)
    std::string url;            // empty: https://server/case; "refused": a closed port; else as given
    bool trust = true;          // give the client the server's certificate
    std::size_t cap = 1 << 20;  // body cap
    // Stays empty when the request ends without a usable answer. That includes a redirect that is
    // refused and a body cut off at its cap, although the server was reached in both cases.
    std::optional<int> status;  // what the record says
    // Searched for as a substring, so a fragment like "onnect" matches the word with either a
    // capital or a small first letter.
    std::string errorHas;       // part of the error text
};

TEST_F(WebClientTest, EveryFailureHasAnErrorTextAndARecord) {
    const int closed = ClosedPort();
    // Rows with a null route bring a complete address of their own, because an empty url would
    // send them to /case and whatever an earlier row left there. The two rows over the cap send
    // 300000 bytes against a cap of 100000, once with the length known in advance and once with it
    // found out only while reading.
    const FailureCase cases[] = {
        {"404", {{"status", 404}}, "", true, 1 << 20, 404, "HTTP error 404"},
        {"500", {{"status", 500}}, "", true, 1 << 20, 500, "HTTP error 500"},
        {"connection refused", nullptr, "https://127.0.0.1:" + std::to_string(closed) + "/case", true,
         1 << 20, std::nullopt, "onnect"},
        {"never answers", {{"hang", true}}, "", true, 1 << 20, std::nullopt, "timed out"},
        {"untrusted certificate", {{"body", "hello"}}, "", false, 1 << 20, std::nullopt, "certificate"},
        {"redirect to http",
         {{"redirect", "http://127.0.0.1:" + std::to_string(s_server->Port()) + "/x"}},
         "",
         true,
         1 << 20,
         std::nullopt,
         "refused a redirect to an address that is not https"},
        {"over the cap, no length announced",
         {{"stream", 300000}},
         "",
         true,
         100000,
         std::nullopt,
         "the body is over its cap of 100000 bytes"},
        {"over the cap, length announced",
         {{"stream", 300000}, {"announce", true}},
         "",
         true,
         100000,
         std::nullopt,
         "the body is over its cap of 100000 bytes"},
        {"plain http", nullptr, "http://127.0.0.1/case", true, 1 << 20, std::nullopt, "only https addresses"},
        {"file", nullptr, "file:///etc/passwd", true, 1 << 20, std::nullopt, "only https addresses"},
        {"bare path", nullptr, "/cp/xmls/googleiconadcp.xml", true, 1 << 20, std::nullopt,
         "only https addresses"},
        {"control characters", nullptr, "https://127.0.0.1/a\nb", true, 1 << 20, std::nullopt,
         "only https addresses"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.route.is_null()) {
            // The row is const, so the path is added to a copy.
            Json route = c.route;
            route["path"] = "/case";
            s_server->Route(route);
        }
        WebOptions options = Trusting();
        if (!c.trust) {
            options.caBundle.clear();
        }
        // A new client for each row takes that row's trust setting and starts with no records,
        // which is what lets the check below expect exactly one.
        WebClient client(options);
        const std::string url = c.url.empty() ? s_server->Url("/case") : c.url;
        auto request = Fetch(client, url, WebBody::Text, c.cap);
        EXPECT_FALSE(request->Succeeded());
        // The request and its record are compared with the same expected status, so the two views
        // of one failure cannot drift apart.
        EXPECT_EQ(request->status(), c.status);
        EXPECT_NE(request->error().find(c.errorHas), std::string::npos) << request->error();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(request->error().rfind("GET ", 0), 0u) << "names the address: " << request->error();
        // The row with control characters has a line break in its address. As the error text names
        // the address, this checks that the break does not get through into the message.
        EXPECT_EQ(request->error().find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(request->text().empty());
        const auto records = client.TakeRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].status, c.status);
        EXPECT_EQ(records[0].error, request->error());
        EXPECT_LE(records[0].bytes, c.cap) << "nothing past the cap is kept";
    }
}

// Download and decoding are judged separately: a body that is no usable picture still counts as a
// successful request, with a null texture and the reason in imageError.
TEST_F(WebClientTest, PicturesAreDecodedOrRefusedWithoutATexture) {
    const auto png = MakePng(64, 48);
    const auto jpeg = MakeJpeg(40, 30);
    // The first half still holds the PNG signature, so the data is recognised as a PNG and fails
    // later, in decoding. That is why its expected text differs from the "not a picture" row.
    std::vector<std::uint8_t> truncated(png.begin(),
                                        png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // The huge row is only a header claiming 100000 by 100000 pixels. At 4 bytes a pixel that
    // would need 40 GB, so it has to be turned down from the header, before memory is set aside.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;
        int width;  // 0: no texture
        std::string why;
    } cases[] = {
        {"png", png, 64, ""},
        {"jpeg", jpeg, 40, ""},
        {"not a picture", {'<', 'h', 't', 'm', 'l', '>'}, 0, "not a PNG or JPEG"},
        {"truncated png", truncated, 0, "cannot be decoded"},
        {"huge dimensions", PngHeaderOnly(100000, 100000), 0, "over the limit"},
        {"empty", {}, 0, "not a PNG or JPEG"},
    };
    WebClient client(Trusting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands travel to the server as JSON text, so binary bodies are sent in hex. Each row
        // replaces the answer of the same path.
        s_server->Route({{"path", "/picture"}, {"body_hex", Hex(c.body)}});
        auto request = Fetch(client, s_server->Url("/picture"), WebBody::Image);
        EXPECT_TRUE(request->Succeeded()) << "the download itself worked: " << request->error();
        if (c.width > 0) {
            // The assertion stops the test on a null texture, because the lines after it read
            // through the pointer.
            ASSERT_NE(request->texture(), nullptr) << request->imageError();
            EXPECT_EQ(request->texture()->width, c.width);
            // Four bytes per pixel without padding between rows: the 64 by 48 PNG must give 64 *
            // 48 * 4 = 12288 bytes.
            EXPECT_EQ(request->texture()->rgba.size(),
                      static_cast<std::size_t>(request->texture()->width) * request->texture()->height * 4);
        } else {
            EXPECT_EQ(request->texture(), nullptr);
            EXPECT_NE(request->imageError().find(c.why), std::string::npos) << request->imageError();
        }
        EXPECT_TRUE(request->text().empty()) << "a picture's bytes are not kept as text";
    }
}

// Destroying the request object is how a caller cancels. The transfer must end early, yet still
// leave a record.
TEST_F(WebClientTest, ARequestDroppedInFlightEndsItsTransferAndIsRecorded) {
    s_server->Route({{"path", "/case"}, {"hang", true}});
    WebOptions options = Trusting();
    options.totalTimeoutSeconds = 600;  // only the drop can end it
    WebClient client(options);
    auto request = client.Get(s_server->Url("/case"), WebBody::Text, 1000);
    EXPECT_EQ(client.Pending(), 1u);
    request.reset();
    // The count falls as soon as the request is destroyed, before the worker has been waited for.
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_TRUE(client.WaitIdle(kGuardSeconds)) << "the worker let the transfer go";
    // Records are taken only after the worker is idle and Deliver has run, the same order as in
    // Fetch.
    client.Deliver();
    const auto records = client.TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, std::nullopt);
    EXPECT_EQ(records[0].error, "dropped before it completed");
}

// Requests may outlive their client: the client is destroyed first here, and both request objects
// are checked or released afterwards.
TEST_F(WebClientTest, ShuttingDownWithTransfersInFlightEndsThem) {
    s_server->Route({{"path", "/case"}, {"hang", true}});
    WebOptions options = Trusting();
    options.totalTimeoutSeconds = 600;
    std::unique_ptr<WebRequest> hanging;
    std::unique_ptr<WebRequest> queued;
    {
        WebClient client(options);
        hanging = client.Get(s_server->Url("/case"), WebBody::Text, 1000);
        // Whether this second transfer gets anywhere before the client goes depends on timing, so
        // nothing is expected of its outcome.
        queued = client.Get(s_server->Url("/cp/xmls/googleiconadcp.xml"), WebBody::Text, 100000);
        // Delivers without waiting first, so the client is destroyed while the first transfer is
        // certainly still open.
        client.Deliver();
    }  // joins the worker: the hanging transfer ends here, not after ten minutes
    EXPECT_FALSE(hanging->IsDone()) << "nothing is applied after the client has gone";
    hanging.reset();  // outliving the client is harmless
    queued.reset();
}

TEST_F(WebClientTest, FramesThatWaitSeeEachAnswerInTheNextDeliver) {
    WebOptions options = Trusting();
    // With this option Deliver itself waits for the outstanding transfers, so the test calls no
    // WaitIdle and still finds both answers after a single Deliver.
    options.waitEachFrame = true;
    WebClient client(options);
    auto a = client.Get(s_server->Url("/cp/xmls/googleiconadcp.xml"), WebBody::Text, 100000);
    auto b = client.Get(s_server->Url("/cp/images/icon-com.quayside.ferry.png"), WebBody::Image, 100000);
    client.Deliver();
    EXPECT_TRUE(a->Succeeded()) << a->error();
    // A failed download ends the test here, which keeps a network error from showing up as a
    // missing texture.
    ASSERT_TRUE(b->Succeeded()) << b->error();
    ASSERT_NE(b->texture(), nullptr);
    EXPECT_EQ(b->texture()->width, 128);
}

}  // namespace
}  // namespace qs::test
