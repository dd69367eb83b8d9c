// The Play window, through the real window and the real worker: with the real NES core and
// ROMs when they are there, and with the tests' fake core for a core that crashes or hangs.

#include "CoreLocation.h"
#include "Errors.h"
#include "FakeROM.h"
#include "KeyCaptureButton.h"
#include "PlayKeysDialog.h"
#include "PlayWindow.h"
#include "Runner.h"
#include "WindowFixture.h"
#include "ui_PlayWindow.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QRegularExpression>

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

std::optional<std::string> RealCore()
{
  try {
    return ChooseCore(std::nullopt);
  } catch (const TError&) {
    return std::nullopt;
  }
}

// An NROM game of 16 KiB of code and 8 KiB of blank tiles that shows the joypad's A, B,
// Select, Start, Up and Down as the colour of the whole picture, each button its own.
TBytes ButtonColourROM()
{
  const std::uint8_t Program[] = {
      0x78,             // C000 SEI
      0xD8,             //      CLD
      0xA2, 0x40,       //      LDX #$40
      0x8E, 0x17, 0x40, //      STX $4017     no frame interrupt
      0xA2, 0xFF,       //      LDX #$FF
      0x9A,             //      TXS
      0xE8,             //      INX           X = 0
      0x8E, 0x00, 0x20, //      STX $2000     no NMI
      0x8E, 0x01, 0x20, //      STX $2001     nothing drawn: the picture is the backdrop colour
      0x8E, 0x10, 0x40, //      STX $4010
      0x2C, 0x02, 0x20, //      BIT $2002
      0x2C, 0x02, 0x20, // C017 BIT $2002     wait for the first vertical blank
      0x10, 0xFB,       //      BPL $C017
      0x2C, 0x02, 0x20, // C01C BIT $2002     every frame: wait for the vertical blank
      0x10, 0xFB,       //      BPL $C01C
      0xA9, 0x01,       //      LDA #1
      0x8D, 0x16, 0x40, //      STA $4016     latch the joypad
      0x4A,             //      LSR A
      0x8D, 0x16, 0x40, //      STA $4016
      0xA2, 0x08,       //      LDX #8
      0xAD, 0x16, 0x40, // C02C LDA $4016     A, B, Select, Start, Up, Down, Left, Right
      0x4A,             //      LSR A
      0x66, 0x00,       //      ROR $00       into bits 0 to 7 of $00
      0xCA,             //      DEX
      0xD0, 0xF7,       //      BNE $C02C
      0xAD, 0x02, 0x20, //      LDA $2002
      0xA9, 0x3F,       //      LDA #$3F
      0x8D, 0x06, 0x20, //      STA $2006
      0xA9, 0x00,       //      LDA #$00
      0x8D, 0x06, 0x20, //      STA $2006     the backdrop colour, $3F00
      0xA5, 0x00,       //      LDA $00
      0x29, 0x3F,       //      AND #$3F      A to Down
      0x8D, 0x07, 0x20, //      STA $2007
      0xA9, 0x00,       //      LDA #0
      0x8D, 0x06, 0x20, //      STA $2006
      0x8D, 0x06, 0x20, //      STA $2006     away from the palette, which would show instead
      0x4C, 0x1C, 0xC0, //      JMP $C01C
  };
  TBytes ROM(16 + 0x4000 + 0x2000, 0);
  const std::uint8_t Header[] = {'N', 'E', 'S', 0x1A, 1, 1};
  std::copy(std::begin(Header), std::end(Header), ROM.begin());
  std::copy(std::begin(Program), std::end(Program), ROM.begin() + 16);
  for (std::size_t Vector = 0x3FFA; Vector < 0x4000; Vector += 2) // NMI, reset and IRQ: $C000
    ROM[16 + Vector + 1] = 0xC0;
  return ROM;
}

QRgb Centre(const QImage& Picture)
{
  return Picture.pixel(Picture.width() / 2, Picture.height() / 2) & 0xFFFFFF;
}

} // namespace

class PlayTest : public WindowTest {
protected:
  struct TShown {
    QImage Picture;
    int Frame;
    TClock::time_point When;
  };

  void SetUp() override
  {
    WindowTest::SetUp();
    QObject::connect(&Play(), &TfrmPlay::FrameShown, Window.get(),
                     [this](const QImage& Picture, int Frame) { Shown.push_back({Picture, Frame, TClock::now()}); });
  }

  TfrmPlay& Play() const { return Window->PlayWindow(); }
  Ui::TfrmPlay& PlayUi() const { return Play().Controls(); }

