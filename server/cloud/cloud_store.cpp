/*
 * Picks the store implementation from the prefix of the spec and returns whatever that
 * implementation's Open gives; an unknown prefix yields null and a reason.
 */
#include "cloud_store.h"

#include "postgres_cloud_store.h"
#include "sqlite_cloud_store.h"

namespace qf::cloud {

std::unique_ptr<CloudStore> OpenCloudStore(const std::string& spec, std::string* error) {
  if (spec.rfind("sqlite:", 0) == 0) {
    // The prefix is 7 characters long, so "sqlite:a.db" opens a.db.
    std::string path = spec.substr(7);
    if (path.empty()) {
      if (error) *error = "sqlite: needs a file path (sqlite:PATH)";
      return nullptr;
    }
    return SqliteCloudStore::Open(path, error);
  }
  if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) return PostgresCloudStore::Open(spec, error);
  if (error) *error = "unknown database \"" + spec + "\" (expected sqlite:PATH or postgresql://...)";
  return nullptr;
}

}  // namespace qf::cloud
