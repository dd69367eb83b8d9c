/*
 * Runs the game for the Play window. Each image change of the session is sent to a TPlayerLoop on
 * a QThread of its own, and the loop's signals come back queued to this window, which shows
 * frames, plays their sound and reports starts, ends and failures on the status line. StartLoop
 * makes the thread and the loop on first play, and EndLoop stops and destroys both; play, pause,
 * reset and scene requests go through Request, so they run on the loop's thread in order. Key
 * presses map to joypad buttons through Keys and are passed on as the set held, which is cleared
 * when the window loses activation or the loop ends.
 */
#include "PlayWindow.h"

#include "ui_PlayWindow.h"

#include "CoreLocation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ErrorGuard.h"
#include "KeyCaptureButton.h"
#include "PlayerLoop.h"
#include "QtText.h"
#include "ROMSession.h"
#include "Recipe.h"
#include "SessionSignals.h"
#include "ToolWindow.h"

#include <QKeyEvent>
#include <QThread>

TfrmPlay::TfrmPlay(const TROMSession& ROMSession, const TSessionSignals& Signals, TDialogs& WindowDialogs,
                   QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Tool), ui(std::make_unique<Ui::TfrmPlay>()), Session(ROMSession), Dialogs(WindowDialogs),
      Keys(ReadPlayKeys())
{
  ui->setupUi(this);
  // Closing this tool window never ends the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  AnnounceAsToolWindow(*this);
  ui->cmdRestart->hide();
  // No loop exists yet, so every game command starts disabled.
  EnableCommands(false);
  // An image change replays the game, but only while the window shows or a loop is still running.
  connect(&Signals, &TSessionSignals::ImageChanged, this, [this] {
    if (isVisible() || Loop) // playing also while hidden with the main window, minimised
      PlayImage();
  });
  connect(ui->cmdPause, &QPushButton::toggled, this, [this](bool Paused) {
    // The loop pointer is captured by value, so the queued call uses the loop that existed when it
    // was requested.
    if (Loop)
      Loop->Request([Loop = Loop, Paused] { Loop->Pause(Paused); });
    ShowLine(Paused ? QStringLiteral("Paused.") : QString());
  });
  connect(ui->cmdReset, &QPushButton::clicked, this, [this] {
    if (Loop)
      Loop->Request([Loop = Loop] { Loop->PowerOn(); });
  });
  connect(ui->cmdMarkScene, &QPushButton::clicked, this, [this] {
    if (Loop)
      Loop->Request([Loop = Loop] { Loop->MarkScene(); });
  });
  connect(ui->cmdBackToScene, &QPushButton::clicked, this, [this] {
    if (Loop)
      Loop->Request([Loop = Loop] { Loop->BackToScene(); });
  });
  connect(ui->cmdRestart, &QPushButton::clicked, this, [this] {
    ShowLine(QString());
    PlayImage();
  });
  // Errors raised while choosing keys go to the dialogs rather than out of the slot.
  connect(ui->cmdKeys, &QPushButton::clicked, this, [this] { RunGuarded(Dialogs, [this] { ChooseKeys(); }); });
}

TfrmPlay::~TfrmPlay()
{
  EndLoop();
}

void TfrmPlay::ShowBesideMainWindow()
{
  ShowToolWindow(*this);
  setFocus();
  // With a loop already running, showing the window again does not restart the game.
  if (!Loop)
    PlayImage();
}

void TfrmPlay::UseEmulator(const TRunnerSettings& Settings)
{
  Emulator = Settings;
}

void TfrmPlay::closeEvent(QCloseEvent* Event)
{
  EndLoop();
  QWidget::closeEvent(Event);
}

void TfrmPlay::PlayImage()
{
  // With no ROM open, any running loop is ended and only the hint is shown.
  if (!Session.IsOpen()) {
    EndLoop();
    ShowLine(QStringLiteral("Open a ROM to play it."));
    return;
  }
  // A loop that cannot start has already put its error on the status line.
  if (!Loop && !StartLoop())
    return;
  // The lambda carries its own copy of the image and the identity of the history's base, so the
  // loop's thread never reads the session.
  Loop->Request([Loop = Loop, Image = Session.Image(), Clean = IdentityOf(Session.History().Base())]() mutable {
    Loop->Play(std::move(Image), Clean);
  });
}

