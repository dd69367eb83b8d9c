/*
 * Tests that LoadROMImage and SaveROMImage read and write a ROM image exactly, and that
 * CopyFileReplacing copies one file over another. Saving is expected to replace the file whole: a
 * failed or refused save leaves the old bytes and no stray files, and a save keeps the file's
 * permissions and writes through a symbolic link to its target. Loading refuses anything that is
 * not a regular file, and any file above MaxROMSize, before reading a byte. Each failure is a
 * typed exception with its exact message. CopyFileReplacing instead reports failure in a result.
 */
#include "Errors.h"
#include "ROMFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Index * 7 alone would repeat every 256 bytes. The Index / 251 term makes bytes 256 apart differ,
// so a block written at the wrong offset shows. For example, byte 251 is 251 * 7 + 1 = 1758,
// stored as 222.
TBytes Pattern(std::size_t Size)
{
  TBytes Bytes(Size);
  for (std::size_t Index = 0; Index < Size; ++Index)
    Bytes[Index] = static_cast<std::uint8_t>(Index * 7 + Index / 251);
  return Bytes;
}

} // namespace

TEST(ROMFile, LoadAndSaveRoundTripExactly)
{
  const TTempFolder Folder;
  // Sizes tried: an empty file, one byte, a bare 16-byte header, 16 + 32768 + 8192 = 40976 bytes,
  // and 3 MiB.
  for (const std::size_t Size : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{40976}, std::size_t{3} << 20}) {
    const TBytes Content = Pattern(Size);
    WriteBytes(Folder / "in.nes", Content);
    const TROMImage Image = LoadROMImage(Folder / "in.nes");
    // Streaming Size into the failure message tells which of the sizes went wrong.
    EXPECT_EQ(Image, Content) << Size;
    SaveROMImage(Folder / "out.nes", Image);
    EXPECT_EQ(ReadBytes(Folder / "out.nes"), Content) << Size;
  }
}

