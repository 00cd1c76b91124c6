// RegionTable: which room-service address each region code means. Read from regions.json in the
// data folder ({"local": "127.0.0.1:5055", "eu": "rooms-eu.example.net:5055"}); without that file
// the shipped defaults hold only "local". A region that is not in the table is never contacted.
// The table keeps the file's order (names()): the region survey measures and breaks ties in it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qf {

struct RegionAddress {
  std::string host;
  uint16_t port = 0;
};

class RegionTable {
 public:
  static constexpr const char* kFileName = "regions.json";
  static constexpr const char* kLocalRegion = "local";
  static constexpr uint16_t kDefaultLocalPort = 5055;

  // The shipped table: "local" → 127.0.0.1:5055.
  static RegionTable Defaults();
  // Reads a table file. A missing file gives the defaults silently; a damaged one gives the
  // defaults and a one-line reason in error. Bad entries are skipped with a reason.
  static RegionTable Load(const std::string& path, std::string* error);
  // Parses "host:port" (port 1–65535).
  static std::optional<RegionAddress> ParseAddress(const std::string& text);

  std::optional<RegionAddress> Find(const std::string& region) const;
  // Adds a region at the end, or changes the address of one already there (keeping its place).
  void Set(const std::string& region, const RegionAddress& address);
  const std::map<std::string, RegionAddress>& regions() const { return regions_; }
  // The region codes in the order they were added (the file's order).
  const std::vector<std::string>& names() const { return order_; }

 private:
  std::map<std::string, RegionAddress> regions_;
  std::vector<std::string> order_;
};

}  // namespace qf
