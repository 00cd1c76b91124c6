/*
 * Drives the cloud service end to end: a real HTTP client talks to a server on loopback, and each
 * service test runs once over SQLite and once over PostgreSQL. The fixture opens a store, starts a
 * service on it and points the client at the port the service reports, so requests pass through
 * routing, sign-in, limits and storage together. Tests build requests with the small helpers,
 * check status codes and JSON, and carry the token from account creation or sign-in into later
 * calls. Time comes from a counter in the fixture, so expiry and rate limits are tested without
 * waiting. The last test needs no server and checks command-line parsing alone.
 */
#include "cloud_service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "postgres_cluster.h"
#include "service_command_line.h"
#include "tests/support/temp_dir.h"

namespace qf::cloud {
namespace {

using nlohmann::json;

// The service on a free loopback port over the store named by the test's parameter, with a clock
// the test moves and the cheapest password hashing.
class CloudServiceTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(PasswordHasher::Init()); }

  // The order matters: the store must be open before the service takes a reference to it, and port
  // 0 lets the system pick a free port, which is known only after Start succeeds. A skip or
  // failure here leaves the later pointers null, which TearDown accepts.
  void SetUp() override {
    std::string error;
    if (std::string(GetParam()) == "postgresql") {
      cluster_ = std::make_unique<qf::testing::PostgresCluster>();
      if (!cluster_->running()) {
        // scripts/install-deps installs PostgreSQL, so CI must have it; a developer may not.
        if (std::getenv("CI")) FAIL() << cluster_->why();
        GTEST_SKIP() << cluster_->why();
      }
      store_ = OpenCloudStore(cluster_->uri(), &error);
    } else {
      store_ = OpenCloudStore("sqlite:" + dir_.File("cloud.db"), &error);
    }
    ASSERT_TRUE(store_) << error;
    CloudServiceOptions o;
    o.hashCost = HashCost::Minimum;
    o.sessionTtlMs = 3600 * 1000;
    o.signInsPerAccount = 5;
    o.signInsPerAddress = 50;
    // The service reads this clock while handling requests away from the test's thread, which is
    // why now_ is atomic.
    o.clock = [this] { return now_.load(); };
    service_ = std::make_unique<CloudService>(*store_, o);
    ASSERT_TRUE(service_->Start("127.0.0.1", 0, &error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
  }
  // Goes in reverse of SetUp: the service refers to the store and its clock reads this fixture, so
  // it must end before either. The database server and the temporary folder are released later,
  // with the fixture's own members, after the store is closed.
  void TearDown() override {
    client_.reset();
    service_.reset();
    store_.reset();
  }

  struct Reply {
    int status = 0;
    json body;
  };
  // A null body is sent as an empty object, GET and DELETE send no body, and a method not matched
  // by name goes out as POST. An empty token leaves the Authorization header off. If no HTTP reply
  // comes back, status stays 0; a reply that isn't JSON, such as an empty 204, gives a discarded
  // value instead of throwing.
  Reply Call(const std::string& method, const std::string& path, const json& body = nullptr,
             const std::string& token = "") {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    std::string text = body.is_null() ? "{}" : body.dump();
    httplib::Result r = method == "GET"      ? client_->Get(path.c_str(), h)
                        : method == "PUT"    ? client_->Put(path.c_str(), h, text, "application/json")
                        : method == "DELETE" ? client_->Delete(path.c_str(), h)
                                             : client_->Post(path.c_str(), h, text, "application/json");
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }
  // Creating an account already returns a session token, so tests can go on without a separate
  // sign-in.
  std::string NewAccount(const std::string& name, const std::string& password = "correct horse") {
    Reply r = Call("POST", "/v1/accounts", {{"name", name}, {"password", password}});
    EXPECT_EQ(r.status, 201);
    return r.body.value("token", "");
  }
  Reply SignIn(const std::string& name, const std::string& password) {
    return Call("POST", "/v1/sessions", {{"name", name}, {"password", password}});
  }
  // The time passed here is the client's own claim of when it saved, and is independent of now_.
  Reply Save(const std::string& token, const std::string& data, int64_t at, const std::string& name = "AutoSave") {
    return Call("PUT", "/v1/saves/" + name, {{"data", data}, {"description", "Saved at : now"}, {"saved_at_ms", at}}, token);
  }

  qf::testing::TempDir dir_{"qf-cloud-svc"};
  std::unique_ptr<qf::testing::PostgresCluster> cluster_;
  std::unique_ptr<CloudStore> store_;
  std::unique_ptr<CloudService> service_;
  std::unique_ptr<httplib::Client> client_;
  std::atomic<int64_t> now_{1'000'000};
};

TEST_P(CloudServiceTest, SignInNeedsTheRightPasswordAndGivesAWorkingToken) {
  NewAccount("ana");
  EXPECT_EQ(SignIn("ana", "wrong horse").status, 403);
  EXPECT_EQ(SignIn("nobody", "correct horse").status, 403);  // no hint that the name is free
  EXPECT_EQ(Call("POST", "/v1/accounts", {{"name", "ana"}, {"password", "another one"}}).status, 409);
  Reply ok = SignIn("ana", "correct horse");
  ASSERT_EQ(ok.status, 200);
  std::string token = ok.body["token"];
  EXPECT_GE(token.size(), 40u);
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token).body["name"], "ana");
  EXPECT_EQ(Call("GET", "/v1/me").status, 401);
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token + "x").status, 401);
  EXPECT_EQ(Call("DELETE", "/v1/sessions/current", nullptr, token).status, 204);
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token).status, 401);  // signed out
}

