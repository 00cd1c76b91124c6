// Whole-file store: every Save writes all values as JSON to <path>.tmp, fsyncs it, renames
// it over <path> and fsyncs the folder. Kept for comparison with the SQLite store (bench/).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_backend.h"

namespace qf {
namespace {

constexpr const char* kFormat = "quillfen-prefs";
constexpr int kFormatVersion = 1;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A single write may take fewer bytes than asked, so the loop goes on from where the last one
// stopped: if 6 of 10 bytes are taken, the next call passes the remaining 4. An interrupted call
// is repeated; a return of zero counts as failure, which keeps the loop from spinning without
// progress.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class AtomicFileBackend final : public PrefsBackend {
 public:
  explicit AtomicFileBackend(std::string path) : path_(std::move(path)) {}

  // Entries go into out as they are checked, so after Damaged it may hold those that came before
  // the bad one; PrefsStore::Open discards them.
  LoadResult Load(PrefsMap& out, std::string* message) override {
    std::error_code ec;
    // A missing file is an empty store, and the first Write creates it. A set ec means the
    // existence test itself failed, which must not pass for "no preferences yet".
    if (!std::filesystem::exists(path_, ec)) {
      if (ec) {
        *message = ec.message();
        return LoadResult::Failed;
      }
      return LoadResult::Ok;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      *message = ErrnoText("cannot read");
      return LoadResult::Failed;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    // With exceptions turned off, a syntax error or an empty file gives a discarded value instead
    // of a throw.
    nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
    if (doc.is_discarded()) {
      *message = "not valid JSON";
      return LoadResult::Damaged;
    }
    // The object test has to come first because value() throws on other JSON types. A missing
    // version is inserted as null by operator[] and then fails the integer test.
    if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("values") ||
        !doc["values"].is_object() || !doc["version"].is_number_integer()) {
      *message = "not a preferences file";
      return LoadResult::Damaged;
    }
    // Failed rather than Damaged: PrefsStore::Open moves damaged files aside, while this one stays
    // in place for the build that can read it.
    if (doc["version"].get<int64_t>() > kFormatVersion) {
      *message = "written by a newer version of the game";
      return LoadResult::Failed;
    }
    for (const auto& [key, entry] : doc["values"].items()) {
      bool ok = entry.is_array() && entry.size() == 2 && entry[0].is_string();
      if (ok) {
        const std::string type = entry[0].get<std::string>();
        const nlohmann::json& v = entry[1];
        // The range is checked in 64 bits before narrowing, so 3000000000 is rejected instead of
        // wrapping to a negative int.
        if (type == "int" && v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
          out[key] = static_cast<int32_t>(v.get<int64_t>());
        } else if (type == "float" && (v.is_number() || v.is_null())) {
          out[key] = v.is_null() ? std::nanf("") : v.get<float>();  // JSON has no NaN
        } else if (type == "string" && v.is_string()) {
          out[key] = v.get<std::string>();
        } else {
          ok = false;
        }
      }
      // One bad entry condemns the whole file; nothing is skipped silently.
      if (!ok) {
        *message = "bad value for key \"" + key + "\"";
        return LoadResult::Damaged;
      }
    }
    return LoadResult::Ok;
  }

  // The changed keys are ignored because the whole map is rewritten. Until the rename, path_ still
  // holds the previous complete contents. A false return after the rename means only that
  // durability is unconfirmed: the new file is already in place.
  bool Write(const PrefsMap& all, const std::set<std::string>&, std::string* error) override {
    std::string data = Serialize(all);
    const std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      *error = ErrnoText("cannot create " + tmp);
      return false;
    }
    // The data must reach the disk before the rename, or a power loss could leave the final name
    // on an incomplete file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) *error = ErrnoText("cannot write " + tmp);
    // close() is called even after a failed write, to release the descriptor, and can itself
    // report a late write error. Testing ok second keeps the first error message.
    if (::close(fd) != 0 && ok) {
      *error = ErrnoText("cannot write " + tmp);
      ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
      *error = ErrnoText("cannot replace " + path_);
      ok = false;
    }
    if (!ok) {
      ::unlink(tmp.c_str());
      return false;
    }
    // The rename itself is durable only once the folder is synced.
    std::string dir = std::filesystem::path(path_).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current folder.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
      *error = ErrnoText("cannot sync folder " + dir);
      ok = false;
    }
    if (dfd >= 0) ::close(dfd);
    return ok;
  }

  std::vector<std::string> Files() const override { return {path_}; }
  std::vector<std::string> ScratchFiles() const override { return {path_ + ".tmp"}; }

  // Each value is stored as a pair of type name and value, so a "lives" of 3 becomes "lives":
  // ["int", 3], and Load can restore the exact type. Invalid UTF-8 in strings is replaced, since
  // dump() would otherwise throw.
  static std::string Serialize(const PrefsMap& all) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, v] : all) {
      nlohmann::json entry = nlohmann::json::array({TypeName(TypeOf(v))});
      std::visit([&](const auto& x) { entry.push_back(x); }, v);
      values[key] = std::move(entry);
    }
    nlohmann::json doc = {{"format", kFormat}, {"version", kFormatVersion}, {"values", std::move(values)}};
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeAtomicFileBackend(const std::string& path) {
  return std::make_unique<AtomicFileBackend>(path);
}

}  // namespace qf