bool TfrmPlay::StartLoop()
{
  TRunnerSettings Settings;
  try {
    // Without settings from UseEmulator, the default worker and the installed core are used; a
    // TError from either leaves no loop and shows its message.
    Settings = Emulator ? *Emulator : TRunnerSettings{DefaultRunnerPath(), ChooseCore(std::nullopt)};
  } catch (const TError& Error) {
    ShowLine(FromCore(WithFullStop(Error.what())));
    return false;
  }
  HangTime = Settings.HangTime;
  // The thread is a child of this window; the loop itself is made with no parent so that it can be
  // moved to that thread.
  Thread = new QThread(this);
  Loop = new TPlayerLoop(std::move(Settings));
  Loop->moveToThread(Thread);
  // The loop is deleted on its own thread once that thread's event loop ends, which is why EndLoop
  // never deletes it.
  connect(Thread, &QThread::finished, Loop, &QObject::deleteLater);
  // What a loop sends after it was ended (queued before it stopped) is no news of the next.
  const int Number = ++LoopNumber;
  // Example: loop 1 is ended and loop 2 started, making LoopNumber 2; a frame loop 1 had already
  // queued carries Number 1 and is dropped.
  const auto Current = [this, Number] { return Number == LoopNumber && Loop; };
  connect(Loop, &TPlayerLoop::Started, this, [this, Current](const TPlayStarted& News) {
    if (Current())
      Started(News);
  });
  connect(Loop, &TPlayerLoop::Framed, this, [this, Current](const QImage& Picture, int Frame, const QByteArray& Samples) {
    if (Current())
      Framed(Picture, Frame, Samples);
  });
  connect(Loop, &TPlayerLoop::Ended, this, [this, Current](TRunStatus Status) {
    if (Current())
      Ended(Status);
  });
  connect(Loop, &TPlayerLoop::SceneMarked, this, [this, Current](int Frame) {
    if (Current())
      SceneMarked(Frame);
  });
  connect(Loop, &TPlayerLoop::Failed, this, [this, Current](const QString& Message) {
    if (Current())
      Failed(Message);
  });
  Thread->start();
  ShowLine(QString());
  // A new loop takes on the Pause button's state, so a game paused before a restart stays paused.
  Loop->Request([Loop = Loop, Paused = ui->cmdPause->isChecked()] { Loop->Pause(Paused); });
  return true;
}

void TfrmPlay::EndLoop()
{
  if (!Loop)
    return;
  Loop->Stop(); // at once, also in the middle of a frame that hangs
  Thread->quit();
  // Blocks until the loop's thread has stopped, so nothing from this loop runs on it afterwards.
  Thread->wait();
  delete Thread; // the loop went with its thread's end
  Thread = nullptr;
  Loop = nullptr;
  // Sound, scene, held buttons and commands all go back to their no-loop state.
  Audio.Stop();
  HasScene = false;
  ReleaseButtons();
  EnableCommands(false);
}

void TfrmPlay::Started(const TPlayStarted& News)
{
  HasScene = News.SceneFrame.has_value();
  const TPlayStart& Start = News.Start;
  // Marking a scene needs a game that actually started; Pause and Reset follow whether a loop
  // exists.
  EnableCommands(Start.Status == TRunStatus::Completed);
  switch (Start.Status) {
  case TRunStatus::Completed:
    Audio.Start(News.SampleRate);
    if (Start.SceneRefused)
      ShowLine(QStringLiteral("The emulator core would not take the scene with this ROM: the game starts from power-on."));
    else if (Start.FromScene)
      ShowLine(QStringLiteral("At the scene of frame %1.").arg(*News.SceneFrame));
    else
      ShowLine(ui->cmdPause->isChecked() ? QStringLiteral("Paused.") : QString());
    break;
  case TRunStatus::Refused:
    ShowLine(QStringLiteral("The emulator core refused this ROM."));
    ui->lblStatus->setToolTip(News.Log);
    break;
  // Crashes and hangs at start are reported the same way as during play.
  default:
    Ended(Start.Status);
  }
}

