// Web requests against a server of our own on 127.0.0.1: answers, HTTP errors, timeouts, the size
// cap, refused addresses, redirects, and delivery on the main thread inside the frame.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/core.h"
#include "platform/services/web_request.h"
#include "platform/services/web_request_system.h"
#include "tests/platform/services/http_test_server.h"

using namespace qf;

namespace {

// The engine has to be declared before the system, whose initialiser adds it to that engine. The
// server comes last and is therefore stopped first.
struct Fixture : ::testing::Test {
  Engine engine;
  WebRequestSystem* system = engine.AddSystem<WebRequestSystem>();
  testhttp::Server server;

  // Runs frames until the request is done, for at most 8 real seconds. On a timeout the test is
  // marked as failed, but the unfinished request is still returned and the caller goes on with it.
  WebRequestPtr Fetch(const std::string& url, WebRequestOptions options = {}) {
    auto r = WebRequest::Get(url, options);
    EXPECT_TRUE(testhttp::PumpUntil(engine, [&] { return r->isDone; }, 8.0)) << url;
    return r;
  }
};

}  // namespace

TEST_F(Fixture, AnswersErrorsAndCap) {
  server.Set("/hello", {200, "hello\nworld", "", 0});
  std::string big(20000, 'x');
  server.Set("/big", {200, big, "", 0});
  server.Set("/fail", {500, "oops", "", 0});

  auto ok = Fetch(server.Url("/hello"));
  EXPECT_EQ(ok->result, WebResult::Success);
  EXPECT_EQ(ok->responseCode, 200);
  EXPECT_EQ(ok->text(), "hello\nworld");
  EXPECT_TRUE(ok->error.empty());
  EXPECT_FLOAT_EQ(ok->progress, 1.0f);

  // No route is set for this path, so the test server answers 404 with the body "not found". The
  // body must stay readable even though the request counts as an error.
  auto missing = Fetch(server.Url("/nothing-here"));
  EXPECT_EQ(missing->result, WebResult::ProtocolError);
  EXPECT_EQ(missing->responseCode, 404);
  EXPECT_EQ(missing->error, "HTTP 404");
  EXPECT_EQ(missing->text(), "not found");

  auto fail = Fetch(server.Url("/fail"));
  EXPECT_EQ(fail->result, WebResult::ProtocolError);
  EXPECT_EQ(fail->responseCode, 500);

  WebRequestOptions capped;
  // The body has 20000 bytes, twice the cap. Nothing of it may be delivered, not even the part
  // that fits, and the error must name the limit.
  capped.maxBytes = 10000;
  auto tooBig = Fetch(server.Url("/big"), capped);
  EXPECT_EQ(tooBig->result, WebResult::DataError);
  EXPECT_TRUE(tooBig->data.empty());
  EXPECT_NE(tooBig->error.find("10000"), std::string::npos) << tooBig->error;

  capped.maxBytes = big.size();  // exactly at the cap is fine
  EXPECT_EQ(Fetch(server.Url("/big"), capped)->data.size(), big.size());
  // Finished requests, failed ones included, must leave the system's list.
  EXPECT_EQ(system->pending(), 0u);
}

TEST_F(Fixture, SlowServerTimesOutWithoutBlockingOthers) {
  // The answer takes 3 s and the request allows 0.6 s, so only the timeout can end it within the
  // limits checked below.
  server.Set("/slow", {200, "late", "", 3000});
  server.Set("/fast", {200, "quick", "", 0});
  WebRequestOptions shortWait;
  shortWait.timeoutMs = 600;
  auto start = std::chrono::steady_clock::now();
  // Started before the fast one, so a system that worked through its requests one after another
  // would fail this test.
  auto slow = WebRequest::Get(server.Url("/slow"), shortWait);
  auto fast = WebRequest::Get(server.Url("/fast"));
  ASSERT_TRUE(testhttp::PumpUntil(engine, [&] { return fast->isDone; }, 5.0));
  EXPECT_FALSE(slow->isDone) << "a slow answer does not hold up the others";
  EXPECT_EQ(fast->text(), "quick");
  ASSERT_TRUE(testhttp::PumpUntil(engine, [&] { return slow->isDone; }, 5.0));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(slow->result, WebResult::ConnectionError);
  EXPECT_FALSE(slow->error.empty());
  EXPECT_TRUE(slow->data.empty());
  // Above 0.5 s the timeout did not fire early. Below 2.5 s it was the timeout that ended the
  // request and not the answer at 3 s.
  EXPECT_GT(took, 0.5);
  EXPECT_LT(took, 2.5);
}

