// Encoder and decoder for room messages: each message's Visit() list is walked by a Writer or a
// Reader. Integers are little-endian; floats are IEEE-754 bit patterns and must be finite.
#include "platform/net/wire/codec.h"

#include <cmath>
#include <cstring>

namespace qf::net {
namespace {

// Appends fields to the caller's vector and notes a failure in ok instead of stopping. Fields
// after a bad one may still be appended, so the bytes count only if ok is still true at the end,
// which Encode checks.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  bool ok = true;

  void Byte(uint8_t v) { out_.push_back(v); }
  void UInt(uint32_t v) {
    // Shifting gives the same order on any host: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int(int32_t v) { UInt(static_cast<uint32_t>(v)); }
  void Bool(bool v) { Byte(v ? 1 : 0); }
  void Float(float v) {
    if (!std::isfinite(v)) ok = false;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    UInt(bits);
  }
  void Vector(const NetVector& v) { Float(v.x); Float(v.y); Float(v.z); }
  void Rotation(const NetRotation& r) { Float(r.x); Float(r.y); Float(r.z); Float(r.w); }
  void Text(const std::string& s, size_t max) {
    // The length prefix has two bytes, so max must stay at or below 65535 or the prefix would lose
    // its upper bits.
    if (s.size() > max) { ok = false; return; }
    out_.push_back(static_cast<uint8_t>(s.size()));
    out_.push_back(static_cast<uint8_t>(s.size() >> 8));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void ArgList(const Args& args) {
    if (args.size() > kMaxArgs) { ok = false; return; }
    Byte(static_cast<uint8_t>(args.size()));
    for (const Value& value : args) {
      // The tag is the variant index plus one. The order of Value's alternatives therefore has to
      // match the ValueType numbers that Reader::ArgList switches on, or a value would be read
      // back as another type.
      Byte(static_cast<uint8_t>(value.index() + 1));
      std::visit([this](const auto& v) { One(v); }, value);
    }
  }
  template <class E>
  void List(const std::vector<E>& entries) {
    if (entries.size() > kMaxListEntries) { ok = false; return; }
    // The count is one byte, so kMaxListEntries cannot grow past 255 without a change of layout
    // here and in Reader::List.
    Byte(static_cast<uint8_t>(entries.size()));
    for (const E& e : entries) const_cast<E&>(e).Visit(*this);
  }
  // Visit() takes non-const references; the writer only reads them.
  void Text(std::string& s, size_t max) { Text(static_cast<const std::string&>(s), max); }

 private:
  void One(const std::string& s) { Text(s, kMaxTextLength); }
  void One(int32_t v) { Int(v); }
  void One(bool v) { Bool(v); }
  void One(float v) { Float(v); }
  void One(const NetVector& v) { Vector(v); }
  void One(const NetRotation& r) { Rotation(r); }

  std::vector<uint8_t>& out_;
};

// Walks the payload with a cursor. Once ok is false, Need refuses every further read, so a Visit()
// list can run to its end without checks of its own: the remaining fields come out as zero, false
// or empty.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool ok = true;
  bool AtEnd() const { return p_ == end_; }

  void Byte(uint8_t& v) { v = Need(1) ? *p_++ : 0; }
  void UInt(uint32_t& v) {
    v = 0;
    if (!Need(4)) return;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
  }
  void Int(int32_t& v) {
    uint32_t u;
    UInt(u);
    v = static_cast<int32_t>(u);
  }
  void Bool(bool& v) {
    uint8_t b;
    Byte(b);
    // Only 0 and 1 are accepted, so a bool has a single encoding; a byte of 2 fails the whole
    // message.
    if (b > 1) ok = false;
    v = b == 1;
  }
  void Float(float& v) {
    uint32_t bits;
    UInt(bits);
    std::memcpy(&v, &bits, 4);
    // Infinity arrives as an ordinary bit pattern, 0x7f800000, so it has to be caught after the
    // copy. NaN is caught the same way.
    if (!std::isfinite(v)) { ok = false; v = 0; }
  }
  void Vector(NetVector& v) { Float(v.x); Float(v.y); Float(v.z); }
  void Rotation(NetRotation& r) { Float(r.x); Float(r.y); Float(r.z); Float(r.w); }
  void Text(std::string& s, size_t max) {
    s.clear();
    if (!Need(2)) return;
    size_t n = p_[0] | (static_cast<size_t>(p_[1]) << 8);
    p_ += 2;
    // Both limits are tested before any text is copied. Length bytes 2C 01 mean 300: too long for
    // a 64-byte name, accepted for a 512-byte text if 300 bytes are left.
    if (n > max || !Need(n)) { ok = false; return; }
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
  }
  void ArgList(Args& args) {
    args.clear();
    uint8_t count;
    Byte(count);
    // Bounding the count before reserve keeps the sender's number from choosing the size of the
    // allocation.
    if (count > kMaxArgs) { ok = false; return; }
    args.reserve(count);
    for (uint8_t i = 0; i < count && ok; ++i) {
      uint8_t tag;
      Byte(tag);
      switch (static_cast<ValueType>(tag)) {
        case ValueType::Text: { std::string s; Text(s, kMaxTextLength); args.emplace_back(std::move(s)); break; }
        case ValueType::Int: { int32_t v; Int(v); args.emplace_back(v); break; }
        case ValueType::Bool: { bool v; Bool(v); args.emplace_back(v); break; }
        case ValueType::Float: { float v; Float(v); args.emplace_back(v); break; }
        case ValueType::Vector: { NetVector v; Vector(v); args.emplace_back(v); break; }
        case ValueType::Rotation: { NetRotation r; Rotation(r); args.emplace_back(r); break; }
        // The size of a value with an unknown tag is unknown too, so nothing after it could be
        // located; ok ends the loop.
        default: ok = false;
      }
    }
  }
  template <class E>
  void List(std::vector<E>& entries) {
    entries.clear();
    uint8_t count;
    Byte(count);
    if (count > kMaxListEntries) { ok = false; return; }
    // The entry is added first and filled in place, so a failure can leave a half-read last entry;
    // DecodePayload then discards the whole message.
    for (uint8_t i = 0; i < count && ok; ++i) entries.emplace_back().Visit(*this);
  }

 private:
  bool Need(size_t n) {
    // Compares with the bytes left instead of advancing p_ first, which could form a pointer
    // beyond the buffer. p_ never passes end_, so the difference is not negative and the cast is
    // harmless.
    if (!ok || static_cast<size_t>(end_ - p_) < n) { ok = false; return false; }
    return true;
  }
  const uint8_t* p_;
  const uint8_t* end_;
};

template <size_t I = 0>
bool DecodePayload(size_t index, Reader& reader, std::optional<Message>& out) {
  if constexpr (I < std::variant_size_v<Message>) {
    if (index != I) return DecodePayload<I + 1>(index, reader, out);
    std::variant_alternative_t<I, Message> m;
    m.Visit(reader);
    if (!reader.ok) return false;
    out.emplace(std::in_place_index<I>, std::move(m));
    return true;
  }
  return false;
}

}  // namespace

// Leaves room for the header, lets Visit() append the payload, then fills the header in once the
// length is known. A Hello with version "1.0" and user id "ab" has a payload of (2 + 3) + (2 + 2)
// = 9 bytes, so the header is 1, 1, 9, 0 and the packet 13 bytes.
template <class T>
bool Encode(const T& message, std::vector<uint8_t>& out) {
  out.clear();
  out.resize(kHeaderSize);
  Writer writer(out);
  const_cast<T&>(message).Visit(writer);
  size_t payload = out.size() - kHeaderSize;
  // Fields within their own bounds can still add up to too much: 16 text arguments of 512 bytes
  // take 16 × 515 = 8240 bytes. The limit also keeps the payload length within its two header
  // bytes.
  if (!writer.ok || out.size() > kMaxMessageSize) {
    out.clear();
    return false;
  }
  out[0] = kProtocolVersion;
  out[1] = static_cast<uint8_t>(T::kKind);
  out[2] = static_cast<uint8_t>(payload);
  out[3] = static_cast<uint8_t>(payload >> 8);
  return true;
}

bool EncodeMessage(const Message& message, std::vector<uint8_t>& out) {
  return std::visit([&out](const auto& m) { return Encode(m, out); }, message);
}

// Encode<T> lives here, instantiated for every message kind.
template bool Encode<Hello>(const Hello&, std::vector<uint8_t>&);
template bool Encode<Welcome>(const Welcome&, std::vector<uint8_t>&);
template bool Encode<JoinRandom>(const JoinRandom&, std::vector<uint8_t>&);
template bool Encode<CreateRoom>(const CreateRoom&, std::vector<uint8_t>&);
template bool Encode<JoinRoom>(const JoinRoom&, std::vector<uint8_t>&);
template bool Encode<Rejoin>(const Rejoin&, std::vector<uint8_t>&);
template bool Encode<LeaveRoom>(const LeaveRoom&, std::vector<uint8_t>&);
template bool Encode<SetRoomFlags>(const SetRoomFlags&, std::vector<uint8_t>&);
template bool Encode<Call>(const Call&, std::vector<uint8_t>&);
template bool Encode<CallFrom>(const CallFrom&, std::vector<uint8_t>&);
template bool Encode<CreateObject>(const CreateObject&, std::vector<uint8_t>&);
template bool Encode<ObjectCreated>(const ObjectCreated&, std::vector<uint8_t>&);
template bool Encode<RemoveObject>(const RemoveObject&, std::vector<uint8_t>&);
template bool Encode<ObjectRemoved>(const ObjectRemoved&, std::vector<uint8_t>&);
template bool Encode<State>(const State&, std::vector<uint8_t>&);
template bool Encode<Ping>(const Ping&, std::vector<uint8_t>&);
template bool Encode<Pong>(const Pong&, std::vector<uint8_t>&);
template bool Encode<RoomJoined>(const RoomJoined&, std::vector<uint8_t>&);
template bool Encode<OperationFailed>(const OperationFailed&, std::vector<uint8_t>&);
template bool Encode<RoomLeft>(const RoomLeft&, std::vector<uint8_t>&);
template bool Encode<PlayerEntered>(const PlayerEntered&, std::vector<uint8_t>&);
template bool Encode<PlayerLeft>(const PlayerLeft&, std::vector<uint8_t>&);
template bool Encode<Redirect>(const Redirect&, std::vector<uint8_t>&);
template bool Encode<Closing>(const Closing&, std::vector<uint8_t>&);

const char* DecodeErrorText(DecodeError error) {
  switch (error) {
    case DecodeError::None: return "ok";
    case DecodeError::Truncated: return "shorter than its header";
    case DecodeError::TooLarge: return "longer than the message limit";
    case DecodeError::BadVersion: return "unknown protocol version";
    case DecodeError::UnknownKind: return "unknown message kind";
    case DecodeError::BadLength: return "length does not match the packet";
    case DecodeError::BadField: return "a field is malformed or out of bounds";
    case DecodeError::TrailingBytes: return "bytes after the last field";
  }
  // Reached only by a value outside the enum. With no default case, compilers can warn when a new
  // enumerator lacks its text.
  return "unknown error";
}

// Looks at neither the version nor the length, so a kind returned here does not mean that Decode
// will accept the packet.
std::optional<MessageKind> PeekKind(const uint8_t* data, size_t size) {
  if (size < kHeaderSize || data[1] == 0 || data[1] > kLastMessageKind) return std::nullopt;
  return static_cast<MessageKind>(data[1]);
}

// The order of the checks matters: the size test must precede any read of the four header bytes,
// and the length must match before Reader is given the payload's extent.
DecodeResult Decode(const uint8_t* data, size_t size) {
  DecodeResult result;
  if (size < kHeaderSize) { result.error = DecodeError::Truncated; return result; }
  if (size > kMaxMessageSize) { result.error = DecodeError::TooLarge; return result; }
  if (data[0] != kProtocolVersion) { result.error = DecodeError::BadVersion; return result; }
  if (data[1] == 0 || data[1] > kLastMessageKind) { result.error = DecodeError::UnknownKind; return result; }
  size_t payload = data[2] | (static_cast<size_t>(data[3]) << 8);
  if (payload != size - kHeaderSize) { result.error = DecodeError::BadLength; return result; }
  Reader reader(data + kHeaderSize, payload);
  // Kinds start at 1 and variant indices at 0; the kind test above has ruled out 0, so the
  // subtraction cannot go negative.
  if (!DecodePayload(data[1] - 1, reader, result.message)) {
    result.message.reset();
    result.error = DecodeError::BadField;
  } else if (!reader.AtEnd()) {
    // The fields were all read and the message already stored, so it has to be taken back here.
    result.message.reset();
    result.error = DecodeError::TrailingBytes;
  }
  return result;
}

const char* CloseReasonText(CloseReason reason) {
  switch (reason) {
    case CloseReason::None: return "closed";
    case CloseReason::Malformed: return "malformed message";
    case CloseReason::TooLarge: return "message too large";
    case CloseReason::RateLimited: return "too many messages";
    case CloseReason::QueueFull: return "too much data waiting";
    case CloseReason::HelloTimeout: return "no hello in time";
    case CloseReason::BadVersion: return "no application version";
    case CloseReason::OutOfRoom: return "message outside its room";
    case CloseReason::Replaced: return "rejoined from another connection";
    case CloseReason::ShuttingDown: return "service stopping";
    case CloseReason::ClientLeft: return "client disconnected";
  }
  // Closing carries its reason as a plain 32-bit number that decoding does not check against the
  // enum, so a cast from it can end up here.
  return "closed";
}

}  // namespace qf::net