TEST_P(CloudServiceTest, BadInputIsRefusedWithoutHarm) {
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    int status;
  } cases[] = {
      {"POST", "/v1/accounts", "not json", 400},
      {"POST", "/v1/accounts", R"({"name":"../etc","password":"long enough"})", 400},
      {"POST", "/v1/accounts", R"({"name":"a b","password":"long enough"})", 400},
      {"POST", "/v1/accounts", R"({"name":"ok","password":"short"})", 400},
      {"POST", "/v1/accounts", R"({"name":"ok","password":12345678})", 400},
      {"POST", "/v1/accounts", R"({"name":"x'); DROP TABLE accounts;--","password":"long enough"})", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Posts the raw text directly, because Call would serialise it as JSON and could not send a
    // malformed body.
    httplib::Result r = client_->Post(c.path, c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
  // Also shows that the refused attempts above did not claim the name "ok": a leftover account
  // would answer 409 here.
  std::string token = NewAccount("ok");
  EXPECT_EQ(Call("PUT", "/v1/saves/AutoSave", {{"data", 5}, {"saved_at_ms", 1}}, token).status, 400);
  EXPECT_EQ(Call("PUT", "/v1/saves/AutoSave", {{"data", "x"}}, token).status, 400);
  EXPECT_EQ(Call("POST", "/v1/achievements/A/increment", {{"steps", 0}, {"total_steps", 5}}, token).status, 400);
  EXPECT_EQ(Call("GET", "/v1/saves/..%2F..%2Fx", nullptr, token).status, 404);
  // 2 << 20 is 2,097,152 bytes. The check below accepts any outcome but 200, including status 0 if
  // the connection is dropped during the upload.
  std::string big(2u << 20, 'a');
  EXPECT_NE(Save(token, big, 5).status, 200);  // over the body cap
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave/meta", nullptr, token).body["exists"], false);
}

TEST_P(CloudServiceTest, SessionsExpire) {
  std::string token = NewAccount("ben");
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token).status, 200);
  // The session starts at 1,000,000 and lasts 3,600,000 ms, so it still works at 4,599,999 and is
  // refused at 4,600,000. The successful call one millisecond before the end shows that use does
  // not extend it.
  now_ += 3600 * 1000 - 1;
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token).status, 200);
  now_ += 1;
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, token).status, 401);
  EXPECT_EQ(Save(token, "Credits=1=i", 5).status, 401);
  // Signing in again gives a new session that works.
  Reply again = SignIn("ben", "correct horse");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(Call("GET", "/v1/me", nullptr, again.body["token"]).status, 200);
}

TEST_P(CloudServiceTest, EachAccountReachesOnlyItsOwnSave) {
  std::string ana = NewAccount("ana");
  std::string ben = NewAccount("ben");
  ASSERT_EQ(Save(ana, "Credits=900=i", 10).status, 200);
  Reply bens = Call("GET", "/v1/saves/AutoSave", nullptr, ben);
  EXPECT_EQ(bens.status, 200);
  // A save that does not exist is a normal 200 answer with exists false and empty data, not a 404.
  EXPECT_EQ(bens.body["exists"], false);
  EXPECT_EQ(bens.body["data"], "");
  ASSERT_EQ(Save(ben, "Credits=1=i", 20).status, 200);
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave", nullptr, ana).body["data"], "Credits=900=i");
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave", nullptr, ben).body["data"], "Credits=1=i");
}

