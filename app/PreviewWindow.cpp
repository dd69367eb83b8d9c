/*
 * Runs the clean ROM and the current image on an emulator worker thread, shows both end pictures
 * side by side, and searches seeds for re-rolling the last step. Each posted task takes the next
 * value of Posted. Results return through Deliver as queued calls, and each is dropped unless its
 * number is still the newest, so a run overtaken by a later change never reaches the screen. The
 * worker exists only between showEvent and hideEvent. Refresh, MarkScene and StartReroll all go
 * through Post, which fails while there is no worker. Reroll holds the number of the re-roll under
 * way and decides which progress and results still count.
 */
#include "PreviewWindow.h"

#include "ui_PreviewWindow.h"

#include "Errors.h"
#include "Outcome.h"
#include "PreviewRuns.h"
#include "QtText.h"
#include "ROMSession.h"
#include "RandomStream.h"
#include "Recipe.h"
#include "RerollSearch.h"
#include "RunnerThread.h"
#include "SessionSignals.h"
#include "StepText.h"
#include "ToolWindow.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <random>

namespace {

// Plan turns the chosen seconds into frames with this: 5 seconds make 300 frames.
constexpr int FramesASecond = 60;
// Each game pixel becomes a 2 by 2 block, so a 256 by 240 picture is shown as 512 by 480.
constexpr int PictureScale = 2;

// Nearest neighbour, so that every pixel of the game stays a sharp square.
QPixmap ScaledPicture(const TPicture& Picture)
{
  // The QImage reads Pixels in place, at 4 bytes a pixel and Width * 4 bytes a row. scaled()
  // returns a new image, so the buffer only has to last through this call.
  const QImage Image(reinterpret_cast<const uchar*>(Picture.Pixels.data()), Picture.Width, Picture.Height,
                     Picture.Width * 4, QImage::Format_RGB32);
  return QPixmap::fromImage(Image.scaled(Picture.Width * PictureScale, Picture.Height * PictureScale,
                                         Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// A line of news is shown only while it says something, so that the window stays as small as
// its pictures let it.
void ShowLine(QLabel& Line, const QString& Text)
{
  Line.setText(Text);
  Line.setVisible(!Text.isEmpty());
}

std::function<std::uint64_t()> ClockSeededSource()
{
  // The generator lives inside the mutable lambda, so each call advances it and yields a new
  // 64-bit value.
  return [Generator = std::mt19937_64(ClockSeed())]() mutable { return Generator(); };
}

} // namespace

// Every widget is filled from Settings before any connection below exists, so the setValue and
// setChecked calls here do not fire TakeSettings.
TfrmPreview::TfrmPreview(const TROMSession& ROMSession, const TSessionSignals& Signals, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Window), ui(std::make_unique<Ui::TfrmPreview>()), Session(ROMSession),
      Settings(LoadPreviewSettings()), SeedSource(ClockSeededSource())
{
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  AnnounceAsToolWindow(*this);
  // The mark is a child of the current picture's label and sits over its top-right corner;
  // resizeEvent keeps it there.
  RunningMark = new QLabel(QStringLiteral("running"), ui->lblNow);
  RunningMark->setObjectName(QStringLiteral("RunningMark"));
  RunningMark->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 128); color: white; padding: 1px 4px;"));
  RunningMark->hide();

  try {
    // Script stays the parsed form of Settings.Script; after this, only TakeScript replaces either
    // of them.
    Script = ParseInputScript(ToCore(Settings.Script));
  } catch (const TError&) { // a stored script spoilt by hand
    // The text and the parsed script both fall back to the default, so they stay in step; nothing
    // is saved here.
    Settings.Script = FromCore(std::string(DefaultInputScript));
    Script = ParseInputScript(DefaultInputScript);
  }
  ui->spnSeconds->setValue(Settings.Seconds);
  ui->txtScript->setText(Settings.Script);
  ui->rdoScene->setChecked(Settings.FromScene);
  ui->txtCore->setText(Settings.CorePath);
  ui->spnTries->setValue(Settings.Tries);
  for (QLabel* Line : {ui->lblNote, ui->lblScriptError, ui->lblResult})
    ShowLine(*Line, {});
  ShowScene();

  // F8 re-rolls from here too, as the Tools menu's item does from the main window.
  auto* const RerollKey = new QAction(this);
  RerollKey->setShortcut(QKeySequence(Qt::Key_F8));
  addAction(RerollKey);
  // The key clicks the button instead of calling StartReroll, so F8 does nothing while the button
  // is disabled during a re-roll.
  connect(RerollKey, &QAction::triggered, ui->cmdReroll, &QPushButton::click);
  connect(ui->cmdReroll, &QPushButton::clicked, this, &TfrmPreview::StartReroll);
  connect(ui->cmdCancel, &QPushButton::clicked, this, [this] {
    if (Runs)
      Runs->Cancel();
  });
  connect(ui->cmdMarkScene, &QPushButton::clicked, this, &TfrmPreview::MarkScene);
  connect(ui->txtScript, &QLineEdit::editingFinished, this, &TfrmPreview::TakeScript);
  connect(ui->txtCore, &QLineEdit::editingFinished, this, &TfrmPreview::TakeCore);
  connect(ui->spnSeconds, &QSpinBox::valueChanged, this, &TfrmPreview::TakeSettings);
  connect(ui->spnTries, &QSpinBox::valueChanged, this, &TfrmPreview::TakeSettings);
  connect(ui->rdoScene, &QRadioButton::toggled, this, &TfrmPreview::TakeSettings);
  // Only session changes that alter the image start a new run.
  connect(&Signals, &TSessionSignals::ImageChanged, this, &TfrmPreview::Refresh);
}

TfrmPreview::~TfrmPreview()
{
  // Done in the body, this destroys Runs before any member, including Shots, which reverse
  // declaration order would otherwise destroy first.
  Runs.reset(); // before anything its tasks hand results to goes
}

void TfrmPreview::ShowBesideMainWindow()
{
  adjustSize(); // placed by the size its layout gives it
  ShowToolWindow(*this);
}

void TfrmPreview::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  // A window shown again after hiding gets a fresh worker and shot cache, and at once a run of the
  // current image.
  if (Runs)
    return;
  Runs = std::make_unique<TRunnerThread>();
  Shots = std::make_shared<TPreviewRuns>();
  Refresh();
}

void TfrmPreview::hideEvent(QHideEvent* Event)
{
  QWidget::hideEvent(Event);
  // Destroying the worker ends every run. EndReroll sets Reroll to 0, so a re-roll result still
  // queued for the old number is ignored.
  Runs.reset();
  Shots.reset();
  ShowRunning(false);
  EndReroll();
}

void TfrmPreview::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  RunningMark->adjustSize();
  // The mark sits 4 pixels in from the top and right edges: in a label 512 wide, a mark 60 wide
  // goes to x = 448.
  RunningMark->move(ui->lblNow->width() - RunningMark->width() - 4, 4);
}

