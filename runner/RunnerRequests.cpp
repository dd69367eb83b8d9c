/*
 * Answers the worker's requests with one emulator core that is opened once and then kept. Answer
 * picks a handler by message kind, and each handler replies on the shared channel with a framed
 * message. A run powers on the job's ROM, may restore a start state, makes frames while watching
 * the channel for Cancel, and then replies once with how it ended. Play requests drive the same
 * core one frame at a time with audio kept, using the game stored by PlayLoad. Handlers other than
 * OpenCore reach the core through LoadedCore, which throws until OpenCore has run.
 */
#include "RunnerRequests.h"

#include "Errors.h"

TRunnerRequests::TRunnerRequests(TRunnerChannel& RunnerChannel, std::string System, std::string Save)
    : Channel(RunnerChannel), SystemFolder(std::move(System)), SaveFolder(std::move(Save))
{
}

TLibretroCore& TRunnerRequests::LoadedCore() const
{
  // Core stays null until OpenCore, so a request that needs the core before then raises TError.
  if (!Core)
    throw TError("The emulator worker was asked to run before it was given a core");
  return *Core;
}

std::string TRunnerRequests::LogText() const
{
  // Each log line gets its own newline, the last one too: lines "a" and "b" give "a\nb\n", and an
  // empty log gives an empty string.
  std::string Text;
  for (const std::string& Line : LoadedCore().Log())
    Text += Line + "\n";
  return Text;
}

void TRunnerRequests::Answer(const TMessage& Message)
{
  switch (Message.Kind) {
  case TMessageKind::OpenCore:
    return OpenCore(Message);
  case TMessageKind::Run:
    return Run(Message);
  case TMessageKind::Cancel:
    return; // the run it was meant for has ended already
  case TMessageKind::PlayLoad:
    // The ROM is kept in PlayROM so that a later PlayPowerOn can power the same game on again
    // without the ROM being sent again.
    PlayROM = TMessageReader(Message).Bytes();
    return PlayPowerOn();
  case TMessageKind::PlayPowerOn:
    return PlayPowerOn();
  case TMessageKind::PlayFrame:
    return PlayFrame(Message);
  case TMessageKind::PlaySave:
    return Channel.Send(TMessageWriter(TMessageKind::PlayState).Bytes(LoadedCore().SaveState()).Framed());
  case TMessageKind::PlayRestore:
    return PlayRestore(Message);
  default:
    throw TError("The emulator worker was sent a message it does not know");
  }
}

void TRunnerRequests::OpenCore(const TMessage& Message)
{
  // One worker holds at most one core: a second OpenCore raises TError and leaves the first core
  // in place.
  if (Core)
    throw TError("The emulator worker has a core already");
  Core = std::make_unique<TLibretroCore>(TMessageReader(Message).Text(), SystemFolder, SaveFolder);
  Channel.Send(TMessageWriter(TMessageKind::CoreOpened).Text(Core->Name()).Text(Core->Version()).Framed());
}

bool TRunnerRequests::MakeFrames(const TRunJob& Job, std::vector<TFrameHash>& Hashes)
{
  TLibretroCore& Emulator = LoadedCore();
  // Made counts from 1, so each frame takes the buttons scripted for Job.Start.Frame + Made. A
  // start at frame 100 with 3 frames runs the buttons of frames 101, 102 and 103.
  for (std::int32_t Made = 1; Made <= Job.Frames; ++Made) {
    // The channel is checked before each frame, so a Cancel stops the run within one frame. A
    // closed channel, which reads as no message, stops it too; any other message read here does
    // not stop the run.
    if (Channel.HasMessage()) {
      const std::optional<TMessage> Next = Channel.Read();
      if (!Next || Next->Kind == TMessageKind::Cancel)
        return false;
    }
    Emulator.RunFrame(Job.Script.ButtonsAt(Job.Start.Frame + Made));
    if (Job.Replies & ReplyFrameHashes)
      Hashes.push_back(HashOf(Emulator.Frame()));
    // Progress goes out each time the count of frames made reaches a multiple of ProgressInterval.
    if (Made % ProgressInterval == 0)
      Channel.Send(TMessageWriter(TMessageKind::Progress).U32(static_cast<std::uint32_t>(Made)).Framed());
  }
  return true;
}