TEST_F(Fixture, OnlyHttpAddressesAndRedirectsAreFollowed) {
  // Other schemes, missing hosts, a space in the path and text that looks like a command line
  // option must all be refused.
  for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "http://", "https:///path",
                          "http://127.0.0.1/a b", "-o/tmp/x", "javascript:alert(1)"}) {
    auto r = WebRequest::Get(bad);
    EXPECT_TRUE(r->isDone) << bad;  // refused at once, nothing was queued
    EXPECT_EQ(r->result, WebResult::ConnectionError) << bad;
  }
  EXPECT_EQ(system->pending(), 0u);
  // The scheme is compared without regard to case.
  EXPECT_TRUE(WebRequest::IsFetchableUrl("HTTPS://example.org/x?y=1"));

  server.Set("/moved", {302, "", "Location: /hello\r\n", 0});
  server.Set("/hello", {200, "here", "", 0});
  // The first address is acceptable and only the redirect target isn't, so the check has to cover
  // each step and not just the address passed in.
  server.Set("/sneaky", {302, "", "Location: file:///etc/passwd\r\n", 0});
  EXPECT_EQ(Fetch(server.Url("/moved"))->text(), "here");
  auto sneaky = Fetch(server.Url("/sneaky"));
  EXPECT_EQ(sneaky->result, WebResult::ConnectionError);
  EXPECT_TRUE(sneaky->data.empty());
}

TEST_F(Fixture, RefusedPortIsAConnectionError) {
  // Take a free port and close it again: nothing listens there.
  std::string url;
  {
    // The inner server's destructor closes its port at the end of this block, while the address
    // stays in url.
    testhttp::Server gone;
    url = gone.Url("/x");
  }
  auto r = Fetch(url);
  EXPECT_EQ(r->result, WebResult::ConnectionError);
  // No HTTP answer arrived, so there is no status code to report.
  EXPECT_EQ(r->responseCode, 0);
}

namespace {
// Fetches url from a coroutine and notes where and when the completion callback ran. The url must
// be set before Start() runs, which is why the test fills it in before the first frame.
class Fetcher : public Component {
 public:
  std::string url;
  std::string got;
  std::thread::id completedOn;
  long frameAtCompletion = -1;
  void Start() override { StartCoroutine(Run()); }
  Routine Run() {
    auto r = WebRequest::Get(url);
    r->OnCompleted([this] {
      completedOn = std::this_thread::get_id();
      frameAtCompletion = Time::frameCount();
    });
    // Suspends the routine until the request is done. Only then is the text taken, so a filled got
    // means that the routine was resumed.
    co_await r;
    got = r->text();
  }
};
}  // namespace

TEST_F(Fixture, RoutinesAwaitAndCallbacksRunOnTheMainThread) {
  server.Set("/t", {200, "text for a routine", "", 0});
  auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  f->url = server.Url("/t");
  ASSERT_TRUE(testhttp::PumpUntil(engine, [&] { return !f->got.empty(); }));
  EXPECT_EQ(f->got, "text for a routine");
  // PumpUntil runs the frames on the test's own thread, so that is the thread the callback must
  // report.
  EXPECT_EQ(f->completedOn, std::this_thread::get_id());
  // The field starts at -1, so 0 or more shows that the callback ran.
  EXPECT_GE(f->frameAtCompletion, 0);
}

TEST_F(Fixture, AbortCompletesTheRequest) {
  server.Set("/slow", {200, "late", "", 2000});
  auto r = WebRequest::Get(server.Url("/slow"));
  // Two frames let the request get under way, so the abort hits a running transfer.
  engine.RunFrames(2);
  r->Abort();
  // The wait of 1.5 s is shorter than the server's delay of 2 s, so the request can only finish in
  // time through the abort.
  ASSERT_TRUE(testhttp::PumpUntil(engine, [&] { return r->isDone; }, 1.5));
  EXPECT_EQ(r->error, "aborted");
}

TEST(WebRequestNoSystem, FailsAtOnce) {
  // No WebRequestSystem is added here. The request must be finished on return, since nothing would
  // ever complete it later.
  Engine engine;
  auto r = WebRequest::Get("http://127.0.0.1:9/");
  EXPECT_TRUE(r->isDone);
  EXPECT_EQ(r->result, WebResult::ConnectionError);
  EXPECT_EQ(r->error, "web requests are not available");
}