void TfrmPlay::Framed(const QImage& Picture, int Frame, const QByteArray& Samples)
{
  ui->picGame->ShowPicture(Picture);
  Audio.Play(Samples);
  // The frame number counts from power-on, as given by the loop.
  emit FrameShown(Picture, Frame);
}

void TfrmPlay::Ended(TRunStatus Status)
{
  EnableCommands(false);
  Audio.Stop();
  if (Status == TRunStatus::Crashed)
    ShowLine(QStringLiteral("The emulator core crashed on this ROM."), true);
  else if (Status == TRunStatus::Hung)
    ShowLine(QStringLiteral("No picture within %1 seconds.").arg(HangTime.count() / 1000.0), true);
}

void TfrmPlay::Failed(const QString& Message)
{
  EnableCommands(false);
  Audio.Stop();
  ShowLine(Message, true);
}

void TfrmPlay::SceneMarked(int Frame)
{
  HasScene = true;
  ui->cmdBackToScene->setEnabled(true);
  ShowLine(QStringLiteral("Scene marked at frame %1: every change of the ROM comes back to it.").arg(Frame));
}

void TfrmPlay::ShowLine(const QString& Text, bool OfferRestart)
{
  ui->lblStatus->setText(Text);
  ui->lblStatus->setToolTip(QString());
  // Restart shows only for lines that offer it, so any new line hides it again.
  ui->cmdRestart->setVisible(OfferRestart);
}

void TfrmPlay::EnableCommands(bool Playing)
{
  // Back to scene needs both a loop and a scene, either marked now or reported at start.
  ui->cmdPause->setEnabled(Loop != nullptr);
  ui->cmdReset->setEnabled(Loop != nullptr);
  ui->cmdMarkScene->setEnabled(Playing);
  ui->cmdBackToScene->setEnabled(Loop != nullptr && HasScene);
}

void TfrmPlay::ChooseKeys()
{
  // Keys let go while the dialog has the keyboard would never reach this window, so the buttons
  // are released before it opens.
  ReleaseButtons();
  // A cancelled dialog leaves both the keys and the settings untouched.
  if (const std::optional<TPlayKeys> Chosen = Dialogs.EditPlayKeys(Keys)) {
    Keys = *Chosen;
    WritePlayKeys(Keys);
  }
}

void TfrmPlay::keyPressEvent(QKeyEvent* Event)
{
  const TButtons Buttons = ButtonsOfKey(Keys, KeyNameOf(*Event));
  // P pauses only while it is bound to no button and pressed without modifiers; auto-repeat is
  // ignored so that holding P does not keep toggling.
  if (Buttons == 0 && Event->key() == Qt::Key_P && Event->modifiers() == Qt::NoModifier) {
    if (!Event->isAutoRepeat() && ui->cmdPause->isEnabled())
      ui->cmdPause->toggle();
    return;
  }
  if (Buttons == 0)
    return QWidget::keyPressEvent(Event);
  // Buttons build up across presses, so two keys held together press both buttons.
  Held |= Buttons;
  if (Loop)
    Loop->Hold(Held);
}

void TfrmPlay::keyReleaseEvent(QKeyEvent* Event)
{
  const TButtons Buttons = ButtonsOfKey(Keys, KeyNameOf(*Event));
  // Auto-repeat releases are ignored, so a held key keeps its button pressed.
  if (Buttons == 0 || Event->isAutoRepeat())
    return QWidget::keyReleaseEvent(Event);
  // Only this key's buttons are cleared: with A and B held, releasing A's key leaves B held.
  Held &= static_cast<TButtons>(~Buttons);
  if (Loop)
    Loop->Hold(Held);
}

void TfrmPlay::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  // Keys let go while another window has the keyboard never reach this one.
  if (Event->type() == QEvent::ActivationChange && !isActiveWindow())
    ReleaseButtons();
}

void TfrmPlay::ReleaseButtons()
{
  // Zero tells the loop that no button is held.
  Held = 0;
  if (Loop)
    Loop->Hold(0);
}