  // Opens the real ROM Name with the real core and plays it; false when either is missing.
  bool PlayReal(const std::string& Name)
  {
    const std::optional<std::string> Core = RealCore();
    const auto Data = RealDataFolder();
    if (!Core || !Data || !std::filesystem::exists(*Data / "nes" / Name))
      return false;
    WriteBytes(Folder / Name, ReadBytes((*Data / "nes" / Name).string()));
    PlayROM(Folder / Name, {TAVROX_RUNNER, *Core, 5000ms, 64});
    return true;
  }

  void PlayROM(const std::string& Path, const TRunnerSettings& Emulator)
  {
    Play().UseEmulator(Emulator);
    OpenROM(Path);
    Ui().actPlay->trigger();
  }

  // The first frame shown from Shown[From] on that meets Wanted, waiting up to Limit for it.
  template <typename TWanted>
  std::optional<TShown> FrameWhere(std::size_t From, TWanted Wanted, std::chrono::milliseconds Limit = 5s)
  {
    const TClock::time_point Deadline = TClock::now() + Limit;
    for (;;) {
      for (std::size_t Index = From; Index < Shown.size(); ++Index)
        if (Wanted(Shown[Index]))
          return Shown[Index];
      From = Shown.size();
      if (TClock::now() > Deadline)
        return std::nullopt;
      QTest::qWait(2);
    }
  }

  std::optional<TShown> FrameNumbered(std::size_t From, int Frame)
  {
    return FrameWhere(From, [Frame](const TShown& Made) { return Made.Frame == Frame; });
  }

  void SendKey(QEvent::Type Type, Qt::Key Key, quint32 NativeKey = 0)
  {
    QKeyEvent Event(Type, Key, Qt::NoModifier, 0, NativeKey, 0);
    QApplication::sendEvent(&Play(), &Event);
  }

  std::vector<TShown> Shown;
};

TEST_F(PlayTest, PlaysAtTheGamesOwnSpeedUntilClosed)
{
  if (!PlayReal("megamountain.nes"))
    GTEST_SKIP() << "needs the libretro-nestopia core and megamountain.nes of the real data";
  EXPECT_TRUE(Play().isVisible());
  EXPECT_EQ(Play().windowTitle(), "Play");
  const std::optional<TShown> First = FrameWhere(0, [](const TShown&) { return true; });
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Picture.size(), QSize(256, 240));
  QTest::qWait(1500);
  const TShown Last = Shown.back();
  const double Seconds = std::chrono::duration<double>(Last.When - First->When).count();
  const double Rate = (Last.Frame - First->Frame) / Seconds;
  EXPECT_GT(Rate, 40) << "the game's own 60 frames a second, also on a busy machine";
  EXPECT_LT(Rate, 72) << "not as fast as the core can go";
  const QRect Drawn = PlayUi().picGame->PictureRect();
  EXPECT_EQ(Drawn.width() % 256, 0) << "a whole factor";
  EXPECT_EQ(Drawn.width() / 256, Drawn.height() / 240);

  // Closing the Play window, or the ROM's session, stops the game.
  const auto StopsPlaying = [&] {
    QTest::qWait(100);
    const std::size_t AtClose = Shown.size();
    QTest::qWait(300);
    return Shown.size() == AtClose;
  };
  Play().close();
  EXPECT_TRUE(StopsPlaying());
  Ui().actPlay->trigger();
  ASSERT_TRUE(FrameWhere(Shown.size(), [](const TShown&) { return true; }));
  CloseWindow(TConfirmAnswer::No);
  EXPECT_TRUE(StopsPlaying());
  EXPECT_EQ(PlayUi().lblStatus->text(), "Open a ROM to play it.");
}

