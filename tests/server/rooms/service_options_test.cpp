// The quillfen-rooms command line: every option's value is checked, with one clear reason.
#include <gtest/gtest.h>

#include "redis_directory.h"
#include "service_options.h"

namespace qf::rooms {
namespace {

// Feeds text to the two parsers behind the service's settings, ParseServiceCommandLine and
// ParseRedisTarget. Each returns a result that tests as false on failure and takes a string for
// the reason. Good input is checked field by field, bad input by its refusal, and for the command
// line also by what the reason says.
TEST(ServiceCommandLine, ReadsEveryOption) {
  std::string error;
  auto line = ParseServiceCommandLine({"--port", "6001", "--bind", "127.0.0.1", "--max-peers", "200",
                                       "--directory", "unix:/tmp/r.sock", "--stats-interval", "2.5",
                                       "--rejoin-seconds", "20", "--max-per-address", "8", "--advertise", "fen.example"},
                                      &error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->service.port, 6001);
  EXPECT_EQ(line->service.bindAddress, "127.0.0.1");
  EXPECT_EQ(line->service.maxPeers, 200);
  EXPECT_EQ(line->directory, "unix:/tmp/r.sock");
  EXPECT_DOUBLE_EQ(line->service.statsIntervalSeconds, 2.5);
  EXPECT_DOUBLE_EQ(line->service.rejoinWindowSeconds, 20);
  EXPECT_EQ(line->service.maxPeersPerAddress, 8);
  EXPECT_EQ(line->service.advertiseHost, "fen.example");
}

TEST(ServiceCommandLine, RefusesBadValuesWithTheReason) {
  // mentions is text the reason must contain: the option's name when its value is bad, otherwise
  // the kind of mistake.
  struct Case { std::vector<std::string> args; const char* mentions; };
  std::vector<Case> cases = {
      {{"--port", "70000"}, "--port"},        {{"--port", "12ab"}, "--port"},
      {{"--port"}, "needs a value"},          {{"--max-peers", "0"}, "--max-peers"},
      {{"--max-peers", "5000"}, "--max-peers"}, {{"--stats-interval", "-1"}, "--stats-interval"},
      {{"--stats-interval", "nan"}, "--stats-interval"}, {{"--directory", "http://x"}, "--directory"},
      {{"--frobnicate", "1"}, "unknown option"}, {{"stray"}, "unexpected argument"},
  };
  for (const Case& c : cases) {
    // Declared afresh for each case, so a reason left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ParseServiceCommandLine(c.args, &error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(RedisTarget, ParsesBothForms) {
  std::string error;
  auto tcp = ParseRedisTarget("redis://cache.local:6380/2", &error);
  ASSERT_TRUE(tcp) << error;
  EXPECT_EQ(tcp->host, "cache.local");
  EXPECT_EQ(tcp->port, 6380);
  EXPECT_EQ(tcp->database, 2);
  auto plain = ParseRedisTarget("redis://cache", &error);
  ASSERT_TRUE(plain);
  // The address names no port, so the usual Redis port is filled in.
  EXPECT_EQ(plain->port, 6379);
  auto unix = ParseRedisTarget("unix:/run/redis.sock", &error);
  ASSERT_TRUE(unix);
  EXPECT_EQ(unix->socketPath, "/run/redis.sock");
  // In order: no host, port zero, a database that is not a number, an empty socket path, and no
  // scheme.
  for (const char* bad : {"redis://", "redis://h:0", "redis://h:1/x", "unix:", "h:6379"})
    EXPECT_FALSE(ParseRedisTarget(bad, &error)) << bad;
}

}  // namespace
}  // namespace qf::rooms
