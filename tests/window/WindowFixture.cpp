/*
 * Drives the real main window through its commands and controls for each test. SetUp builds the
 * window around a TScriptedDialogs and keeps a raw pointer to it, so a test queues file names and
 * answers in Dialogs before it triggers an action. OpenROM also records the backup path the window
 * will make. TearDown closes the window answering No, destroys it, then removes those backups.
 * TestROM and TestLog build input data, and PrintTo makes gtest failures show Qt texts.
 */
#include "WindowFixture.h"

#include "BackupPath.h"

#include <QCoreApplication>
#include <QSettings>
#include <filesystem>

void WindowTest::SetUp()
{
  QSettings().clear(); // the tool windows' settings of the test before
  auto Scripted = std::make_unique<TScriptedDialogs>();
  // The pointer is taken before the move, which leaves Scripted empty. It stays valid only while
  // Window owns the object.
  Dialogs = Scripted.get();
  Window = std::make_unique<TfrmTavroxMain>(std::move(Scripted));
  Window->show();
  // Waiting for exposure and then activation means the keys and clicks the tests send reach a
  // shown, focused window. A failing ASSERT here ends the test before its body runs.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
}

void WindowTest::TearDown()
{
  if (Window && Window->isVisible()) {
    // The queue is replaced rather than appended to, so answers a test left unused cannot be taken
    // by the close questions.
    Dialogs->Answers = {TConfirmAnswer::No, TConfirmAnswer::No}; // no save, no restore
    Window->close();
  }
  Window.reset();
  // The error_code overload keeps remove_all from throwing for a backup that was never made or is
  // already gone; failures are ignored.
  std::error_code Error;
  for (const std::string& Backup : Backups)
    std::filesystem::remove_all(Backup, Error);
}

void WindowTest::OpenROM(const std::string& Path, std::initializer_list<TConfirmAnswer> Answers)
{
  // The path is recorded before the action runs, so the backup is still removed if the test fails
  // partway.
  Backups.push_back(BackupPathFor(QCoreApplication::applicationDirPath().toStdString(), Path));
  Dialogs->Files.push_back(QString::fromStdString(Path));
  // These answers are added after any already queued, in the order the window asks its questions.
  Dialogs->Answers.insert(Dialogs->Answers.end(), Answers);
  Ui().actOpenROM->trigger();
}

void WindowTest::OpenCDL(const std::string& Path)
{
  Dialogs->Files.push_back(QString::fromStdString(Path));
  Ui().actOpenCDL->trigger();
}

void WindowTest::SelectMode(int Mode)
{
  // Mode indexes this array, so it must be 0 to 3: replace, increase, decrease, random.
  QAbstractButton* const Items[] = {Ui().rdoReplaceByte, Ui().rdoIncreaseBy, Ui().rdoDecreaseBy, Ui().rdoRandomBytes};
  // Clicked on its indicator: only the indicator and the caption take clicks.
  QTest::mouseClick(Items[Mode], Qt::LeftButton, {}, QPoint(6, Items[Mode]->height() / 2));
}

void WindowTest::Corrupt(const QString& Start, const QString& End, int Mode)
{
  Ui().txtStartRange->setText(Start);
  Ui().txtEndRange->setText(End);
  SelectMode(Mode);
  QTest::mouseClick(Ui().cmdCorrupt, Qt::LeftButton);
}

void WindowTest::DoubleClickRow(int Row)
{
  QTableView* const View = Ui().lvwCDLOffsets;
  const QRect Cell = View->visualRect(View->model()->index(Row, 1));
  // The single click comes first, so the row is already selected when the double click arrives on
  // column 1 of that row.
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Cell.center());
  QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, Cell.center());
}

void WindowTest::CloseWindow(TConfirmAnswer Answer)
{
  Dialogs->Answers.push_back(Answer);
  Window->close();
  // Clearing drops the answer if no question was asked, so it cannot answer a later one.
  Dialogs->Answers.clear();
}

std::string WindowTest::BackupBesideProgram(const std::string& BackupName)
{
  // This is the same folder that OpenROM hands to BackupPathFor.
  return QCoreApplication::applicationDirPath().toStdString() + "/" + BackupName;
}

TBytes TestROM(std::size_t Size)
{
  TBytes ROM(Size);
  // Each byte is its offset truncated to 8 bits; for example, offset 0x1234 holds 0x34.
  for (std::size_t Offset = 0; Offset < Size; ++Offset)
    ROM[Offset] = static_cast<std::uint8_t>(Offset);
  const std::uint8_t Header[16] = {'N', 'E', 'S', 0x1A, 1, 0}; // one PRG bank, no trainer
  // std::min keeps a Size under 16 from writing past the buffer; such an image gets only part of
  // the header.
  std::copy_n(Header, std::min(Size, sizeof Header), ROM.begin());
  return ROM;
}

TBytes TestLog(const std::vector<std::pair<int, int>>& Ranges)
{
  TBytes Log;
  for (const auto& [Start, End] : Ranges) {
    // Log index = file offset - 16. For example, range (16, 31) grows the log to 31 - 16 + 2 = 17
    // bytes, sets indices 0 to 15 to 0x03, and leaves index 16 at 0x01. Resizing fills only new
    // bytes, so earlier runs survive. Starts below 16 would index before the log.
    Log.resize(std::max(Log.size(), static_cast<std::size_t>(End - 16 + 2)), 0x01);
    std::fill(Log.begin() + (Start - 16), Log.begin() + (End - 16 + 1), 0x03);
  }
  return Log;
}

void PrintTo(const QString& Text, std::ostream* Out)
{
  *Out << '"' << Text.toStdString() << '"';
}

void PrintTo(const QStringList& Texts, std::ostream* Out)
{
  *Out << '{';
  for (const QString& Text : Texts)
    PrintTo(Text, Out), *Out << ", ";
  *Out << '}';
}
