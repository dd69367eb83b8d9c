#pragma once

#include "Picture.h"
#include "RunnerProtocol.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One message of the runner's protocol (RunnerProtocol.h): its kind and payload, and the
// fields of the payload written and read in order.
struct TMessage {
  TMessageKind Kind{};
  std::vector<std::uint8_t> Payload;
};

class TMessageWriter {
public:
  explicit TMessageWriter(TMessageKind Kind);

  TMessageWriter& U8(std::uint8_t Value);
  TMessageWriter& U16(std::uint16_t Value);
  TMessageWriter& U32(std::uint32_t Value);
  TMessageWriter& U64(std::uint64_t Value);
  TMessageWriter& F64(double Value);
  TMessageWriter& Bytes(std::span<const std::uint8_t> Value);
  TMessageWriter& Text(std::string_view Value);
  TMessageWriter& U64s(std::span<const std::uint64_t> Values);
  TMessageWriter& Picture(const TPicture& Value);

  // The header and payload, ready to be sent.
  const std::vector<std::uint8_t>& Framed();

private:
  std::vector<std::uint8_t> Buffer;
  void Put(const void* Data, std::size_t Size);
};

// Reads the fields of a payload in order; a payload that ends early or holds more than its
// fields is malformed (TError).
class TMessageReader {
public:
  explicit TMessageReader(const TMessage& Message) : Payload(Message.Payload) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  double F64();
  std::vector<std::uint8_t> Bytes();
  std::string Text();
  std::vector<std::uint64_t> U64s();
  TPicture Picture();
  // Raises TError unless every byte was read.
  void End() const;

private:
  std::span<const std::uint8_t> Payload;
  std::size_t Place = 0;
  void Take(void* Data, std::size_t Size);
  template <typename T>
  T Number();
  std::size_t Count(std::size_t ItemSize);
};

// The header of a message: its kind and payload size, or TError when the size is too large.
struct TMessageHeader {
  TMessageKind Kind;
  std::uint32_t Size;
};
TMessageHeader ReadHeader(std::span<const std::uint8_t, MessageHeaderSize> Bytes);

// Raises the TError of a message that is not what the protocol says: a worker or program
// with a fault, which no run can go on with.
[[noreturn]] void RefuseMalformedMessage();
