/*
 * These tests check how an emulator command line is split into words, the way a POSIX shell would
 * split it but with nothing expanded. They also cover refusals that name the character of the
 * mistake, the substitution of every %f placeholder after the program with the ROM path, and
 * QuoteWord's round trip through the splitter. FindEmulators is run on a temporary folder holding
 * programs, a folder posing as a program, a program that may not be run and a library core, and
 * must report what it finds in a set order.
 */
#include "EmulatorCommand.h"
#include "FoundEmulators.h"

#include "Errors.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// Prints a found emulator as its name and command when an expectation fails.
void PrintTo(const TFoundEmulator& Emulator, std::ostream* Out)
{
  *Out << Emulator.Name << ": " << Emulator.Command;
}

namespace {

using TWords = std::vector<std::string>;

TEST(EmulatorCommandTest, SplitsAsAShellWouldWithoutExpandingAnything)
{
  // Single quotes keep everything literal, and 'it'\''s' joins into one word. Inside double
  // quotes, a backslash escapes only " and \, so \n stays two characters. Empty quotes give empty
  // words, a backslash-newline vanishes, and $, ~, globs and operators stay as text.
  const std::pair<const char*, TWords> Cases[] = {
      {"fceux %f", {"fceux", "%f"}},
      {"  fceux\t--fullscreen   1 %f  ", {"fceux", "--fullscreen", "1", "%f"}},
      {"'/opt/my emu/run' %f", {"/opt/my emu/run", "%f"}},
      {"\"/opt/my emu/run\" --rom=%f", {"/opt/my emu/run", "--rom=%f"}},
      {"/opt/my\\ emu/run %f", {"/opt/my emu/run", "%f"}},
      {"emu 'it'\\''s' %f", {"emu", "it's", "%f"}},
      {"emu \"a \\\"b\\\" \\\\ \\n\" %f", {"emu", "a \"b\" \\ \\n", "%f"}},
      {"emu '' \"\" %f", {"emu", "", "", "%f"}},
      {"emu $HOME ~/x *.nes %f", {"emu", "$HOME", "~/x", "*.nes", "%f"}},
      {"emu 'a|b;c' \"(d)\" \\& %f", {"emu", "a|b;c", "(d)", "&", "%f"}},
      {"emu \\\n%f", {"emu", "%f"}},
  };
  for (const auto& [Command, Words] : Cases)
    EXPECT_EQ(SplitEmulatorCommand(Command), Words) << Command;
}

TEST(EmulatorCommandTest, RefusesWithThePlaceOfTheMistake)
{
  const std::string Example = "for example: fceux %f";
  // Character numbers count from 1. In "fceux '%f" the quote is character 7, after five letters
  // and a space. In "fceux %f > log.txt" the > is character 10. A %f only in the program word
  // counts as no placeholder.
  const std::pair<const char*, std::string> Cases[] = {
      {"", "The emulator command is empty: enter the emulator's program, with %f where the ROM's path goes, " + Example},
      {" \t ", "The emulator command is empty: enter the emulator's program, with %f where the ROM's path goes, " +
                   Example},
      {"fceux", "The emulator command does not say where the ROM goes: put %f where its path goes, " + Example},
      {"%f --rom x", "The emulator command does not say where the ROM goes: put %f where its path goes, " + Example},
      {"fceux '%f", "Emulator command, character 7: the quote ' is not closed"},
      {"fceux \"%f\\\"", "Emulator command, character 7: the quote \" is not closed"},
      {"fceux %f\\", "Emulator command, character 9: nothing follows the backslash"},
      {"fceux %f > log.txt",
       "Emulator command, character 10: \">\" would need a shell, and Tavrox runs the emulator without one: put it in "
       "quotes if it belongs to an argument"},
      {"fceux %f&", "Emulator command, character 9: \"&\" would need a shell, and Tavrox runs the emulator without one: "
                    "put it in quotes if it belongs to an argument"},
      {"emu `which rom`", "Emulator command, character 5: \"`\" would need a shell, and Tavrox runs the emulator "
                          "without one: put it in quotes if it belongs to an argument"},
  };
  for (const auto& [Command, Message] : Cases)
    EXPECT_EQ(MessageOf<TError>([&] { SplitEmulatorCommand(Command); }), Message) << Command;
}

TEST(EmulatorCommandTest, PutsTheROMInPlaceOfEveryPlaceholderAndQuotesWordsForAShell)
{
  const std::string ROM = "/home/me/my 'best' game.nes";
  // Every %f after the program word is replaced, even inside a word such as --rom=%f or %fx. A
  // path with spaces and quotes stays a single argument because no shell reads it.
  EXPECT_EQ(EmulatorArguments("emu --rom=%f '%f' -x %fx", ROM),
            (TWords{"emu", "--rom=" + ROM, ROM, "-x", ROM + "x"}));
  // The program word is left as typed, so its %f stays literal.
  EXPECT_EQ(EmulatorArguments("'%f' %f", "a.nes"), (TWords{"%f", "a.nes"})) << "the program is no place for the ROM";

  EXPECT_EQ(QuoteWord("/usr/games/fceux"), "/usr/games/fceux");
  // Each awkward word, including the empty one, must survive being quoted and split back
  // unchanged.
  for (const std::string Word : {"/opt/my emu", "it's", "", "$HOME", "a\\b", "x\"y", "a;b"})
    EXPECT_EQ(SplitEmulatorCommand(QuoteWord(Word) + " %f"), (TWords{Word, "%f"})) << Word;
}

// Writes a two-byte file and sets it to mode 0755, or 0644 when CanRun is false, so the finder
// sees a file it may not run.
void Executable(const std::string& Path, bool CanRun = true)
{
  WriteBytes(Path, {'#', '!'});
  ::chmod(Path.c_str(), CanRun ? 0755 : 0644);
}

TEST(EmulatorCommandTest, FindsTheEmulatorsInstalledInTheirOrder)
{
  TTempFolder Folder;
  std::filesystem::create_directories(Folder.Path() / "bin");
  std::filesystem::create_directories(Folder.Path() / "games");
  std::filesystem::create_directories(Folder.Path() / "my cores");
  std::filesystem::create_directories(Folder.Path() / "empty cores");
  Executable(Folder / "bin/retroarch");
  Executable(Folder / "bin/mednafen", false);
  Executable(Folder / "games/fceux");
  Executable(Folder / "games/mednafen");
  std::filesystem::create_directories(Folder.Path() / "bin/nestopia"); // a folder is no program
  WriteBytes(Folder / "my cores/nestopia_libretro.so", {0});
  // The empty entries and the missing folder at the start of the search path must be skipped, not
  // treated as errors.
  const std::string SearchPath = "::/nonexistent:" + (Folder / "bin");
  const std::string GamesFolder = Folder / "games", EmptyFolder = Folder / "empty cores", CoreFolder = Folder / "my cores";
  const std::string_view Games[] = {GamesFolder};
  const std::string_view NoCores[] = {EmptyFolder};
  const std::string_view Cores[] = {EmptyFolder, CoreFolder};

  // Only the non-runnable copy in the search path is skipped, so that program is found in the
  // games folder. The core is found in the second core folder after the empty one, and its path is
  // quoted in the command because it holds a space.
  EXPECT_EQ(FindEmulators(SearchPath, Games, Cores),
            (std::vector<TFoundEmulator>{
                {"FCEUX", Folder / "games/fceux %f"},
                {"Mednafen", Folder / "games/mednafen %f"},
                {"RetroArch with the Nestopia core",
                 Folder / "bin/retroarch -L " + QuoteWord(Folder / "my cores/nestopia_libretro.so") + " %f"},
            }));
  // With no game folders and no core, nothing is found: the runnable program in the search path
  // needs the core, and the other program there may not be run.
  EXPECT_EQ(FindEmulators(SearchPath, {}, NoCores), std::vector<TFoundEmulator>{})
      << "no RetroArch without the core, no program that may not be run";
}

} // namespace