TRunJob TfrmPreview::Plan() const
{
  TRunJob Job;
  Job.Frames = Settings.Seconds * FramesASecond;
  Job.Script = Script;
  // Start is set only when SceneInUse gives a scene; otherwise it keeps TRunJob's default.
  if (const TScene* const From = SceneInUse())
    Job.Start = {From->State, From->Frame};
  return Job;
}

TRunnerSettings TfrmPreview::RunnerSettings() const
{
  return RunnerSettingsOf(Settings);
}

pid_t TfrmPreview::WorkerId() const
{
  return Runs ? Runs->WorkerId() : -1;
}

void TfrmPreview::SetSeedSource(std::function<std::uint64_t()> Source)
{
  SeedSource = std::move(Source);
}

void TfrmPreview::Deliver(std::function<void()> Shown)
{
  // Queued to this window, the functor runs later from the window thread's event loop, so worker
  // threads never touch widgets.
  QMetaObject::invokeMethod(this, std::move(Shown), Qt::QueuedConnection);
}

bool TfrmPreview::Post(const TRunnerThread::TTask& Task)
{
  if (!Runs)
    return false;
  try {
    // RunnerSettings is evaluated here, so a missing core raises TError before anything is queued,
    // and the reason goes in the note line.
    Runs->Post(RunnerSettings(), Task);
  } catch (const TError& Error) {
    Runs->Cancel();
    ShowRunning(false);
    ShowLine(*ui->lblNote, FromCore(WithFullStop(Error.what())));
    return false;
  }
  return true;
}

