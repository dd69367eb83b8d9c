/*
 * Turns a scene into the byte layout described in Scene.h and back, and checks a scene against the
 * ROM and core it is to be used with. SceneBytes appends each field in order through Put and
 * PutCounted. ParseScene reads the fields back in the same order through TSceneReader, which
 * refuses any field that runs past the end. A parse is refused on a wrong magic, a version other
 * than 1, bytes left after the state, or a negative frame or ROM size. The file functions only
 * wrap these two with whole-file reading, capped at MaxSceneFileSize, and writing.
 */
#include "Scene.h"

#include "CRC32.h"
#include "Errors.h"
#include "WholeFile.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view Magic = "TVXSCENE";
constexpr std::uint32_t Version = 1;

// Appends the value's bytes as they lie in memory, so a u32 grows Bytes by 4 and a u64 by 8.
template <typename Number>
void Put(std::vector<std::uint8_t>& Bytes, Number Value)
{
  const std::size_t End = Bytes.size();
  Bytes.resize(End + sizeof Value);
  std::memcpy(Bytes.data() + End, &Value, sizeof Value);
}

// A part is written as a u32 byte count and then its bytes, so a 3-byte name adds 7 bytes in all.
void PutCounted(std::vector<std::uint8_t>& Bytes, std::span<const std::uint8_t> Part)
{
  Put(Bytes, static_cast<std::uint32_t>(Part.size()));
  Bytes.insert(Bytes.end(), Part.begin(), Part.end());
}

std::span<const std::uint8_t> BytesOf(const std::string& Text)
{
  return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()};
}

// Takes the fields of a scene file in order; one cut short is refused.
class TSceneReader {
public:
  TSceneReader(std::span<const std::uint8_t> SceneBytes, const std::string& ScenePath)
      : Bytes(SceneBytes), Path(ScenePath)
  {
  }

  [[noreturn]] void Refuse() const { throw TError("\"" + Path + "\" is not a Tavrox scene file"); }

  std::span<const std::uint8_t> Take(std::size_t Size)
  {
    // Written as "bytes left < Size" rather than "Place + Size > size" so that a huge Size from a
    // damaged count cannot overflow the sum; Place never passes Bytes.size(), so the subtraction
    // cannot wrap.
    if (Bytes.size() - Place < Size)
      Refuse();
    Place += Size;
    return Bytes.subspan(Place - Size, Size);
  }

  template <typename Number>
  Number Get()
  {
    Number Value;
    std::memcpy(&Value, Take(sizeof Value).data(), sizeof Value);
    return Value;
  }

  // The count is read first and then that many bytes are taken, so a count larger than what is
  // left is refused by Take.
  std::span<const std::uint8_t> Counted() { return Take(Get<std::uint32_t>()); }
  bool AtEnd() const { return Place == Bytes.size(); }

private:
  std::span<const std::uint8_t> Bytes;
  // Held by reference, so the reader must not outlive the Path string it was given.
  const std::string& Path;
  std::size_t Place = 0;
};

} // namespace

std::vector<std::uint8_t> SceneBytes(const TScene& Scene)
{
  std::vector<std::uint8_t> Bytes(Magic.begin(), Magic.end());
  Put(Bytes, Version);
  Put(Bytes, Scene.ROM.CRC);
  Put(Bytes, static_cast<std::uint64_t>(Scene.ROM.Size));
  Put(Bytes, static_cast<std::uint32_t>(Scene.Frame));
  PutCounted(Bytes, BytesOf(Scene.CoreName));
  PutCounted(Bytes, BytesOf(Scene.CoreVersion));
  PutCounted(Bytes, Scene.State);
  return Bytes;
}

TScene ParseScene(std::span<const std::uint8_t> Bytes, const std::string& Path)
{
  TSceneReader Reader(Bytes, Path);
  // Take refuses a file shorter than the magic before memcmp reads it.
  const std::span<const std::uint8_t> Start = Reader.Take(Magic.size());
  if (std::memcmp(Start.data(), Magic.data(), Magic.size()) != 0)
    Reader.Refuse();
  // The version is checked before any scene field, so a file of another version gets its own
  // message rather than the generic refusal.
  const auto FileVersion = Reader.Get<std::uint32_t>();
  if (FileVersion != Version)
    throw TError("The scene file \"" + Path + "\" is of version " + std::to_string(FileVersion) +
                 ", which this Tavrox cannot read");
  TScene Scene;
  Scene.ROM.CRC = Reader.Get<std::uint32_t>();
  // A stored size above the int64 range comes out negative here and is refused by the check after
  // the last field.
  Scene.ROM.Size = static_cast<std::int64_t>(Reader.Get<std::uint64_t>());
  Scene.Frame = static_cast<std::int32_t>(Reader.Get<std::uint32_t>());
  const auto Name = Reader.Counted();
  Scene.CoreName.assign(Name.begin(), Name.end());
  const auto CoreVersion = Reader.Counted();
  Scene.CoreVersion.assign(CoreVersion.begin(), CoreVersion.end());
  const auto State = Reader.Counted();
  Scene.State.assign(State.begin(), State.end());
  // Refusing leftover bytes means a state followed by anything else is not taken as a scene.
  if (!Reader.AtEnd() || Scene.Frame < 0 || Scene.ROM.Size < 0)
    Reader.Refuse();
  return Scene;
}

TScene ReadSceneFile(const std::string& Path)
{
  return ParseScene(ReadWholeFile(Path, MaxSceneFileSize), Path);
}

void WriteSceneFile(const std::string& Path, const TScene& Scene)
{
  WriteWholeFile(Path, SceneBytes(Scene));
}

void RequireSceneOf(const TScene& Scene, const TROMIdentity& ROM, const std::string& Advice)
{
  // On a mismatch the message names both sizes and CRC-32s; Advice, when not empty, follows after
  // a colon.
  if (Scene.ROM == ROM)
    return;
  throw TError("The scene was taken from another ROM (size " + std::to_string(Scene.ROM.Size) + ", CRC-32 " +
               CRC32Text(Scene.ROM.CRC) + ") than this one (size " + std::to_string(ROM.Size) + ", CRC-32 " +
               CRC32Text(ROM.CRC) + ")" + (Advice.empty() ? "" : ": " + Advice));
}

void RequireSceneCore(const TScene& Scene, const std::string& CoreName)
{
  if (Scene.CoreName != CoreName)
    throw TError("The scene was taken with the emulator core \"" + Scene.CoreName + "\", not with \"" + CoreName +
                 "\", whose states are of another kind");
}
