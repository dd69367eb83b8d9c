/*
 * Builds and parses protocol messages. The writer sets the kind in an 8-byte header at
 * construction, appends fields in native byte order, and has Framed fill in the size. The reader
 * takes fields from a payload in the same order and checks each length against what is left, so a
 * short or padded payload ends in RefuseMalformedMessage. ReadHeader checks the size before a
 * payload is read.
 */
#include "RunnerMessage.h"

#include "Errors.h"

#include <bit>
#include <cstring>

// Fields are copied byte for byte from native values, which matches the protocol only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "the runner's protocol is little-endian");

// The buffer starts as a zeroed header: the kind goes in its first four bytes now, and Framed
// writes the size into the next four.
TMessageWriter::TMessageWriter(TMessageKind Kind) : Buffer(MessageHeaderSize)
{
  const auto Value = static_cast<std::uint32_t>(Kind);
  std::memcpy(Buffer.data(), &Value, sizeof Value);
}

void TMessageWriter::Put(const void* Data, std::size_t Size)
{
  if (Size == 0)
    return; // an empty field's buffer may be no buffer at all
  const auto* Bytes = static_cast<const std::uint8_t*>(Data);
  Buffer.insert(Buffer.end(), Bytes, Bytes + Size);
}

TMessageWriter& TMessageWriter::U8(std::uint8_t Value) { return Put(&Value, sizeof Value), *this; }
TMessageWriter& TMessageWriter::U16(std::uint16_t Value) { return Put(&Value, sizeof Value), *this; }
TMessageWriter& TMessageWriter::U32(std::uint32_t Value) { return Put(&Value, sizeof Value), *this; }
TMessageWriter& TMessageWriter::U64(std::uint64_t Value) { return Put(&Value, sizeof Value), *this; }
// A double is copied raw, so both sides must share the IEEE layout the protocol names.
TMessageWriter& TMessageWriter::F64(double Value) { return Put(&Value, sizeof Value), *this; }

TMessageWriter& TMessageWriter::Bytes(std::span<const std::uint8_t> Value)
{
  U32(static_cast<std::uint32_t>(Value.size()));
  Put(Value.data(), Value.size());
  return *this;
}

TMessageWriter& TMessageWriter::Text(std::string_view Value)
{
  U32(static_cast<std::uint32_t>(Value.size()));
  Put(Value.data(), Value.size());
  return *this;
}

TMessageWriter& TMessageWriter::U64s(std::span<const std::uint64_t> Values)
{
  U32(static_cast<std::uint32_t>(Values.size()));
  Put(Values.data(), Values.size_bytes());
  return *this;
}

TMessageWriter& TMessageWriter::Picture(const TPicture& Value)
{
  U32(static_cast<std::uint32_t>(Value.Width));
  U32(static_cast<std::uint32_t>(Value.Height));
  // Width and height go first so the reader can check the pixel count before it allocates.
  Put(Value.Pixels.data(), Value.Pixels.size() * sizeof(std::uint32_t));
  return *this;
}

const std::vector<std::uint8_t>& TMessageWriter::Framed()
{
  // The limit is on the payload, header excluded; in the text, MaxMessageSize >> 20 gives 256 for
  // 256 MiB.
  if (Buffer.size() - MessageHeaderSize > MaxMessageSize)
    throw TError("The ROM or state is too large for the emulator: it takes at most " +
                 std::to_string(MaxMessageSize >> 20) + " MiB");
  // Framed rewrites the size from the buffer as it is, so it can be called again after more
  // fields.
  const auto Size = static_cast<std::uint32_t>(Buffer.size() - MessageHeaderSize);
  std::memcpy(Buffer.data() + 4, &Size, sizeof Size);
  return Buffer;
}

void TMessageReader::Take(void* Data, std::size_t Size)
{
  // Comparing the bytes left, rather than Place + Size, keeps a huge Size from overflowing; Place
  // never passes the payload size, so the subtraction does not wrap.
  if (Payload.size() - Place < Size)
    RefuseMalformedMessage();
  if (Size == 0)
    return; // an empty field's buffer may be no buffer at all
  std::memcpy(Data, Payload.data() + Place, Size);
  Place += Size;
}

std::size_t TMessageReader::Count(std::size_t ItemSize)
{
  const std::size_t Items = U32();
  // A count from the peer is checked against the bytes left before any vector is sized, so a huge
  // count cannot force a huge allocation; with 10 bytes left and ItemSize 8, at most 1 item
  // passes.
  if ((Payload.size() - Place) / ItemSize < Items)
    RefuseMalformedMessage();
  return Items;
}

template <typename T>
T TMessageReader::Number()
{
  T Value;
  Take(&Value, sizeof Value);
  return Value;
}

std::uint8_t TMessageReader::U8() { return Number<std::uint8_t>(); }
std::uint16_t TMessageReader::U16() { return Number<std::uint16_t>(); }
std::uint32_t TMessageReader::U32() { return Number<std::uint32_t>(); }
std::uint64_t TMessageReader::U64() { return Number<std::uint64_t>(); }

double TMessageReader::F64() { return Number<double>(); }

std::vector<std::uint8_t> TMessageReader::Bytes()
{
  std::vector<std::uint8_t> Value(Count(1));
  Take(Value.data(), Value.size());
  return Value;
}

std::string TMessageReader::Text()
{
  std::string Value(Count(1), '\0');
  Take(Value.data(), Value.size());
  return Value;
}

std::vector<std::uint64_t> TMessageReader::U64s()
{
  std::vector<std::uint64_t> Value(Count(sizeof(std::uint64_t)));
  Take(Value.data(), Value.size() * sizeof(std::uint64_t));
  return Value;
}

TPicture TMessageReader::Picture()
{
  TPicture Value;
  const std::uint32_t Width = U32(), Height = U32();
  // Each side is capped at 4096, and the pixel count is checked against the bytes left divided by
  // 4 before the resize; 4096 * 4096 fits easily in size_t.
  if (Width > 4096 || Height > 4096 || (Payload.size() - Place) / 4 < std::size_t{Width} * Height)
    RefuseMalformedMessage();
  Value.Width = static_cast<int>(Width);
  Value.Height = static_cast<int>(Height);
  Value.Pixels.resize(std::size_t{Width} * Height);
  Take(Value.Pixels.data(), Value.Pixels.size() * sizeof(std::uint32_t));
  return Value;
}

void TMessageReader::End() const
{
  // Bytes left unread make a message malformed, just as missing ones do.
  if (Place != Payload.size())
    RefuseMalformedMessage();
}

TMessageHeader ReadHeader(std::span<const std::uint8_t, MessageHeaderSize> Bytes)
{
  TMessageHeader Header{};
  std::uint32_t Kind;
  std::memcpy(&Kind, Bytes.data(), sizeof Kind);
  std::memcpy(&Header.Size, Bytes.data() + 4, sizeof Header.Size);
  // The size is checked here, so no payload above MaxMessageSize is ever read into memory.
  if (Header.Size > MaxMessageSize)
    RefuseMalformedMessage();
  // The kind is not checked here; an unknown value is left to the callers' own kind checks.
  Header.Kind = static_cast<TMessageKind>(Kind);
  return Header;
}

void RefuseMalformedMessage()
{
  throw TError("The emulator worker sent a malformed message");
}