void TfrmPreview::Refresh()
{
  if (!Runs)
    return;
  // Bumping Posted first makes every result still in flight stale, even when no run follows
  // because no ROM is open.
  ++Posted;
  ShowScene();
  if (!Session.IsOpen()) {
    Runs->Cancel();
    ui->lblClean->clear();
    ui->lblNow->clear();
    ui->lblOutcome->setText(QStringLiteral("No ROM is open."));
    ShowRunning(false);
    return;
  }
  TRunJob Clean = Plan();
  // The clean run uses the history's base bytes, and the current image travels with it, so one
  // task yields both pictures.
  Clean.ROM = Session.History().Base();
  if (Post(ShotTask(std::move(Clean), Session.Image(), Posted)))
    ShowRunning(true);
}

TRunnerThread::TTask TfrmPreview::ShotTask(TRunJob Clean, std::vector<std::uint8_t> Now, std::uint64_t Number)
{
  // The task holds its own copy of the Shots pointer, so the cache it shoots with lives on after
  // hideEvent's reset until the task ends.
  return [this, Clean = std::move(Clean), Now = std::move(Now), Shots = Shots,
          Number](TRunner& Runner, const std::function<bool()>& Superseded) {
    try {
      std::optional<TPreviewShot> Taken = Shots->Shoot(Runner, Clean, Now);
      // An empty result, or one overtaken by a newer post, is never delivered. The sentence is
      // built on the worker, so the window's thread only sets text.
      if (Taken && !Superseded())
        Deliver([this, Number, Sentence = OutcomeSentence(Taken->Outcome, Clean.Start.Frame, TRunnerSettings().HangTime),
                 Shot = std::move(*Taken)] { ShowShot(Number, Shot, FromCore(Sentence)); });
    } catch (const std::exception& Error) {
      // A failure carries the task's number, so a late failure of an old run is dropped just as
      // its pictures would be.
      Deliver([this, Number, Message = FromCore(WithFullStop(Error.what()))] { ShowFailure(Number, Message); });
    }
  };
}

void TfrmPreview::ShowShot(std::uint64_t Number, const TPreviewShot& Shot, const QString& Sentence)
{
  // Only the newest task's results are shown: with Posted at 7, a shot numbered 6 that arrives
  // late changes nothing.
  if (Number != Posted)
    return;
  ShowPicture(*ui->lblClean, Shot.Clean);
  ShowPicture(*ui->lblNow, Shot.Now);
  ui->lblOutcome->setText(Sentence);
  ui->lblOutcome->setToolTip(FromCore(Shot.Log));
  ShowLine(*ui->lblNote, {});
  ShowRunning(false);
  emit PictureShown();
}

void TfrmPreview::ShowFailure(std::uint64_t Number, const QString& Message)
{
  if (Number != Posted)
    return;
  ShowLine(*ui->lblNote, Message);
  ShowRunning(false);
}

void TfrmPreview::ShowPicture(QLabel& Label, const TPicture& Picture)
{
  if (Picture.Empty())
    Label.clear();
  else
    Label.setPixmap(ScaledPicture(Picture));
}

void TfrmPreview::ShowRunning(bool Running)
{
  RunningMark->setVisible(Running);
  if (Running)
    RunningMark->raise();
}

void TfrmPreview::ShowResult(const QString& Text)
{
  ShowLine(*ui->lblResult, Text);
}

void TfrmPreview::ShowRerolled(std::uint64_t Seed, int Tries)
{
  // One try reads "at the first try"; three read "after 3 tries".
  const QString After = Tries == 1 ? QStringLiteral("at the first try") : QStringLiteral("after %1 tries").arg(Tries);
  ShowResult(QStringLiteral("It showed %1: seed %2 kept.").arg(After, FromCore(SeedText(Seed))));
}