void TRunnerRequests::Run(const TMessage& Message)
{
  const TRunJob Job = ReadRunRequest(Message);
  TLibretroCore& Emulator = LoadedCore();
  // Audio is kept only for play sessions, so it is switched off for runs.
  Emulator.KeepAudio(false);
  // The worker's single core is about to load the run's ROM, so the play session's game is
  // dropped.
  PlayROM.clear();
  std::vector<TFrameHash> Hashes;
  // A ROM the core refuses ends the run as Refused, with the core's log as the reason.
  if (!Emulator.PowerOn(Job.ROM))
    return Channel.Send(RunDoneMessage(TRunEnd::Refused, LogText(), Hashes, nullptr, {}));
  // An empty start state means the run starts from power-on. A state the core rejects is also
  // Refused, with one line added to the log text.
  if (!Job.Start.State.empty() && !Emulator.RestoreState(Job.Start.State))
    return Channel.Send(RunDoneMessage(TRunEnd::Refused, LogText() + "The emulator core refused the saved state.\n",
                                       Hashes, nullptr, {}));
  // A cancelled run replies with no log, no hashes and no picture.
  if (!MakeFrames(Job, Hashes))
    return Channel.Send(RunDoneMessage(TRunEnd::Cancelled, "", {}, nullptr, {}));
  std::vector<std::uint8_t> State;
  // The state and the last picture are sent only when the job's Replies flags ask for them.
  // Otherwise an empty state and a null picture go out.
  if (Job.Replies & ReplyState)
    State = Emulator.SaveState();
  Channel.Send(RunDoneMessage(TRunEnd::Completed, "", Hashes,
                              (Job.Replies & ReplyLastPicture) ? &Emulator.Frame() : nullptr, State));
}

void TRunnerRequests::PlayPowerOn()
{
  TLibretroCore& Emulator = LoadedCore();
  const bool Accepted = Emulator.PowerOn(PlayROM);
  // Audio is kept from power-on so that each PlayFrame can send the samples made with its frame.
  Emulator.KeepAudio(true);
  // The log goes with the reply only when the ROM is refused. The frame rate and sample rate are
  // sent either way.
  Channel.Send(TMessageWriter(TMessageKind::PlayLoaded)
                   .U8(Accepted)
                   .Text(Accepted ? "" : LogText())
                   .F64(Emulator.FramesPerSecond())
                   .F64(Emulator.SampleRate())
                   .Framed());
}

void TRunnerRequests::PlayFrame(const TMessage& Message)
{
  TMessageReader Reader(Message);
  const TButtons Buttons = Reader.U16();
  Reader.End();
  TLibretroCore& Emulator = LoadedCore();
  // Frames need a game powered on, which an opened core alone does not give.
  if (!Emulator.Loaded())
    throw TError("The emulator worker was asked for a frame before a game was loaded");
  Emulator.RunFrame(Buttons);
  const std::vector<std::int16_t> Samples = Emulator.TakeAudio();
  // The 16-bit samples go out as raw bytes in the host's byte order, two bytes each: 800 samples
  // become 1600 bytes.
  const auto* SampleBytes = reinterpret_cast<const std::uint8_t*>(Samples.data());
  Channel.Send(TMessageWriter(TMessageKind::PlayFramed)
                   .Picture(Emulator.Frame())
                   .Bytes({SampleBytes, Samples.size() * sizeof(std::int16_t)})
                   .Framed());
}

void TRunnerRequests::PlayRestore(const TMessage& Message)
{
  const std::vector<std::uint8_t> State = TMessageReader(Message).Bytes();
  TLibretroCore& Emulator = LoadedCore();
  // Without a loaded game the restore is answered with a refusal rather than an error; the &&
  // keeps RestoreState from being called in that case.
  const bool Accepted = Emulator.Loaded() && Emulator.RestoreState(State);
  Channel.Send(TMessageWriter(TMessageKind::PlayRestored).U8(Accepted).Framed());
}
