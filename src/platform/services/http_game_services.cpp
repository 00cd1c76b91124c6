/*
 * Turns game-services operations into HTTP requests with JSON bodies and turns the answers back
 * into statuses and structs. Requests go through Call, which adds the token, maps the result and
 * hands status and body to the operation's own callback. Authenticate or SignIn has to set token_
 * first, because the calls for saves and achievements are answered with NotAuthenticated while it
 * is empty. The token lives both in memory and in the session file, and ForgetSession drops the
 * two together.
 */
#include "platform/services/http_game_services.h"

#include <nlohmann/json.hpp>

#include "platform/core/debug.h"
#include "platform/services/cloud_session_file.h"

namespace qf {
using nlohmann::json;

namespace {

// The transport result is looked at before the response code, which says something only once a
// server has answered. 401 and 403 stay apart because Call drops the session on the first, while
// the second means a wrong name or password.
GameServicesStatus StatusOf(const WebRequest& r) {
  if (r.result == WebResult::Success) return GameServicesStatus::Success;
  if (r.result == WebResult::ConnectionError) return GameServicesStatus::NetworkError;
  switch (r.responseCode) {
    case 400: return GameServicesStatus::InvalidInput;
    case 401: return GameServicesStatus::NotAuthenticated;
    case 403: return GameServicesStatus::BadCredentials;
    case 409: return GameServicesStatus::AccountExists;
    case 429: return GameServicesStatus::RateLimited;
    default: return GameServicesStatus::Failure;
  }
}

// A missing key or another type gives an empty string. The contains test has to come first, since
// indexing a const json with an absent key is undefined.
std::string Str(const json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}
int64_t Int(const json& j, const char* key) {
  return j.contains(key) && j[key].is_number_integer() ? j[key].get<int64_t>() : 0;
}

// The false argument turns parse exceptions off. Broken text, an empty body or an array all become
// an empty object, so callers can look up keys without checking.
json ParseObject(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  return j.is_object() ? j : json::object();
}

// The name comes from the request, not from the answer. Fields that are absent or of the wrong
// type keep their defaults, so an empty body reads as a save that does not exist.
SavedGameMetadata MetaFrom(const std::string& name, const json& j) {
  SavedGameMetadata m;
  m.name = name;
  m.exists = j.contains("exists") && j["exists"].is_boolean() && j["exists"].get<bool>();
  if (j.contains("description") && j["description"].is_string()) m.description = j["description"];
  if (j.contains("saved_at_ms") && j["saved_at_ms"].is_number_integer()) m.savedAtMs = j["saved_at_ms"];
  return m;
}

// Percent-encodes a name so that it stays one path segment: "a b/c" becomes "a%20b%2Fc". The loop
// variable is unsigned because a negative char would give a bad index into hex for bytes from 0x80
// up.
std::string UrlPart(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

}  // namespace

// Paths passed to Call begin with '/', so trailing slashes are cut here. The trimmed form is also
// what the session file stores and is compared with.
HttpGameServices::HttpGameServices(std::string address, std::string sessionPath, std::string configuredAccount)
    : address_(std::move(address)), sessionPath_(std::move(sessionPath)), configuredAccount_(std::move(configuredAccount)) {
  while (!address_.empty() && address_.back() == '/') address_.pop_back();
}

// The account of this run wins, then the one in the session file, then the configured one. The
// file counts only when this backend wrote it for the same address.
std::string HttpGameServices::suggestedAccount() const {
  if (!account_.empty()) return account_;
  if (auto s = CloudSessionFile::Read(sessionPath_); s && s->backend == "service" && s->address == address_)
    return s->account;
  return configuredAccount_;
}

// account_ is left as it is, so the sign-in popup can still offer the name after a session has
// expired.
void HttpGameServices::ForgetSession() {
  token_.clear();
  expiresAtMs_ = 0;
  CloudSessionFile::Remove(sessionPath_);
}

// Sends one request and passes its mapped status and body text to done. The callback runs later in
// each case, including a missing token or a request that ended at once, because those answers go
// through Post.
void HttpGameServices::Call(const std::string& method, const std::string& path, const std::string& body,
                            bool withToken, AnswerFn done) {
  if (withToken && token_.empty()) return Post([done] { done(GameServicesStatus::NotAuthenticated, ""); });
  WebRequestOptions o;
  o.method = method;
  o.body = body;
  o.timeoutMs = 10000;
  o.headers.push_back("Content-Type: application/json");
  if (withToken) o.headers.push_back("Authorization: Bearer " + token_);
  WebRequestPtr r = WebRequest::Send(address_ + path, o);
  // life_ is destroyed together with this object, so the weak pointer tells a late answer not to
  // touch members that are gone. The check must stay first in the lambda.
  std::weak_ptr<int> alive = life_;
  auto answer = [this, alive, r, done, withToken] {
    if (alive.expired()) return;  // the backend went away with its engine
    GameServicesStatus st = StatusOf(*r);
    // A 401 to a call without a token, such as a sign-in, says nothing about the stored session
    // and leaves it in place.
    if (st == GameServicesStatus::NotAuthenticated && withToken) ForgetSession();  // expired or revoked
    if (st != GameServicesStatus::Success && st != GameServicesStatus::NotAuthenticated)
      Debug::Log("cloud service: " + r->url() + ": " + (r->error.empty() ? StatusName(st) : r->error));
    done(st, r->text());
  };
  if (r->isDone) Post(answer);  // refused before it started (no web requests, bad address)
  else r->OnCompleted(answer);
}

// Checks the remembered session locally first and asks the service only if it could still be
// valid. The file must match this backend and address and hold a token; an expiry of 0 means none
// is known and passes.
void HttpGameServices::Authenticate(DoneFn done) {
  auto s = CloudSessionFile::Read(sessionPath_);
  if (!s || s->backend != "service" || s->address != address_ || s->token.empty() ||
      (s->expiresAtMs != 0 && s->expiresAtMs <= SaveClockMs())) {
    return Post([done] { done(GameServicesStatus::NotAuthenticated); });
  }
  // Set before Call, which reads token_ for the header and would otherwise answer NotAuthenticated
  // at once.
  token_ = s->token;
  expiresAtMs_ = s->expiresAtMs;
  Call("GET", "/v1/me", "", true, [this, done](GameServicesStatus st, const std::string& body) {
    if (st == GameServicesStatus::Success) {
      json j = ParseObject(body);
      account_ = Str(j, "name");
      // A success without an account name is of no use to the game, so it counts as a failure and
      // the token is dropped below.
      if (account_.empty()) st = GameServicesStatus::Failure;
    }
    if (st != GameServicesStatus::Success) token_.clear();  // a network error keeps the file for later
    done(st);
  });
}

void HttpGameServices::SignIn(const std::string& account, const std::string& password, bool create, DoneFn done) {
  // An unacceptable name or an empty password is answered here without a request.
  if (!IsValidAccountName(account) || password.empty())
    return Post([done] { done(GameServicesStatus::InvalidInput); });
  json req = {{"name", account}, {"password", password}};
  Call("POST", create ? "/v1/accounts" : "/v1/sessions", req.dump(), false,
       [this, done](GameServicesStatus st, const std::string& body) {
         if (st == GameServicesStatus::Success) {
           json j = ParseObject(body);
           std::string token = Str(j, "token");
           // Without a token no later call could work, so the members and the session file stay
           // untouched.
           if (token.empty()) {
             st = GameServicesStatus::Failure;
           } else {
             token_ = token;
             account_ = Str(j, "name");
             expiresAtMs_ = Int(j, "expires_at_ms");
             CloudSessionFile::Write(sessionPath_, {"service", address_, account_, token_, expiresAtMs_});
           }
         }
         done(st);
       });
}

void HttpGameServices::SignOut() {
  // The request has to go out before ForgetSession, since Call copies the token into the header.
  // Its outcome is ignored: the device is signed out even when the service cannot be reached.
  if (!token_.empty()) Call("DELETE", "/v1/sessions/current", "", true, [](GameServicesStatus, const std::string&) {});
  ForgetSession();
  account_.clear();
}

void HttpGameServices::OpenSavedGame(const std::string& name, MetadataFn done) {
  Call("GET", "/v1/saves/" + UrlPart(name) + "/meta", "", true,
       [done, name](GameServicesStatus st, const std::string& body) { done(st, MetaFrom(name, ParseObject(body))); });
}

void HttpGameServices::ReadSavedGame(const SavedGameMetadata& opened, BytesFn done) {
  Call("GET", "/v1/saves/" + UrlPart(opened.name), "", true, [done](GameServicesStatus st, const std::string& body) {
    std::vector<uint8_t> bytes;
    json j = ParseObject(body);
    // A save without data and a failed call both give empty bytes; the status tells them apart.
    if (st == GameServicesStatus::Success && j.contains("data") && j["data"].is_string()) {
      std::string d = j["data"];
      bytes.assign(d.begin(), d.end());
    }
    done(st, bytes);
  });
}

void HttpGameServices::CommitSavedGame(const SavedGameMetadata& opened, const std::vector<uint8_t>& bytes,
                                       const std::string& description, int64_t savedAtMs, MetadataFn done) {
  json req = {{"data", std::string(bytes.begin(), bytes.end())}, {"description", description}, {"saved_at_ms", savedAtMs}};
  const std::string name = opened.name;
  // The replace handler puts a replacement character where bytes are not valid UTF-8, instead of
  // throwing. Only UTF-8 content therefore comes back byte for byte.
  Call("PUT", "/v1/saves/" + UrlPart(name), req.dump(-1, ' ', false, json::error_handler_t::replace), true,
       [done, name](GameServicesStatus st, const std::string& body) { done(st, MetaFrom(name, ParseObject(body))); });
}

void HttpGameServices::UnlockAchievement(const std::string& id, DoneFn done) {
  // The callback may be left empty for the two achievement changes, unlike for the calls that
  // return data.
  Call("POST", "/v1/achievements/" + UrlPart(id) + "/unlock", "{}", true,
       [done](GameServicesStatus st, const std::string&) { if (done) done(st); });
}

void HttpGameServices::IncrementAchievement(const std::string& id, int steps, int totalSteps, DoneFn done) {
  json req = {{"steps", steps}, {"total_steps", totalSteps}};
  Call("POST", "/v1/achievements/" + UrlPart(id) + "/increment", req.dump(), true,
       [done](GameServicesStatus st, const std::string&) { if (done) done(st); });
}

void HttpGameServices::LoadAchievements(AchievementsFn done) {
  Call("GET", "/v1/achievements", "", true, [done](GameServicesStatus st, const std::string& body) {
    std::vector<AchievementState> list;
    json j = ParseObject(body);
    if (st == GameServicesStatus::Success && j.contains("achievements") && j["achievements"].is_array())
      for (const json& a : j["achievements"]) {
        // An entry without a text id is skipped and a mistyped field keeps its default, so one bad
        // entry does not cost the whole list.
        if (!a.is_object() || !a.contains("id") || !a["id"].is_string()) continue;
        AchievementState s;
        s.id = a["id"];
        if (a.contains("unlocked") && a["unlocked"].is_boolean()) s.unlocked = a["unlocked"];
        if (a.contains("steps") && a["steps"].is_number_integer()) s.currentSteps = a["steps"];
        if (a.contains("unlocked_at_ms") && a["unlocked_at_ms"].is_number_integer()) s.unlockedAtMs = a["unlocked_at_ms"];
        list.push_back(s);
      }
    done(st, list);
  });
}

}  // namespace qf
