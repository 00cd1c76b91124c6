/*
 * Serves accounts, sessions, saved games and achievements as JSON over HTTP, on top of a
 * CloudStore. The constructor registers the routes, Start() binds the port and runs the server on
 * a thread of its own, and Stop() ends and joins that thread. A request that needs an account has
 * its bearer token hashed and looked up as a session; the handler then checks its input, calls the
 * store and writes the reply through Answer() or Fail(). Sign-up and sign-in pass the rate
 * limiters before any password is hashed. Times come from Now(), which an option can replace.
 */
#include "cloud_service.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace qf::cloud {
using nlohmann::json;

namespace {

// The `replace` handler turns invalid UTF-8 in stored or sent text into replacement characters;
// the default handler would throw.
void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}
void Fail(httplib::Response& res, int status, const std::string& why) { Answer(res, status, {{"error", why}}); }

// Parses without exceptions. Malformed JSON and valid JSON that is not an object, such as a bare
// list, both give null.
std::optional<json> Body(const httplib::Request& req) {
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A missing key and a value of another type both read as empty text.
std::string Str(const json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Accepts JSON integers only: 3 passes, while 3.0 and "3" give null.
std::optional<int64_t> Int(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
  return j[key].get<int64_t>();
}

// A save that does not exist has the same fields with `exists` false, so it is answered with 200
// rather than 404.
json SaveJson(const std::optional<SaveRow>& s, bool withData) {
  json j = {{"exists", s.has_value()},
            {"description", s ? s->description : ""},
            {"saved_at_ms", s ? s->savedAtMs : 0}};
  if (withData) j["data"] = s ? s->data : "";
  return j;
}

// One path segment, captured as matches[1] in the handlers. It admits no '/', so a path ending in
// "/meta" cannot match the plain save route.
constexpr const char* kName = "([A-Za-z0-9_.-]{1,64})";

}  // namespace

// Compares ASCII ranges directly, so the locale has no say. A leading dot is refused: "a.b"
// passes, ".a" does not.
bool CloudService::IsValidName(const std::string& name) {
  if (name.empty() || name.size() > 32 || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-'))
      return false;
  return true;
}

// The later members read `options_`, not the parameter that was moved from, so `options_` must be
// declared before them in the class.
CloudService::CloudService(CloudStore& store, CloudServiceOptions options)
    : store_(store),
      options_(std::move(options)),
      hasher_(options_.hashCost),
      perAccount_(options_.signInsPerAccount, options_.signInWindowMs),
      perAddress_(options_.signInsPerAddress, options_.signInWindowMs),
      server_(std::make_unique<httplib::Server>()) {
  // Request bodies are capped at 1 MiB, which also bounds the size of a save.
  server_->set_payload_max_length(1u << 20);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  Routes();
}

// The thread has to be joined before the members go, as its handlers use them and destroying a
// joinable std::thread ends the program.
CloudService::~CloudService() { Stop(); }

int64_t CloudService::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Port 0 takes any free port, and `port_` then holds the real one. Binding happens on the caller's
// thread, so a port in use is reported here as false with a message.
bool CloudService::Start(const std::string& host, int port, std::string* error) {
  if (port == 0) port_ = server_->bind_to_any_port(host);
  else port_ = server_->bind_to_port(host, port) ? port : -1;
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Gives the new thread up to 500 × 2 ms = 1 s to enter its loop.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

// Stopping the server lets the listening call return, which the join waits for. A second call
// finds nothing to join.
void CloudService::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

void CloudService::Routes() {
  auto& s = *server_;
  // The account of the request's session, or null after answering 401.
  auto authed = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<AccountRow> {
    std::string h = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // The size check refuses a header that has the prefix but no token after it.
    if (h.compare(0, prefix.size(), prefix) != 0 || h.size() == prefix.size()) {
      Fail(res, 401, "sign in first");
      return std::nullopt;
    }
    auto account = store_.SessionAccount(TokenHash(h.substr(prefix.size())), Now());
    if (!account) Fail(res, 401, "session unknown or expired");
    return account;
  };
  // The store receives only the token's hash; the token itself appears just in this reply, so a
  // client that loses it must sign in again.
  auto newSession = [this](httplib::Response& res, const AccountRow& a, int status) {
    std::string token = NewSessionToken();
    int64_t expires = Now() + options_.sessionTtlMs;
    if (!store_.CreateSession(TokenHash(token), a.id, expires)) return Fail(res, 500, "cannot store the session");
    Answer(res, status, {{"name", a.name}, {"token", token}, {"expires_at_ms", expires}});
  };
  // Name and password from a sign-in body, or null after answering 400.
  auto credentials = [](const httplib::Request& req, httplib::Response& res) -> std::optional<std::pair<std::string, std::string>> {
    auto body = Body(req);
    std::string name = body ? Str(*body, "name") : "";
    std::string password = body ? Str(*body, "password") : "";
    // The password limits count bytes, not characters, and are checked before the costly hashing.
    if (!IsValidName(name) || password.size() < 8 || password.size() > 128) {
      Fail(res, 400, "a name of 1-32 letters, digits, '_', '.' or '-' and a password of 8-128 bytes");
      return std::nullopt;
    }
    return std::pair{name, password};
  };
  // Returns true once it has answered 429. The address is tested first, so a blocked address does
  // not use up the account's allowance; sign-up passes an empty name and is limited by address
  // alone.
  auto limited = [this](const httplib::Request& req, httplib::Response& res, const std::string& name) {
    int64_t wait = 0;
    bool ok = perAddress_.Allow("addr:" + req.remote_addr, Now(), &wait) &&
              (name.empty() || perAccount_.Allow("acct:" + name, Now(), &wait));
    if (ok) return false;
    // Rounds milliseconds up to whole seconds, so that clients do not return too early: 1500 ms
    // becomes 2.
    res.set_header("Retry-After", std::to_string((wait + 999) / 1000));
    Fail(res, 429, "too many sign-in attempts; try again later");
    return true;
  };

  s.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) { Answer(res, 200, {{"ok", true}}); });

  // The helper lambdas are captured by copy, because the locals of Routes() are gone by the time a
  // request arrives.
  s.Post("/v1/accounts", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto c = credentials(req, res);
    if (!c || limited(req, res, "")) return;
    std::string hash = hasher_.Hash(c->second);
    if (hash.empty()) return Fail(res, 500, "cannot hash the password");
    AccountRow a;
    std::string error;
    if (!store_.CreateAccount(c->first, hash, Now(), &a, &error))
      return error == "exists" ? Fail(res, 409, "that name is taken") : Fail(res, 500, "cannot create the account");
    newSession(res, a, 201);
  });

  s.Post("/v1/sessions", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto c = credentials(req, res);
    if (!c || limited(req, res, c->first)) return;
    // Expired sessions are cleared at sign-in, so no separate timer is needed.
    store_.DeleteExpiredSessions(Now());
    auto a = store_.FindAccount(c->first);
    if (!a) {
      hasher_.VerifyNothing(c->second);  // the same time as a wrong password
      return Fail(res, 403, "wrong name or password");
    }
    if (!hasher_.Verify(a->passwordHash, c->second)) return Fail(res, 403, "wrong name or password");
    newSession(res, *a, 200);
  });

  s.Delete("/v1/sessions/current", [=, this](const httplib::Request& req, httplib::Response& res) {
    if (!authed(req, res)) return;
    std::string h = req.get_header_value("Authorization");
    // 7 is the length of "Bearer ", which authed() has just checked.
    store_.DeleteSession(TokenHash(h.substr(7)));
    res.status = 204;
  });

  s.Get("/v1/me", [=](const httplib::Request& req, httplib::Response& res) {
    if (auto a = authed(req, res)) Answer(res, 200, {{"name", a->name}});
  });

  s.Get(std::string("/v1/saves/") + kName + "/meta", [=, this](const httplib::Request& req, httplib::Response& res) {
    if (auto a = authed(req, res)) Answer(res, 200, SaveJson(store_.LoadSave(a->id, req.matches[1]), false));
  });

  s.Get(std::string("/v1/saves/") + kName, [=, this](const httplib::Request& req, httplib::Response& res) {
    if (auto a = authed(req, res)) Answer(res, 200, SaveJson(store_.LoadSave(a->id, req.matches[1]), true));
  });

  s.Put(std::string("/v1/saves/") + kName, [=, this](const httplib::Request& req, httplib::Response& res) {
    auto a = authed(req, res);
    if (!a) return;
    auto body = Body(req);
    auto savedAt = body ? Int(*body, "saved_at_ms") : std::nullopt;
    if (!body || !(*body).contains("data") || !(*body)["data"].is_string() || !savedAt || *savedAt < 0)
      return Fail(res, 400, "a save needs \"data\" (text) and \"saved_at_ms\"");
    // The description is optional and cut to 200 bytes; `data` is stored as sent.
    SaveRow row{Str(*body, "description").substr(0, 200), *savedAt, (*body)["data"].get<std::string>()};
    // The reply describes the row the store returned, not the one that was sent.
    auto stored = store_.PutSave(a->id, req.matches[1], row);
    if (!stored) return Fail(res, 500, "cannot store the save");
    Answer(res, 200, SaveJson(stored, false));
  });

  s.Get("/v1/achievements", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto a = authed(req, res);
    if (!a) return;
    // An explicit array, so that an account without achievements gets [] and not null.
    json list = json::array();
    for (const auto& r : store_.Achievements(a->id))
      list.push_back({{"id", r.id}, {"unlocked", r.unlocked}, {"steps", r.steps}, {"unlocked_at_ms", r.unlockedAtMs}});
    Answer(res, 200, {{"achievements", list}});
  });

  s.Post(std::string("/v1/achievements/") + kName + "/unlock", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto a = authed(req, res);
    if (!a) return;
    // Zero steps of zero mean a plain unlock. The increment route demands at least 1 of each, so
    // it cannot send this pair.
    if (!store_.AdvanceAchievement(a->id, req.matches[1], 0, 0, Now())) return Fail(res, 500, "cannot store it");
    Answer(res, 200, {{"ok", true}});
  });

  s.Post(std::string("/v1/achievements/") + kName + "/increment", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto a = authed(req, res);
    if (!a) return;
    auto body = Body(req);
    auto steps = body ? Int(*body, "steps") : std::nullopt;
    auto total = body ? Int(*body, "total_steps") : std::nullopt;
    // The ranges are checked on the 64-bit values, so the casts to int below lose nothing.
    if (!steps || !total || *steps < 1 || *steps > 10000 || *total < 1 || *total > 100000)
      return Fail(res, 400, "\"steps\" 1-10000 and \"total_steps\" 1-100000");
    if (!store_.AdvanceAchievement(a->id, req.matches[1], static_cast<int>(*steps), static_cast<int>(*total), Now()))
      return Fail(res, 500, "cannot store it");
    Answer(res, 200, {{"ok", true}});
  });
}

}  // namespace qf::cloud
