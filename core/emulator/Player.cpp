/*
 * Keeps a played image, its frame count and one marked scene in step. Play swaps in a new image
 * and loads it; when a scene of the same clean ROM is marked, it then restores that scene.
 * FromScene falls back to a fresh power-on when the core refuses the state. MarkScene saves the
 * state tagged with the clean ROM and frame count, and Frame counts only completed frames, so a
 * restored scene brings back the count it was taken at.
 */
#include "Player.h"

TPlayer::TPlayer(TRunnerSettings Settings) : Session(std::move(Settings)) {}

TPlayStart TPlayer::Load()
{
  Frames = 0;
  Loaded = true;
  return {Session.Load(Image)};
}

TPlayStart TPlayer::Play(std::vector<std::uint8_t> NewImage, const TROMIdentity& CleanROM)
{
  // The scene is dropped before Clean is replaced, because its tag must be compared with the ROM
  // now being opened.
  if (Marked && Marked->ROM != CleanROM)
    Marked.reset();
  Clean = CleanROM;
  Image = std::move(NewImage);
  const TPlayStart Start = Load();
  // A failed load is returned as it is; a scene is tried only on a game that loaded.
  return Start.Status == TRunStatus::Completed && Marked ? FromScene() : Start;
}

TPlayStart TPlayer::PowerOn()
{
  return Load();
}

TPlayStart TPlayer::BackToScene()
{
  if (!Running()) {
    const TPlayStart Start = Load();
    if (Start.Status != TRunStatus::Completed)
      return Start;
  }
  return Marked ? FromScene() : TPlayStart{Session.Status()};
}

TPlayStart TPlayer::FromScene()
{
  TPlayStart Start{Session.RestoreState(Marked->State)};
  if (Start.Status == TRunStatus::Refused) {
    // A state the core refused may have been taken in part: power on afresh.
    Start = Load();
    Start.SceneRefused = true;
  } else if (Start.Status == TRunStatus::Completed) {
    Start.FromScene = true;
    Frames = Marked->Frame;
  }
  return Start;
}

bool TPlayer::MarkScene()
{
  if (!Running())
    return false;
  std::vector<std::uint8_t> State = Session.SaveState();
  if (State.empty())
    return false;
  Marked = TScene{Clean, Frames, Session.CoreName(), Session.CoreVersion(), std::move(State)};
  return true;
}

TPlayFrame TPlayer::Frame(TButtons Buttons)
{
  TPlayFrame Made = Session.Frame(Buttons);
  if (Made.Status == TRunStatus::Completed)
    ++Frames;
  return Made;
}
