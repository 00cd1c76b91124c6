#include "platform/net/client/region_table.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qf {

RegionTable RegionTable::Defaults() {
  RegionTable table;
  table.Set(kLocalRegion, RegionAddress{"127.0.0.1", kDefaultLocalPort});
  return table;
}

std::optional<RegionAddress> RegionTable::ParseAddress(const std::string& text) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
  std::string portText = text.substr(colon + 1);
  if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int port = std::stoi(portText);
  if (port < 1 || port > 65535) return std::nullopt;
  return RegionAddress{text.substr(0, colon), static_cast<uint16_t>(port)};
}

RegionTable RegionTable::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) return Defaults();
  std::stringstream text;
  text << in.rdbuf();
  // ordered_json keeps the regions in the file's order.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    if (error) *error = path + ": not a JSON object of region codes; using the default regions";
    return Defaults();
  }
  RegionTable table;
  std::string skipped;
  for (const auto& [region, value] : doc.items()) {
    std::optional<RegionAddress> address;
    if (value.is_string()) address = ParseAddress(value.get<std::string>());
    if (!address || region.empty()) {
      skipped += (skipped.empty() ? "" : ", ") + region;
      continue;
    }
    table.Set(region, *address);
  }
  if (!skipped.empty() && error) *error = path + ": skipped regions without a host:port: " + skipped;
  return table;
}

void RegionTable::Set(const std::string& region, const RegionAddress& address) {
  if (regions_.find(region) == regions_.end()) order_.push_back(region);
  regions_[region] = address;
}

std::optional<RegionAddress> RegionTable::Find(const std::string& region) const {
  auto it = regions_.find(region);
  if (it == regions_.end()) return std::nullopt;
  return it->second;
}

}  // namespace qf