TEST_F(PlayTest, EveryChangeAndBackToSceneGoOnFromTheMarkedScene)
{
  if (!PlayReal("quantum_disco_brothers_by_wAMMA.nes"))
    GTEST_SKIP() << "needs the libretro-nestopia core and the quantum demo of the real data";
  ASSERT_TRUE(FrameNumbered(0, 60));
  EXPECT_FALSE(PlayUi().cmdBackToScene->isEnabled());
  PlayUi().cmdMarkScene->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return PlayUi().lblStatus->text().startsWith("Scene marked at frame "); }));
  const int Scene = QRegularExpression("frame (\\d+)").match(PlayUi().lblStatus->text()).captured(1).toInt();
  EXPECT_EQ(PlayUi().lblStatus->text(),
            QString("Scene marked at frame %1: every change of the ROM comes back to it.").arg(Scene));
  EXPECT_TRUE(PlayUi().cmdBackToScene->isEnabled());
  const std::optional<TShown> AfterScene = FrameNumbered(0, Scene + 1);
  const std::optional<TShown> Later = FrameNumbered(0, Scene + 40);
  ASSERT_TRUE(AfterScene && Later);
  ASSERT_NE(AfterScene->Picture, Later->Picture) << "the demo moves on";

  std::size_t From = Shown.size();
  PlayUi().cmdBackToScene->click();
  std::optional<TShown> Again = FrameNumbered(From, Scene + 1);
  ASSERT_TRUE(Again);
  EXPECT_EQ(Again->Picture, AfterScene->Picture);

  // Blank tiles from the scene on, within a fraction of a second; Undo brings the scene back.
  From = Shown.size();
  const TClock::time_point Changed = TClock::now();
  Corrupt("08010", "1000F", 0);
  const std::optional<TShown> Blank = FrameNumbered(From, Scene + 1);
  ASSERT_TRUE(Blank);
  EXPECT_LT(Blank->When - Changed, 1s);
  EXPECT_NE(Blank->Picture, AfterScene->Picture);
  EXPECT_EQ(PlayUi().lblStatus->text(), QString("At the scene of frame %1.").arg(Scene));
  From = Shown.size();
  Ui().actUndo->trigger();
  Again = FrameNumbered(From, Scene + 1);
  ASSERT_TRUE(Again);
  EXPECT_EQ(Again->Picture, AfterScene->Picture);
}

TEST_F(PlayTest, KeysPressTheJoypadsButtonsAsChosen)
{
  const std::optional<std::string> Core = RealCore();
  if (!Core)
    GTEST_SKIP() << "needs the libretro-nestopia core";
  const TRunnerSettings Emulator{TAVROX_RUNNER, *Core, 5000ms, 64};
  // Each button's colour, as the core shows it with the button held.
  TRunner Runner(Emulator);
  const auto ColourOf = [&](const std::string& Script) {
    const TRunResult Run = Runner.Run({ButtonColourROM(), 30, ParseInputScript(Script), {}, ReplyLastPicture});
    return Run.Last.Pixels[120 * 256 + 128];
  };
  const QRgb Nothing = ColourOf("");
  WriteBytes(Folder / "buttons.nes", ButtonColourROM());
  PlayROM(Folder / "buttons.nes", Emulator);
  ASSERT_TRUE(FrameWhere(0, [&](const TShown& Made) { return Centre(Made.Picture) == Nothing; }));

  struct TCase {
    Qt::Key Key;
    quint32 NativeKey; // the X keysym, where the side of Shift matters
    const char* Button;
  };
  const TCase Defaults[] = {
      {Qt::Key_X, 0, "a"},         {Qt::Key_Z, 0, "b"},   {Qt::Key_Shift, 0xFFE2, "select"},
      {Qt::Key_Return, 0, "start"}, {Qt::Key_Up, 0, "up"}, {Qt::Key_Down, 0, "down"},
  };
  const auto Shows = [&](QRgb Colour) {
    return FrameWhere(Shown.size(), [Colour](const TShown& Made) { return Centre(Made.Picture) == Colour; }).has_value();
  };
  for (const TCase& Case : Defaults) {
    const QRgb Held = ColourOf(std::string(Case.Button) + "@1+30");
    ASSERT_NE(Held, Nothing);
    SendKey(QEvent::KeyPress, Case.Key, Case.NativeKey);
    EXPECT_TRUE(Shows(Held)) << Case.Button;
    SendKey(QEvent::KeyRelease, Case.Key, Case.NativeKey);
    EXPECT_TRUE(Shows(Nothing)) << Case.Button << " let go";
  }

  // The left Shift is no Select; after the keys are chosen anew, A is the key for A, X none.
  const auto NothingFor = [&](Qt::Key Key, quint32 NativeKey) {
    SendKey(QEvent::KeyPress, Key, NativeKey);
    const bool Pressed = FrameWhere(Shown.size(), [&](const TShown& Made) { return Centre(Made.Picture) != Nothing; },
                                    300ms)
                             .has_value();
    SendKey(QEvent::KeyRelease, Key, NativeKey);
    return !Pressed;
  };
  EXPECT_TRUE(NothingFor(Qt::Key_Shift, 0xFFE1));
  TPlayKeys Keys = DefaultPlayKeys();
  Keys[4].Key = "A";
  ASSERT_EQ(Keys[4].Caption, "A");
  Dialogs->KeyChoices.push_back(Keys);
  PlayUi().cmdKeys->click();
  EXPECT_TRUE(NothingFor(Qt::Key_X, 0));
  SendKey(QEvent::KeyPress, Qt::Key_A);
  EXPECT_TRUE(Shows(ColourOf("a@1+30")));
  SendKey(QEvent::KeyRelease, Qt::Key_A);
  EXPECT_EQ(ReadPlayKeys(), Keys) << "kept for the next run";
}