void TfrmPreview::TakeSettings()
{
  // Only the seconds and the start choice change what a run shows. A new tries count is saved but
  // starts no run.
  const bool Rerun = ui->spnSeconds->value() != Settings.Seconds || ui->rdoScene->isChecked() != Settings.FromScene;
  Settings.Seconds = ui->spnSeconds->value();
  Settings.Tries = ui->spnTries->value();
  Settings.FromScene = ui->rdoScene->isChecked();
  SavePreviewSettings(Settings);
  ShowScene();
  if (Rerun)
    Refresh();
}

void TfrmPreview::TakeScript()
{
  const QString Text = ui->txtScript->text();
  // Leaving the field with the saved text, for instance after typing the last good script back,
  // only clears any error shown.
  if (Text == Settings.Script) {
    ShowLine(*ui->lblScriptError, {});
    return;
  }
  try {
    // Script is parsed first, so a bad text leaves both Script and Settings.Script at the last
    // good version.
    Script = ParseInputScript(ToCore(Text));
  } catch (const TError& Error) {
    const QString Mistake = FromCore(Error.what());
    // This puts exactly one full stop before the second sentence: "bad key" and "bad key." both
    // become "bad key. The last good script is kept."
    ShowLine(*ui->lblScriptError,
             Mistake + (Mistake.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) +
                 QStringLiteral("The last good script is kept."));
    return;
  }
  ShowLine(*ui->lblScriptError, {});
  Settings.Script = Text;
  SavePreviewSettings(Settings);
  Refresh();
}

void TfrmPreview::TakeCore()
{
  const QString Path = ui->txtCore->text().trimmed();
  if (Path == Settings.CorePath)
    return;
  Settings.CorePath = Path;
  SavePreviewSettings(Settings);
  Scene.reset(); // a state means nothing to another core
  ShowScene();
  Refresh();
}

const TScene* TfrmPreview::SceneInUse() const
{
  // A scene counts only when runs should start from one and it was taken on the clean bytes of the
  // open ROM. A scene of another ROM stays stored but goes unused.
  if (!Settings.FromScene || !Scene || !Session.IsOpen() || Scene->ROM != IdentityOf(Session.History().Base()))
    return nullptr;
  return &*Scene;
}

void TfrmPreview::ShowScene()
{
  // There are four cases: a scene in use; a scene of this ROM marked while runs start at power-on;
  // a scene chosen but none usable; and no scene at all.
  if (SceneInUse())
    ui->lblScene->setText(QStringLiteral("Scene: frame %1.").arg(Scene->Frame));
  else if (Scene && Session.IsOpen() && Scene->ROM == IdentityOf(Session.History().Base()))
    ui->lblScene->setText(QStringLiteral("Scene marked at frame %1.").arg(Scene->Frame));
  else if (Settings.FromScene)
    ui->lblScene->setText(QStringLiteral("No scene marked: runs start at power-on."));
  else
    ui->lblScene->setText(QStringLiteral("No scene marked."));
}

void TfrmPreview::MarkScene()
{
  if (!Session.IsOpen()) {
    ShowResult(QStringLiteral("Open a ROM first: a scene is marked on the clean ROM."));
    return;
  }
  // The scene run follows the current plan, so marking while a scene is in use runs on from that
  // scene, always on the clean bytes.
  TRunJob Job = Plan();
  Job.ROM = Session.History().Base();
  // Taking a number makes shots still running stale. Only a failure checks it: a scene that is
  // found is always stored and then refreshed.
  ++Posted;
  if (!Post([this, Job = std::move(Job), Number = Posted](TRunner& Runner, const std::function<bool()>&) {
        try {
          if (std::optional<TScene> Taken = RunToScene(Runner, Job))
            Deliver([this, Taken = std::move(*Taken)] {
              Scene = Taken;
              ShowScene();
              Refresh();
            });
        } catch (const std::exception& Error) {
          Deliver([this, Number, Message = FromCore(WithFullStop(Error.what()))] { ShowFailure(Number, Message); });
        }
      }))
    return;
  ShowRunning(true);
}