TEST(ROMFile, SavingReplacesTheFileAndKeepsItsPermissions)
{
  const TTempFolder Folder;
  const std::string ROM = Folder / "game.nes";
  WriteBytes(ROM, Pattern(4096));
  // The unusual mode 0640 is set so that the check below shows the save kept it.
  fs::permissions(ROM, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveROMImage(ROM, TROMImage(10, 0xAA));
  EXPECT_EQ(ReadBytes(ROM), TBytes(10, 0xAA));
  EXPECT_EQ(fs::status(ROM).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only the ROM is left, so the save left no temporary file behind.
  EXPECT_EQ(FileNamesIn(Folder.Path()), std::vector<std::string>{"game.nes"});
}

TEST(ROMFile, SavingThroughASymbolicLinkWritesItsTarget)
{
  const TTempFolder Folder;
  fs::create_directory(Folder.Path() / "real");
  WriteBytes(Folder / "real/game.nes", Pattern(100));
  // The link's relative target is resolved from the link's own folder, which is Folder.
  fs::create_symlink("real/game.nes", Folder.Path() / "link.nes");
  SaveROMImage(Folder / "link.nes", TROMImage{1, 2, 3});
  // The link itself must stay a link and not be turned into a regular file by the save.
  EXPECT_TRUE(fs::is_symlink(Folder.Path() / "link.nes"));
  EXPECT_EQ(ReadBytes(Folder / "real/game.nes"), (TBytes{1, 2, 3}));
  // No temporary file is left in the target's folder either.
  EXPECT_EQ(FileNamesIn(Folder.Path() / "real"), std::vector<std::string>{"game.nes"});
}

TEST(ROMFile, AMissingFileGivesTheFileOpenErrorText)
{
  const TTempFolder Folder;
  const std::string Missing = Folder / "missing.nes";
  // The error text is the path in quotes followed by the system's reason.
  EXPECT_EQ(MessageOf<TFileOpenError>([&] { LoadROMImage(Missing); }),
            "Cannot open file \"" + Missing + "\". No such file or directory");
}

// A named pipe would block the open for ever, and a device like /dev/zero never ends.
TEST(ROMFile, OnlyRegularFilesAreReadAndTheRestIsRefusedAtOnce)
{
  const TTempFolder Folder;
  const std::string Pipe = Folder / "pipe.nes";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  // A fifo, a directory and two character devices are each refused with the same message form.
  for (const std::string& Path : {Pipe, Folder.Path().string(), std::string("/dev/zero"), std::string("/dev/null")})
    EXPECT_EQ(MessageOf<TNotRegularFileError>([&] { LoadROMImage(Path); }), "\"" + Path + "\" is not a regular file");
}

TEST(ROMFile, AFileTooLargeForThirtyTwoBitOffsetsIsRefusedBeforeReading)
{
  const TTempFolder Folder;
  const std::string Huge = Folder / "huge.nes";
  // An empty file is made first so that resize_file has something to extend.
  WriteBytes(Huge, {});
  fs::resize_file(Huge, std::uintmax_t{MaxROMSize} + 1); // sparse: costs no disk space
  // The text states the limit as 2147483647 bytes, so MaxROMSize + 1 is one byte past it.
  EXPECT_EQ(MessageOf<TFileTooLargeError>([&] { LoadROMImage(Huge); }),
            "The file \"" + Huge + "\" is too large: at most 2147483647 bytes can be read, so that every offset fits "
                                   "in 32 bits");
}

TEST(ROMFile, ASaveOntoAnythingButARegularFileFailsAndLeavesNothingBehind)
{
  const TTempFolder Folder;
  const std::string Target = Folder / "game.nes", Pipe = Folder / "pipe.nes";
  // A directory stands where game.nes would be saved.
  fs::create_directory(Target);
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  for (const std::string& Path : {Target, Pipe})
    EXPECT_EQ(MessageOf<TNotRegularFileError>([&] { SaveROMImage(Path, TROMImage(8, 1)); }),
              "\"" + Path + "\" is not a regular file");
  // The refused save must neither remove the directory nor add a file next to it.
  EXPECT_TRUE(fs::is_directory(Target));
  EXPECT_EQ(FileNamesIn(Folder.Path()), (std::vector<std::string>{"game.nes", "pipe.nes"}));
}

TEST(ROMFile, AWriteThatFailsPartWayLeavesTheOriginalIntact)
{
  const TTempFolder Folder;
  const std::string ROM = Folder / "game.nes";
  // The original is 64 KiB. The limit below allows 128 KiB, but the image to save is 1 MiB.
  const TBytes Original = Pattern(64 << 10);
  WriteBytes(ROM, Original);
  std::string Message;
  {
    // The limit is held only within these braces, so the read-back checks below run without it.
    const TFileSizeLimit Limit(128 << 10);
    Message = MessageOf<TFileWriteError>([&] { SaveROMImage(ROM, TROMImage(1 << 20, 0x55)); });
  }
  EXPECT_EQ(Message, "Cannot write file \"" + ROM + "\". File too large");
  // The failed save must leave the 64 KiB original as it was and no partial temporary file.
  EXPECT_EQ(ReadBytes(ROM), Original);
  EXPECT_EQ(FileNamesIn(Folder.Path()), std::vector<std::string>{"game.nes"});
}

TEST(ROMFile, CopyReplacesTheDestinationAndReportsFailureWithoutThrowing)
{
  const TTempFolder Folder;
  WriteBytes(Folder / "source.nes", Pattern(5000));
  WriteBytes(Folder / "dest.bak", Pattern(10));

  // CopyFileReplacing returns a TCopyResult with Succeeded and Reason instead of throwing.
  const TCopyResult Copied = CopyFileReplacing(Folder / "source.nes", Folder / "dest.bak");
  EXPECT_TRUE(Copied.Succeeded);
  EXPECT_EQ(ReadBytes(Folder / "dest.bak"), Pattern(5000));

  // A missing source fails with the system's reason, and the existing destination keeps the bytes
  // of the earlier copy.
  const TCopyResult Missing = CopyFileReplacing(Folder / "missing.nes", Folder / "dest.bak");
  EXPECT_FALSE(Missing.Succeeded);
  EXPECT_EQ(Missing.Reason, "No such file or directory");
  EXPECT_EQ(ReadBytes(Folder / "dest.bak"), Pattern(5000));
}