TEST_F(PlayTest, ACoreThatCrashesHangsOrIsNoneIsToldWithRestart)
{
  const std::string NoCore = Folder / "no core.so";
  WriteBytes(NoCore, {'n', 'o'});
  struct TCase {
    char Behaviour;
    std::string Core;
    QString Line;
  };
  const TCase Cases[] = {
      {'C', TAVROX_FAKE_CORE, "The emulator core crashed on this ROM."},
      {'H', TAVROX_FAKE_CORE, "No picture within 1.5 seconds."},
      {'M', NoCore, ""}, // the worker's own words, below
  };
  for (const TCase& Case : Cases) {
    const std::string ROM = Folder / (std::string(1, Case.Behaviour) + ".nes");
    WriteBytes(ROM, FakeROM(Case.Behaviour));
    if (Window->ROMSession().IsOpen())
      Dialogs->Answers.push_back(TConfirmAnswer::No); // no restore of the ROM before
    Play().close(); // the next start takes the core
    PlayROM(ROM, {TAVROX_RUNNER, Case.Core, 1500ms, 64});
    const auto Told = [&] {
      const QString Text = PlayUi().lblStatus->text();
      return Case.Line.isEmpty() ? Text.contains("no core.so") : Text == Case.Line;
    };
    ASSERT_TRUE(QTest::qWaitFor(Told)) << PlayUi().lblStatus->text().toStdString();
    EXPECT_TRUE(PlayUi().cmdRestart->isVisible());
    EXPECT_FALSE(PlayUi().cmdMarkScene->isEnabled());
    EXPECT_TRUE(Window->isVisible());

    const std::size_t From = Shown.size();
    const QString Line = PlayUi().lblStatus->text();
    PlayUi().cmdRestart->click();
    EXPECT_FALSE(PlayUi().cmdRestart->isVisible());
    if (Case.Behaviour == 'C') { // two frames, then the crash again
      EXPECT_TRUE(FrameNumbered(From, 2));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlayUi().lblStatus->text() == Line; }))
        << "told again: " << PlayUi().lblStatus->text().toStdString();
  }
}

TEST(PlayKeysDialogTest, EachButtonTakesTheNextKeyPressedFromTheButtonThatHadIt)
{
  TPlayKeysDialog Dialog(nullptr, DefaultPlayKeys());
  Dialog.show();
  TKeyCaptureButton& A = Dialog.KeyButton(4);
  ASSERT_EQ(A.accessibleName(), "A");
  EXPECT_EQ(A.text(), "X");
  const auto Press = [&](Qt::Key Key, quint32 NativeKey = 0) {
    A.click();
    EXPECT_EQ(A.text(), "Press a key...");
    QKeyEvent Event(QEvent::KeyPress, Key, Qt::NoModifier, 0, NativeKey, 0);
    QApplication::sendEvent(&A, &Event);
  };
  Press(Qt::Key_Z);
  EXPECT_EQ(A.text(), "Z");
  EXPECT_EQ(Dialog.KeyButton(5).Key(), "X") << "B takes the key A had";
  Press(Qt::Key_Tab);
  EXPECT_EQ(A.Key(), "Tab") << "no move to the next button";
  Press(Qt::Key_Escape);
  EXPECT_EQ(A.Key(), "Tab") << "kept";
  EXPECT_FALSE(A.Capturing());
  Press(Qt::Key_Shift, 0xFFE2);
  EXPECT_EQ(A.Key(), "Right Shift");
  EXPECT_EQ(Dialog.KeyButton(7).Key(), "Tab") << "Select";

  TPlayKeys Expected = DefaultPlayKeys();
  Expected[4].Key = "Right Shift";
  Expected[5].Key = "X";
  Expected[7].Key = "Tab";
  EXPECT_EQ(Dialog.Keys(), Expected);
  QDialogButtonBox* const Answers = Dialog.findChild<QDialogButtonBox*>();
  ASSERT_TRUE(Answers);
  for (QAbstractButton* Button : Answers->buttons())
    if (Button->text() == "&Defaults")
      Button->click();
  EXPECT_EQ(Dialog.Keys(), DefaultPlayKeys());
}
