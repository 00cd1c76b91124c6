// Encoding and the one decoder of room messages, shared by the client and the service.
// Decode checks the header (version, known kind, exact length, size limit) and every field's
// bounds before using it; a message that fails any check yields no Message and a short reason,
// and nothing read from it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/wire/messages.h"

namespace qf::net {

// Appends the encoded message to out (cleared first). Returns false when the message would be
// longer than kMaxMessageSize or a field exceeds its bound; out is then empty.
template <class T>
bool Encode(const T& message, std::vector<uint8_t>& out);
bool EncodeMessage(const Message& message, std::vector<uint8_t>& out);

enum class DecodeError { None, Truncated, TooLarge, BadVersion, UnknownKind, BadLength, BadField, TrailingBytes };
const char* DecodeErrorText(DecodeError error);

struct DecodeResult {
  std::optional<Message> message;
  DecodeError error = DecodeError::None;
};

DecodeResult Decode(const uint8_t* data, size_t size);

// The kind byte of a packet that has at least a header, without decoding the rest.
std::optional<MessageKind> PeekKind(const uint8_t* data, size_t size);

}  // namespace qf::net
