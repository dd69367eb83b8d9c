/*
 * Parses the program's arguments with QCommandLineParser, then finds the original byte strings
 * behind its positional arguments, so file names survive any locale encoding. Qt's own application
 * options are declared hidden so that the parser neither refuses them nor takes their values for
 * files. Help, version and usage errors are printed here and returned as an exit status; otherwise
 * up to two positionals become absolute ROM and log paths.
 */
#include "CommandLine.h"

#include "QtText.h"

#include <QCommandLineParser>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int UsageError = 2;

// The options Qt's applications take themselves; they are passed on, so they are no usage
// error here.
void AcceptQtOptions(QCommandLineParser& Parser)
{
  // Each of these takes a value, so the parser takes the word after it as that value and not as a
  // file name.
  for (const char* WithValue : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display", "geometry"}) {
    QCommandLineOption Option(QString::fromLatin1(WithValue), QString(), QStringLiteral("value"));
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
  for (const char* Flag : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
    QCommandLineOption Option(QString::fromLatin1(Flag));
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
}

// Returns Status, so that a caller can print and return its exit status in one statement.
int Print(std::FILE* Stream, const QString& Text, int Status)
{
  std::fputs(Text.toLocal8Bit().constData(), Stream);
  return Status;
}

// The path in full, its bytes as given: a name that is not valid in the locale's encoding
// would not come back the same from a QString.
std::string AbsolutePath(const std::string& Path)
{
  // Made absolute against the current directory, then "." and ".." are removed by text alone:
  // "roms/../a.nes" run from /work gives "/work/a.nes".
  return std::filesystem::absolute(Path).lexically_normal().string();
}

// The given arguments that the parser's positional ones came from, in order.
std::vector<std::string> GivenPositionals(const QStringList& Positional, const std::vector<std::string>& Given)
{
  // Next starts at 1 to pass over the program's name, and each search goes on after the last
  // match, so positionals are matched to arguments in order: with Given {program, -style, x,
  // a.nes} and positional {a.nes}, "-style" and "x" are passed over and "a.nes" is taken.
  std::vector<std::string> Found;
  std::size_t Next = 1;
  for (const QString& Argument : Positional)
    for (; Next < Given.size(); ++Next)
      if (FromCore(Given[Next]) == Argument) {
        Found.push_back(Given[Next++]);
        break;
      }
  return Found;
}

} // namespace

std::variant<TStartFiles, int> ReadCommandLine(const std::vector<std::string>& Given)
{
  QStringList Arguments;
  for (const std::string& Argument : Given)
    Arguments << FromCore(Argument);
  QCommandLineParser Parser;
  Parser.setApplicationDescription(QStringLiteral("Makes glitched NES games: corrupts ranges of bytes in an iNES ROM, "
                                                  "and lists the data ranges of an emulator's code/data log."));
  // Lets a word after one dash, such as -platform, be read as a long option, as Qt's applications
  // take it.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Version = Parser.addVersionOption();
  // The two syntax strings print side by side in the help as "[ROM [LOG]]".
  Parser.addPositionalArgument(QStringLiteral("ROM"), QStringLiteral("The iNES ROM (.nes) to open."), QStringLiteral("[ROM"));
  Parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("Its code/data log (.cdl) to open after it."),
                               QStringLiteral("[LOG]]"));
  AcceptQtOptions(Parser);

  const QString Usage = QStringLiteral("Try 'tavrox --help' for more.\n");
  if (!Parser.parse(Arguments))
    return Print(stderr, QStringLiteral("tavrox: ") + Parser.errorText() + u'\n' + Usage, UsageError);
  // --help-all is checked by name as well, so it too prints the help and ends with status 0.
  if (Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all")))
    return Print(stdout, Parser.helpText(), 0);
  if (Parser.isSet(Version))
    return Print(stdout, QStringLiteral("tavrox %1\n").arg(QStringLiteral(TAVROX_VERSION)), 0);
  const std::vector<std::string> Files = GivenPositionals(Parser.positionalArguments(), Given);
  // The parser takes any number of positionals, so a third file name is refused here.
  if (Files.size() > 2)
    return Print(stderr, QStringLiteral("tavrox: at most a ROM and its log can be opened.\n") + Usage, UsageError);

  TStartFiles Start;
  if (!Files.empty())
    Start.ROM = AbsolutePath(Files[0]);
  if (Files.size() == 2)
    Start.Log = AbsolutePath(Files[1]);
  return Start;
}