TEST_P(CloudServiceTest, TheMostRecentlySavedVersionWins) {
  std::string token = NewAccount("cara");
  Reply first = Save(token, "Credits=20=i", 2000);
  EXPECT_EQ(first.body["saved_at_ms"], 2000);
  // An older save arriving late (another device, or the first of two quick uploads) is kept out.
  Reply late = Save(token, "Credits=10=i", 1000);
  EXPECT_EQ(late.status, 200);
  // The late upload is not an error; the reply carries the time of the version that was kept, 2000
  // rather than 1000.
  EXPECT_EQ(late.body["saved_at_ms"], 2000);
  Reply meta = Call("GET", "/v1/saves/AutoSave/meta", nullptr, token);
  EXPECT_EQ(meta.body["exists"], true);
  EXPECT_EQ(meta.body["description"], "Saved at : now");
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave", nullptr, token).body["data"], "Credits=20=i");
  Save(token, "Credits=30=i", 3000);
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave", nullptr, token).body["data"], "Credits=30=i");
  // Another name is another saved game.
  Save(token, "other", 1, "Slot2");
  EXPECT_EQ(Call("GET", "/v1/saves/AutoSave", nullptr, token).body["data"], "Credits=30=i");
}

TEST_P(CloudServiceTest, AchievementsUnlockAndCountSteps) {
  std::string token = NewAccount("dan");
  EXPECT_EQ(Call("POST", "/v1/achievements/FirstOpen_Store/unlock", nullptr, token).status, 200);
  for (int i = 0; i < 4; ++i) Call("POST", "/v1/achievements/PowerUpUse_5/increment", {{"steps", 1}, {"total_steps", 5}}, token);
  json list = Call("GET", "/v1/achievements", nullptr, token).body["achievements"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], "FirstOpen_Store");
  EXPECT_EQ(list[0]["unlocked"], true);
  EXPECT_EQ(list[1]["steps"], 4);
  EXPECT_EQ(list[1]["unlocked"], false);
  // Four steps are already counted, so three more would make seven; the fifth unlocks the
  // achievement and the count stays at five.
  for (int i = 0; i < 3; ++i) Call("POST", "/v1/achievements/PowerUpUse_5/increment", {{"steps", 1}, {"total_steps", 5}}, token);
  list = Call("GET", "/v1/achievements", nullptr, token).body["achievements"];
  EXPECT_EQ(list[1]["steps"], 5);  // capped at the total
  EXPECT_EQ(list[1]["unlocked"], true);
  // Exact equality works because the test's clock stands still throughout.
  EXPECT_EQ(list[1]["unlocked_at_ms"], now_.load());
  EXPECT_TRUE(Call("GET", "/v1/achievements", nullptr, NewAccount("eve")).body["achievements"].empty());
}

TEST_P(CloudServiceTest, SignInAttemptsAreLimitedPerAccount) {
  NewAccount("fay");
  // Five wrong guesses use up signInsPerAccount. The whole test makes far fewer than the 50
  // attempts allowed per address, so only the account limit can cause the 429.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SignIn("fay", "guess number " + std::to_string(i)).status, 403);
  Reply limited = SignIn("fay", "correct horse");
  EXPECT_EQ(limited.status, 429);  // even the right password waits
  EXPECT_EQ(SignIn("gus", "whatever it is").status, 403);  // other accounts are not held up
  now_ += 60 * 1000;
  EXPECT_EQ(SignIn("fay", "correct horse").status, 200);
}

// The parameter doubles as the test name suffix, so it must stay alphanumeric. SetUp compares it
// with "postgresql" and opens SQLite for any other value.
INSTANTIATE_TEST_SUITE_P(Stores, CloudServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(CloudCommandLineTest, OptionsAndTheirErrors) {
  std::string error;
  auto cl = ParseCloudCommandLine({"--port", "0", "--db", "postgresql://u@/db?host=/tmp/x", "--session-hours", "2"}, &error);
  ASSERT_TRUE(cl) << error;
  // Port 0 is valid and must not be taken for a missing value; 70000 below is beyond the highest
  // port, 65535.
  EXPECT_EQ(cl->port, 0);
  EXPECT_EQ(cl->service.sessionTtlMs, 2 * 3600 * 1000);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {{{"--port", "70000"}, "--port"},       {{"--port"}, "needs a value"},
             {{"--db", "mysql://x"}, "--db"},      {{"--hash-cost", "cheap"}, "--hash-cost"},
             {{"--session-hours", "0"}, "--session-hours"}, {{"--what"}, "unknown option"}};
  for (const Case& c : bad) {
    EXPECT_FALSE(ParseCloudCommandLine(c.args, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qf::cloud
