// The wire codec: every kind survives a round trip, and every way a packet can be wrong is
// refused before anything in it is used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/net/wire/codec.h"

namespace qf::net {
namespace {

// A refused message is recorded as a failure here, but the caller still gets the vector back and
// carries on.
std::vector<uint8_t> Bytes(const Message& m) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeMessage(m, out));
  return out;
}

// One value of each argument type. The types are spelled out so that each value lands in the
// intended alternative.
Args AllTypes() { return {std::string("hi"), int32_t{-7}, true, 2.5f, NetVector{1, 2, 3}, NetRotation{0, 0.7f, 0, 0.7f}}; }

std::vector<Message> Samples() {
  // The id carries the owner's player number above the low 16 bits: (2 << 16) | 1 = 131073 belongs
  // to player 2, in line with ownerActor.
  ObjectInfo object{.objectId = (2 << 16) | 1, .ownerActor = 2, .templateName = "Ball_1_Prefab",
                    .position = {1, 0, -3}, .rotation = {0, 0, 0, 1}};
  // One message of each kind, in the order of their numbers. A new kind needs a sample here, or
  // the round-trip test stops at its count check.
  return {Hello{"Brackenmoor_v3", "user-1"}, Welcome{"user-1"}, JoinRandom{},
          CreateRoom{"", 2, true, true}, JoinRoom{"ABCD"}, Rejoin{"ABCD", "00ff"}, LeaveRoom{true},
          SetRoomFlags{false, true}, Call{7, "SyncLevelIndex", AllTypes()}, CallFrom{2, 7, "M", {}},
          CreateObject{object.objectId, "Ball_1_Prefab", {1, 2, 3}, {0, 0, 0, 1}}, ObjectCreated{object},
          RemoveObject{5}, ObjectRemoved{5}, State{object.objectId, 0xfffffffe, {NetVector{1, 2, 3}, NetRotation{}}},
          Ping{123}, Pong{123},
          RoomJoined{"ABCD", 2, "tok", 2, false, false, true, {{1, "a", true}, {2, "b", false}}, {object}},
          OperationFailed{3, 1, "no open room"}, RoomLeft{}, PlayerEntered{{2, "b", true}, true},
          PlayerLeft{2, true}, Redirect{3, "ABCD", "127.0.0.1", 5056}, Closing{1}};
}

TEST(WireCodec, EveryKindRoundTrips) {
  std::vector<Message> samples = Samples();
  // Kinds are numbered from 1, so the last number is also how many there are.
  ASSERT_EQ(samples.size(), static_cast<size_t>(kLastMessageKind));  // one sample per kind
  for (const Message& m : samples) {
    std::vector<uint8_t> bytes = Bytes(m);
    DecodeResult decoded = Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.message) << "kind " << int(bytes[1]) << ": " << DecodeErrorText(decoded.error);
    EXPECT_EQ(decoded.message->index(), m.index());
    // Encoding the decoded message again and comparing bytes covers the fields on the wire without
    // an equality operator for each message type.
    EXPECT_EQ(Bytes(*decoded.message), bytes) << "kind " << int(bytes[1]);
  }
}

TEST(WireCodec, ArgumentsKeepTheirTypesAndValues) {
  std::vector<uint8_t> bytes = Bytes(Call{1, "f", AllTypes()});
  auto decoded = Decode(bytes.data(), bytes.size());
  ASSERT_TRUE(decoded.message);
  // Compares the values themselves. Equal bytes alone would not show a mistake that encoding and
  // decoding make in the same way.
  EXPECT_EQ(std::get<Call>(*decoded.message).args, AllTypes());
}

// Patches one byte of an encoded message.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  // The vector is a copy, so one valid packet can serve for many cases. The index must lie inside
  // it.
  bytes[at] = value;
  return bytes;
}