void TfrmPreview::StartReroll()
{
  // The window comes up first, even when a re-roll is under way or impossible, so that its result
  // line can be seen.
  ShowBesideMainWindow();
  if (Reroll)
    return;
  if (!Session.CanReroll()) {
    ShowResult(QStringLiteral("There is nothing to re-roll: the last corruption draws nothing from a seed."));
    return;
  }
  const TCorruptionHistory& History = Session.History();
  // The last step is the one just before the history's position. Each seed is tried on the image
  // without that step.
  const std::size_t Last = History.Position() - 1;
  TRerollJob Job{History.ImageWithout(Last), History.Step(Last), Plan(), {}};
  // Seeds are drawn here, on the window's thread: with Tries at 20, the job carries 20 seeds.
  for (int Try = 0; Try < Settings.Tries; ++Try)
    Job.Seeds.push_back(SeedSource());
  // Numbers start at 1, since Posted is incremented before use, so Reroll at 0 can mean that no
  // re-roll is under way.
  if (!Post(RerollTask(std::move(Job), ++Posted)))
    return;
  Reroll = Posted;
  // The progress bar replaces the running mark while seeds are tried, showing for instance "4 of
  // 20 tries".
  ShowRunning(false);
  ui->cmdReroll->setEnabled(false);
  ui->prgReroll->setRange(0, Settings.Tries);
  ui->prgReroll->setValue(0);
  ui->prgReroll->setFormat(QStringLiteral("%v of %m tries"));
  ui->prgReroll->show();
  ui->cmdCancel->show();
  ShowResult(QStringLiteral("Re-rolling %1 until it shows...").arg(FromCore(DescribeStep(History.Step(Last)))));
}

TRunnerThread::TTask TfrmPreview::RerollTask(TRerollJob Job, std::uint64_t Number)
{
  return [this, Job = std::move(Job), Number](TRunner& Runner, const std::function<bool()>& Superseded) {
    // Each progress count is delivered as it comes and checked against Reroll when it arrives.
    // Superseded lets the search see that a newer task was posted.
    const TRerollControl Control{
        [this, Number](int Tries) { Deliver([this, Number, Tries] { RerollProgress(Number, Tries); }); }, Superseded};
    try {
      const TRerollResult Result = SearchReroll(Runner, Job, Control);
      Deliver([this, Number, Result] { RerollDone(Number, Result); });
    } catch (const std::exception& Error) {
      Deliver([this, Number, Message = FromCore(WithFullStop(Error.what()))] { RerollFailed(Number, Message); });
    }
  };
}

void TfrmPreview::RerollProgress(std::uint64_t Number, int Tries)
{
  if (Number == Reroll)
    ui->prgReroll->setValue(Tries);
}

void TfrmPreview::RerollDone(std::uint64_t Number, const TRerollResult& Result)
{
  if (Number != Reroll)
    return;
  EndReroll();
  // A later post, such as a Refresh after the image changed, means the seed was found for bytes
  // that are no longer current, so it is not offered.
  if (Number != Posted) {
    ShowResult(QStringLiteral("The ROM changed during the re-roll: nothing was re-rolled."));
    return;
  }
  if (Result.Seed) {
    emit RerollFound(*Result.Seed, Result.Tries);
    return;
  }
  if (Result.Cancelled)
    ShowResult(QStringLiteral("The re-roll was cancelled after %1 of its tries: the step stays as it was.").arg(Result.Tries));
  else if (Result.Tries == 1)
    ShowResult(QStringLiteral("The one try did not show: the step stays as it was."));
  else
    ShowResult(QStringLiteral("None of %1 tries showed: the step stays as it was.").arg(Result.Tries));
  // StartReroll's number made the last shot stale, so a new run shows the image as it now is.
  Refresh();
}

void TfrmPreview::RerollFailed(std::uint64_t Number, const QString& Message)
{
  if (Number != Reroll)
    return;
  EndReroll();
  ShowResult(Message);
  // When another task has been posted since, that task already brings the pictures up to date.
  if (Number == Posted)
    Refresh();
}

void TfrmPreview::EndReroll()
{
  // With Reroll at 0, any progress or result still queued for the ended re-roll is ignored.
  Reroll = 0;
  ui->cmdReroll->setEnabled(true);
  ui->prgReroll->hide();
  ui->cmdCancel->hide();
}
