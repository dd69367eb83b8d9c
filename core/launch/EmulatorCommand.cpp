/*
 * Turns a shell-style emulator command into a program and its arguments, and a word back into
 * shell text. TCommandSplitter reads the text once: Place moves through it, characters gather in
 * Word, and each finished word goes to Words. Quoting changes only how characters are taken, never
 * where a word ends. SplitEmulatorCommand then checks that a word after the program holds %f, and
 * EmulatorArguments puts the ROM's path there. QuoteWord writes a word so that the splitter reads
 * it back unchanged.
 */
#include "EmulatorCommand.h"

#include "Errors.h"

#include <algorithm>
#include <cctype>

namespace {

const std::string Example = "for example: fceux %f";

bool IsBlank(char Character)
{
  return Character == ' ' || Character == '\t' || Character == '\n';
}

// Characters that a shell acts on outside quotes, and that Tavrox, running no shell, refuses
// rather than pass on as they are.
bool NeedsShell(char Character)
{
  return std::string_view("|&;<>()`").find(Character) != std::string_view::npos;
}

// Written here rather than taken from Qt's QProcess::splitCommand, which knows double quotes
// only: commands copied from a terminal use single quotes and backslashes too, and the core,
// free of Qt, decides what a command means for the window and its tests alike.
class TCommandSplitter {
public:
  explicit TCommandSplitter(std::string_view CommandText) : Text(CommandText) {}

  std::vector<std::string> Split()
  {
    // Place is moved only by the branches, and each of them takes at least one character or
    // throws, so the loop always ends.
    for (Place = 0; Place < Text.size();) {
      const char Character = Text[Place];
      if (IsBlank(Character)) {
        EndWord();
        ++Place;
      } else if (Character == '\'') {
        SingleQuoted();
      } else if (Character == '"') {
        DoubleQuoted();
      } else if (Character == '\\') {
        Escaped();
      } else if (NeedsShell(Character)) {
        // For example, "fceux %f | tee log" is refused at character 10, naming "|".
        Refuse(Place, std::string{'"', Character, '"'} +
                          " would need a shell, and Tavrox runs the emulator without one: put it in quotes if it "
                          "belongs to an argument");
      } else {
        Take(Character);
      }
    }
    // The last word has no blank after it, so it is ended here.
    EndWord();
    return Words;
  }

private:
  std::string_view Text;
  std::size_t Place = 0;
  std::vector<std::string> Words;
  std::string Word;
  bool InWord = false; // also for a word of quotes alone: '' is an empty argument

  [[noreturn]] static void Refuse(std::size_t At, const std::string& What)
  {
    throw TError("Emulator command, character " + std::to_string(At + 1) + ": " + What);
  }

  void Take(char Character)
  {
    Word += Character;
    InWord = true;
    ++Place;
  }

  void EndWord()
  {
    // A blank after a blank pushes nothing, since InWord is then false: "a  b" gives two words.
    if (InWord)
      Words.push_back(std::move(Word));
    Word.clear();
    InWord = false;
  }

  // When the text runs out, the refusal names the opening quote's place, where the unclosed quote
  // began.
  std::size_t Closing(char Quote, std::size_t Opening) const
  {
    if (Place >= Text.size())
      Refuse(Opening, std::string("the quote ").append(1, Quote).append(" is not closed"));
    return Place;
  }

  void SingleQuoted()
  {
    const std::size_t Opening = Place++;
    InWord = true;
    // Every character up to the closing quote is taken as it is, backslashes included: 'a\b' gives
    // a\b.
    while (Text[Closing('\'', Opening)] != '\'')
      Take(Text[Place]);
    ++Place;
  }

  void DoubleQuoted()
  {
    const std::size_t Opening = Place++;
    InWord = true;
    while (Text[Closing('"', Opening)] != '"') {
      // A backslash escapes only before one of these five characters and is kept before any other:
      // "a\b" gives a\b, while "a\"b" gives a"b.
      const bool Escape = Text[Place] == '\\' && Place + 1 < Text.size() &&
                          std::string_view("\"\\$`\n").find(Text[Place + 1]) != std::string_view::npos;
      if (Escape)
        ++Place;
      if (Escape && Text[Place] == '\n')
        ++Place; // a line continued
      else
        Take(Text[Place]);
    }
    ++Place;
  }

  void Escaped()
  {
    // Without this check, a backslash at the end would read past the text.
    if (Place + 1 == Text.size())
      Refuse(Place, "nothing follows the backslash");
    ++Place;
    if (Text[Place] == '\n')
      ++Place; // a line continued
    else
      Take(Text[Place]);
  }
};

void ReplaceAll(std::string& Word, std::string_view What, std::string_view By)
{
  // The search resumes after the inserted text, so a ROM path that itself holds %f is not replaced
  // again and the loop ends.
  for (std::size_t At = Word.find(What); At != std::string::npos; At = Word.find(What, At + By.size()))
    Word.replace(At, What.size(), By);
}

} // namespace

std::vector<std::string> SplitEmulatorCommand(std::string_view Command)
{
  std::vector<std::string> Words = TCommandSplitter(Command).Split();
  if (Words.empty())
    throw TError("The emulator command is empty: enter the emulator's program, with %f where the ROM's path goes, " +
                 Example);
  // The search starts after the program's word, so a %f in the program's name alone does not place
  // the ROM.
  const bool NamesROM = std::any_of(Words.begin() + 1, Words.end(), [](const std::string& Word) {
    return Word.find(ROMPlaceholder) != std::string::npos;
  });
  if (!NamesROM)
    throw TError("The emulator command does not say where the ROM goes: put %f where its path goes, " + Example);
  return Words;
}

std::vector<std::string> EmulatorArguments(std::string_view Command, const std::string& ROMPath)
{
  std::vector<std::string> Words = SplitEmulatorCommand(Command);
  for (auto Word = Words.begin() + 1; Word != Words.end(); ++Word)
    ReplaceAll(*Word, ROMPlaceholder, ROMPath);
  return Words;
}

std::string QuoteWord(std::string_view Word)
{
  // An empty word is not plain, so it becomes '', which the splitter keeps as an empty argument.
  const bool Plain = !Word.empty() && std::all_of(Word.begin(), Word.end(), [](char Character) {
    return std::isalnum(static_cast<unsigned char>(Character)) ||
           std::string_view("%+,-./:=@_").find(Character) != std::string_view::npos;
  });
  if (Plain)
    return std::string(Word);
  std::string Quoted = "'";
  for (const char Character : Word)
    Quoted += Character == '\'' ? std::string("'\\''") : std::string(1, Character);
  return Quoted + "'";
}