TEST(WireCodec, RefusesMalformedPackets) {
  // The single boolean argument comes last on the wire, as a type byte and then a value byte. The
  // offsets argTag and boolValue count back from the end on that basis.
  std::vector<uint8_t> call = Bytes(Call{1, "f", {true}});
  std::vector<uint8_t> longer = call;
  longer.push_back(0);
  std::vector<uint8_t> trailing = longer;  // length says so, but the fields end earlier
  // With the length corrected, the packet gets past the length check and fails only when the
  // fields end one byte early. The packet is short, so patching the low length byte is enough.
  trailing[2] = static_cast<uint8_t>(trailing.size() - kHeaderSize);
  // Version and kind are valid but the length field stays 0, so TooLarge as the answer shows that
  // the size limit is checked before the length.
  std::vector<uint8_t> oversized(kMaxMessageSize + 1, 0);
  oversized[0] = kProtocolVersion;
  oversized[1] = static_cast<uint8_t>(MessageKind::Call);
  const size_t argTag = call.size() - 2, boolValue = call.size() - 1;

  struct Case { const char* what; std::vector<uint8_t> bytes; DecodeError error; };
  std::vector<Case> cases = {
      {"empty", {}, DecodeError::Truncated},
      {"short header", {kProtocolVersion, 9, 0}, DecodeError::Truncated},
      {"other protocol version", With(call, 0, kProtocolVersion + 1), DecodeError::BadVersion},
      {"kind 0", With(call, 1, 0), DecodeError::UnknownKind},
      {"kind after the last", With(call, 1, kLastMessageKind + 1), DecodeError::UnknownKind},
      {"length too long", With(call, 2, call[2] + 1), DecodeError::BadLength},
      {"length too short", With(call, 2, call[2] - 1), DecodeError::BadLength},
      {"extra byte not counted", longer, DecodeError::BadLength},
      {"bytes after the last field", trailing, DecodeError::TrailingBytes},
      {"unknown argument type", With(call, argTag, 9), DecodeError::BadField},
      {"boolean neither 0 nor 1", With(call, boolValue, 2), DecodeError::BadField},
      {"over the size limit", oversized, DecodeError::TooLarge},
  };
  // Checking the exact error, not just the refusal, shows that a packet was turned down for the
  // fault the case planted and not for another one.
  for (const Case& c : cases) {
    DecodeResult r = Decode(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(r.message) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what << ": " << DecodeErrorText(r.error);
  }
}

TEST(WireCodec, EveryTruncationOfEveryKindIsRefused) {
  for (const Message& m : Samples()) {
    std::vector<uint8_t> bytes = Bytes(m);
    // Starts with a bare header, the shortest packet that gets past the header check. A message
    // without fields is no longer than that and yields no cuts.
    for (size_t cut = kHeaderSize; cut < bytes.size(); ++cut) {
      // A cut packet whose length field is patched to match: the fields themselves run short.
      std::vector<uint8_t> cutBytes(bytes.begin(), bytes.begin() + cut);
      // The length is 16 bits, low byte first, and counts what follows the header: 300 is stored
      // as 44, 1.
      cutBytes[2] = static_cast<uint8_t>(cut - kHeaderSize);
      cutBytes[3] = static_cast<uint8_t>((cut - kHeaderSize) >> 8);
      EXPECT_FALSE(Decode(cutBytes.data(), cutBytes.size()).message) << "kind " << int(bytes[1]) << " cut at " << cut;
    }
  }
}

TEST(WireCodec, BoundsHoldOnBothEnds) {
  // Shared by the calls below, so the check that it is still empty shows that none of the refused
  // messages left bytes behind.
  std::vector<uint8_t> out;
  EXPECT_FALSE(Encode(Hello{std::string(kMaxNameLength + 1, 'v'), ""}, out)) << "name over its bound";
  // Parentheses matter here: they make kMaxArgs + 1 copies, where braces would list two arguments.
  EXPECT_FALSE(Encode(Call{1, "f", Args(kMaxArgs + 1, int32_t{1})}, out)) << "too many arguments";
  EXPECT_FALSE(Encode(State{1, 1, {std::numeric_limits<float>::quiet_NaN()}}, out)) << "NaN";
  EXPECT_FALSE(Encode(State{1, 1, {NetVector{INFINITY, 0, 0}}}, out)) << "infinite vector";
  // Each text is at its own bound but not over it, so it is the sum that has to be refused.
  Args big(8, std::string(kMaxTextLength, 'x'));  // 8 × 512 bytes: over the message limit
  EXPECT_FALSE(Encode(Call{1, "f", big}, out));
  EXPECT_TRUE(out.empty());

  // A NaN written by hand into a valid packet is refused by the decoder.
  std::vector<uint8_t> bytes = Bytes(State{1, 1, {1.0f}});
  float nan = std::numeric_limits<float>::quiet_NaN();
  // The float is the last field written, so it takes up the final four bytes.
  std::memcpy(&bytes[bytes.size() - 4], &nan, 4);
  EXPECT_FALSE(Decode(bytes.data(), bytes.size()).message);
}

TEST(WireCodec, KindNumbersNeverMove) {
  // Peers of older builds rely on these numbers; new kinds only go after the last.
  EXPECT_EQ(int(MessageKind::Hello), 1);
  // A kind inserted in the middle that shifts the later ones moves Closing off 24. The checks
  // before it help to find where.
  EXPECT_EQ(int(MessageKind::Call), 9);
  EXPECT_EQ(int(MessageKind::State), 15);
  EXPECT_EQ(int(MessageKind::RoomJoined), 18);
  EXPECT_EQ(int(MessageKind::Closing), 24);
}

}  // namespace
}  // namespace qf::net
