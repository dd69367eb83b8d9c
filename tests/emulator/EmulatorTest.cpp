// The emulator host, always through the worker program as the window and tavrox-cli run it:
// with the fake core the tests build (every outcome on purpose), and with the real Nestopia
// core and real ROMs when they are there.

#include "ByteBisect.h"
#include "CoreLocation.h"
#include "Errors.h"
#include "FakeROM.h"
#include "Outcome.h"
#include "PictureBisect.h"
#include "PlaySession.h"
#include "Player.h"
#include "Runner.h"
#include "RunnerThread.h"
#include "Scene.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The 64 is passed as the last settings field, which the worker-replacement tests instead set by
// name as LoadsPerWorker; the core and runner paths come from the TAVROX_FAKE_CORE and
// TAVROX_RUNNER macros.
TRunnerSettings FakeSettings()
{
  // Hangs are told after 2.5 s: the fake core on a machine busy with other builds stays well within.
  return {TAVROX_RUNNER, TAVROX_FAKE_CORE, 2500ms, 64};
}

// ChooseCore with no core named searches the usual folders and throws TError when none holds one,
// so a machine without Nestopia gets nullopt here, and the real-core tests skip rather than fail.
std::optional<std::string> RealCore()
{
  try {
    return ChooseCore(std::nullopt);
  } catch (const TError&) {
    return std::nullopt;
  }
}

// Looks only under the real data folder's "nes" subfolder; no folder or no such file gives
// nullopt, which REQUIRE_REAL turns into a skip.
std::optional<TBytes> RealROM(const std::string& Name)
{
  const auto Folder = RealDataFolder();
  if (!Folder || !std::filesystem::exists(*Folder / "nes" / Name))
    return std::nullopt;
  return ReadBytes((*Folder / "nes" / Name).string());
}

// Declares two locals under the caller's names, so it can be used only once per scope; GTEST_SKIP
// returns from the test, so nothing after it runs without both the core and the ROM.
#define REQUIRE_REAL(Core, ROM, Name)                                                                                  \
  const std::optional<std::string> Core = RealCore();                                                                 \
  const std::optional<TBytes> ROM = RealROM(Name);                                                                    \
  if (!Core || !ROM)                                                                                                   \
    GTEST_SKIP() << "needs the libretro-nestopia core and " << Name << " of the real data";

// Asks for every frame's hash and the last picture, which is what ClassifyRun compares; the empty
// braces leave the run starting at power-on.
TRunJob Job(const TBytes& ROM, int Frames = 60, const char* Script = "")
{
  return {ROM, Frames, ParseInputScript(Script), {}, ReplyFrameHashes | ReplyLastPicture};
}

// --- The fake core -------------------------------------------------------------------------

TEST(EmulatorTest, EveryOutcomeClassWhileABatchGoesOn)
{
  TRunner Runner(FakeSettings());
  // Long enough for a picture frozen from frame 31 on to be frozen for the last 120 frames.
  const auto Job = [](const TBytes& ROM) { return ::Job(ROM, 160); };
  // The baseline every variant is classified against; without 160 hashes here, the Frozen check
  // has nothing to compare with.
  const TRunResult Clean = Runner.Run(Job(FakeROM('M')));
  ASSERT_EQ(Clean.Status, TRunStatus::Completed);
  ASSERT_EQ(Clean.Hashes.size(), 160u);
  // The fake core reads only bytes 4 to 9 (and checks "FAKE"), so changing byte 500 must classify
  // as Same.
  TBytes Invisible = FakeROM('M');
  Invisible[500] = 0x99;
  // Crashed and Same come twice, and the later ones follow a hang, a refusal and a crash, so one
  // TRunner is shown to serve good runs after each of them.
  const std::pair<TBytes, TOutcomeClass> Variants[] = {
      {FakeROM('C'), TOutcomeClass::Crashed},    {Invisible, TOutcomeClass::Same},
      {FakeROM('H'), TOutcomeClass::Hung},       {FakeROM('M', 0x000000), TOutcomeClass::Changed},
      {FakeROM('R'), TOutcomeClass::Refused},    {FakeROM('B'), TOutcomeClass::Blank},
      {FakeROM('F'), TOutcomeClass::Frozen},     {FakeROM('C'), TOutcomeClass::Crashed},
      {FakeROM('M'), TOutcomeClass::Same},
  };
  for (const auto& [ROM, Class] : Variants) {
    const TRunResult Result = Runner.Run(Job(ROM));
    const TOutcome Outcome = ClassifyRun(Clean, Result);
    EXPECT_EQ(OutcomeWord(Outcome.Class), OutcomeWord(Class));
    // Only a refusal logs: the fake core's retro_load_game writes this line through the libretro
    // log interface before returning false.
    if (Class == TOutcomeClass::Refused) {
      EXPECT_EQ(Result.Log, "This is no fake ROM.\n");
    }
  }
  EXPECT_EQ(ClassifyRun(Clean, Runner.Run(Job(FakeROM('F')))).FrozenSince, 30) << "the dot stands still from frame 30";
  // Background changed everywhere but at the dot: every pixel but one.
  const TOutcome Changed = ClassifyRun(Clean, Runner.Run(Job(FakeROM('M', 0))));
  // Both runs have the white dot at the same place, so with 256 × 240 = 61,440 pixels, 61,439
  // differ: a share of about 0.99998.
  EXPECT_DOUBLE_EQ(*Changed.ChangedShare, (256.0 * 240 - 1) / (256 * 240));
  // A crashed run yields no share at all (an empty optional), not a share of zero.
  EXPECT_FALSE(ClassifyRun(Clean, Runner.Run(Job(FakeROM('C')))).ChangedShare);
}

TEST(EmulatorTest, PixelFormatsAndRepeatedFramesGiveTheSamePicture)
{
  TRunner Runner(FakeSettings());
  // 0xF8, 0xFC and 0xF8 survive RGB565 whole; 0RGB1555 keeps 5 bits of green, so 0xFC is 0xFF.
  const TRunResult XRGB = Runner.Run(Job(FakeROM('M', 0xF8FCF8, 'X')));
  // To565 keeps 0xF8 >> 3 = 0x1F, 0xFC >> 2 = 0x3F and 0x1F: every channel at its maximum, so
  // widening gives 0xFF in each.
  const TRunResult RGB565 = Runner.Run(Job(FakeROM('M', 0xF8FCF8, '5')));
  const TRunResult RGB1555 = Runner.Run(Job(FakeROM('M', 0xF8F8F8, '1')));
  ASSERT_EQ(XRGB.Last.Width, 256);
  ASSERT_EQ(XRGB.Last.Height, 240);
  EXPECT_EQ(XRGB.Last.Pixels[0], 0xF8FCF8u);
  EXPECT_EQ(RGB565.Last.Pixels[0], 0xFFFFFFu & 0xFFFFFF) << "5 and 6 bits widened as 8: 0xF8 -> 0xFF, 0xFC -> 0xFF";
  EXPECT_EQ(RGB1555.Last.Pixels[0], 0xFFFFFFu);
  // With no button held the dot is on row 100, at column Frame % 256; after 60 frames the frame
  // counter is 60, so the dot sits at column 60.
  EXPECT_EQ(RGB565.Last.Pixels[100 * 256 + 60], 0xFFFFFFu) << "the dot, where XRGB8888 has it";
  EXPECT_EQ(XRGB.Last.Pixels[100 * 256 + 60], 0xFFFFFFu);

  // With every other frame NULL, frame 2k repeats frame 2k - 1.
  const TRunResult Duped = Runner.Run(Job(FakeROM('M', 0x204080, 'X', 'D'), 10));
  ASSERT_EQ(Duped.Hashes.size(), 10u);
  EXPECT_EQ(Duped.Hashes[1], Duped.Hashes[0]);
  EXPECT_NE(Duped.Hashes[2], Duped.Hashes[1]);
  EXPECT_EQ(Duped.Hashes[9], Duped.Hashes[8]);
  // Frame 10 is a NULL one, so the last picture is frame 9's, with its dot at column 9.
  EXPECT_EQ(Duped.Last.Pixels[100 * 256 + 9], 0xFFFFFFu);
}

TEST(EmulatorTest, AbandonReturnsAtOnceAndTheWorkerGoesOn)
{
  TRunnerSettings Settings = FakeSettings();
  TRunner Runner(Settings);
  TRunJob Long = Job(FakeROM('M'), 1'000'000);
  // No per-frame replies, so the run is only frames to step and Abandon has nothing but the
  // stepping to cut short.
  Long.Replies = 0;
  Runner.CoreName(); // the worker runs before the run starts, so that the run is under way
  std::thread Abandoner([&] {
    // 200 ms lets Run start stepping before Abandon is called from this other thread.
    std::this_thread::sleep_for(200ms);
    Runner.Abandon();
  });
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(Runner.Run(Long).Status, TRunStatus::Abandoned);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 2s) << "a million frames take half a minute";
  Abandoner.join();
  const pid_t Worker = Runner.WorkerId();
  EXPECT_EQ(Runner.Run(Job(FakeROM('M'))).Status, TRunStatus::Completed);
  EXPECT_EQ(Runner.WorkerId(), Worker) << "the abandoned run was stopped, not the worker";
}

TEST(EmulatorTest, WorkerIsReplacedAfterItsLoadsAndAfterACrash)
{
  TRunnerSettings Settings = FakeSettings();
  // Runs 0 and 1 share a worker; the third load goes to a fresh worker, which runs 2 and 3 then
  // share.
  Settings.LoadsPerWorker = 2;
  TRunner Runner(Settings);
  std::vector<pid_t> Workers;
  for (int Run = 0; Run < 4; ++Run) {
    EXPECT_EQ(Runner.Run(Job(FakeROM('M'), 2)).Status, TRunStatus::Completed);
    Workers.push_back(Runner.WorkerId());
  }
  EXPECT_EQ(Workers[0], Workers[1]);
  EXPECT_NE(Workers[1], Workers[2]);
  EXPECT_EQ(Workers[2], Workers[3]);
  // Signal 0 only tests whether the process exists; -1 means it does not.
  EXPECT_EQ(::kill(Workers[0], 0), -1) << "the replaced worker is gone";
  EXPECT_EQ(Runner.Run(Job(FakeROM('C'))).Status, TRunStatus::Crashed);
  // After a crash no worker is kept; -1 stands for none until the next run starts one.
  EXPECT_EQ(Runner.WorkerId(), -1);
}

TEST(EmulatorTest, NoCoreAndNoWorkerAreToldAsErrors)
{
  TTempFolder Folder;
  // A two-byte file with a core's suffix: it exists but cannot be loaded as a library.
  WriteBytes(Folder / "text.so", {'h', 'i'});
  TRunnerSettings NotACore = FakeSettings();
  NotACore.CorePath = Folder / "text.so";
  // Only the start is compared, since the message goes on with the loader's own reason.
  EXPECT_NE(MessageOf<TError>([&] { TRunner(NotACore).Run(Job(FakeROM('M'))); })
                .find("\"" + (Folder / "text.so") + "\" is not a libretro core: "),
            std::string::npos);
  TRunnerSettings NoWorker = FakeSettings();
  NoWorker.RunnerPath = Folder / "tavrox-runner";
  EXPECT_EQ(MessageOf<TError>([&] { TRunner(NoWorker).Run(Job(FakeROM('M'))); }),
            "Cannot start the emulator worker \"" + (Folder / "tavrox-runner") + "\". No such file or directory");
  EXPECT_EQ(MessageOf<TError>([&] { ChooseCore(Folder / "missing.so"); }),
            "Cannot open file \"" + (Folder / "missing.so") + "\". No such file or directory");
  const std::string NoCores = Folder.Path().string();
  // One folder exists but is empty and the other does not exist; both must be passed over without
  // an error of their own.
  const std::string_view Folders[] = {NoCores, "/nonexistent/libretro"};
  EXPECT_EQ(MessageOf<TError>([&] { ChooseCore(std::nullopt, Folders); }),
            "No NES emulator core was found. Install the package libretro-nestopia, or name a core with --core.");
}

TEST(EmulatorTest, PlaySessionStepsWithButtonsAndRestoresAState)
{
  TPlaySession Session(FakeSettings());
  ASSERT_EQ(Session.Load(FakeROM('M')), TRunStatus::Completed);
  // The fake core reports 44,100 Hz in its system AV info.
  EXPECT_EQ(Session.SampleRate(), 44100.0);
  const TPlayFrame Free = Session.Frame(0);
  const TPlayFrame Held = Session.Frame(ButtonNamed("a"));
  // Held is the second frame, so the fake core's counter is 2: three stereo samples are six
  // values, each 2.
  EXPECT_EQ(Held.Samples, std::vector<std::int16_t>(6, 2)) << "three stereo samples of frame 2";
  EXPECT_EQ(Free.Picture.Pixels[100 * 256 + 1], 0xFFFFFFu);
  // One held button adds 16 to the dot's line, putting it on row 116, at column 2 for the second
  // frame.
  EXPECT_EQ(Held.Picture.Pixels[116 * 256 + 2], 0xFFFFFFu) << "a held button moves the dot down";
  // The state is saved after frame 2; Next is frame 3, and after the restore the next frame must
  // be frame 3 again, not frame 5.
  const std::vector<std::uint8_t> State = Session.SaveState();
  const TPlayFrame Next = Session.Frame(0);
  Session.Frame(0);
  ASSERT_EQ(Session.RestoreState(State), TRunStatus::Completed);
  EXPECT_EQ(Session.Frame(0).Picture, Next.Picture);
  // The fake core's unserialize accepts only exactly sizeof its two-counter state (8 bytes), so 3
  // bytes are refused.
  EXPECT_EQ(Session.RestoreState(std::vector<std::uint8_t>(3)), TRunStatus::Refused);
  ASSERT_EQ(Session.PowerOn(), TRunStatus::Completed);
  // PowerOn resets the game state, so the first frame matches Free's dot at column 1.
  EXPECT_EQ(Session.Frame(0).Picture, Free.Picture);

  ASSERT_EQ(Session.Load(FakeROM('C')), TRunStatus::Completed);
  Session.Frame(0);
  Session.Frame(0);
  // The 'C' core raises SIGSEGV when its counter is 2, i.e. inside the third retro_run.
  EXPECT_EQ(Session.Frame(0).Status, TRunStatus::Crashed);
  EXPECT_EQ(Session.Load(FakeROM('R')), TRunStatus::Refused) << "a new worker after the crash";
  EXPECT_EQ(Session.Log(), "This is no fake ROM.\n");
}

TEST(EmulatorTest, PlayerGoesBackToItsSceneWithEveryNewImage)
{
  TPlayer Player(FakeSettings());
  const TBytes Clean = FakeROM('M');
  const TROMIdentity CleanROM = IdentityOf(Clean);
  ASSERT_EQ(Player.Play(Clean, CleanROM).Status, TRunStatus::Completed);
  EXPECT_FALSE(Player.Scene());
  for (int Frame = 0; Frame < 20; ++Frame)
    Player.Frame(0);
  // The scene is taken after exactly 20 stepped frames, which is the frame number it records.
  ASSERT_TRUE(Player.MarkScene());
  EXPECT_EQ(Player.Scene()->Frame, 20);
  EXPECT_EQ(Player.Scene()->ROM, CleanROM);
  // The name comes from the fake core's retro_get_system_info.
  EXPECT_EQ(Player.Scene()->CoreName, "Fake");
  const TPicture AfterScene = Player.Frame(0).Picture;
  for (int Frame = 0; Frame < 30; ++Frame)
    Player.Frame(0);
  const TPlayStart Back = Player.BackToScene();
  EXPECT_TRUE(Back.FromScene);
  EXPECT_EQ(Player.FrameNumber(), 20);
  EXPECT_EQ(Player.Frame(0).Picture, AfterScene);

  // A corrupted image goes on from the scene, with its new bytes showing at once.
  TBytes Black = Clean;
  // Bytes 5 to 7 are the background's red, green and blue, so zeroing them makes it black while
  // the dot stays white.
  Black[5] = Black[6] = Black[7] = 0;
  const TPlayStart Changed = Player.Play(Black, CleanROM);
  EXPECT_TRUE(Changed.FromScene);
  const TPicture Corrupted = Player.Frame(0).Picture;
  // The scene was taken at frame 20, so the first frame from it has counter 21, with the dot at
  // column 21.
  EXPECT_EQ(Corrupted.Pixels[100 * 256 + 21], 0xFFFFFFu) << "the dot where the scene had it";
  EXPECT_EQ(Corrupted.Pixels[0], 0x000000u);
  // PowerOn starts the same image at frame 0 instead of at the scene.
  EXPECT_EQ(Player.PowerOn().FromScene, false);
  EXPECT_EQ(Player.FrameNumber(), 0);
  ASSERT_TRUE(Player.Scene()) << "a power-on keeps the scene";

  // Another clean ROM: the scene is dropped, and the game starts at power-on.
  const TPlayStart Other = Player.Play(FakeROM('M', 0x102030), IdentityOf(FakeROM('M', 0x102030)));
  EXPECT_FALSE(Other.FromScene);
  EXPECT_FALSE(Player.Scene());
  EXPECT_EQ(Player.FrameNumber(), 0);
}

TEST(EmulatorTest, PlayerStopsAtOnceWhileAFrameHangsAndReplacesItsWorkerAfterItsLoads)
{
  TRunnerSettings Settings = FakeSettings();
  Settings.LoadsPerWorker = 2;
  TPlayer Player(Settings);
  const TBytes ROM = FakeROM('M');
  Player.Play(ROM, IdentityOf(ROM));
  const pid_t First = Player.WorkerId();
  // Play was the first load and this is the second; the second PowerOn is the third, which goes to
  // a fresh worker.
  Player.PowerOn();
  EXPECT_EQ(Player.WorkerId(), First);
  Player.PowerOn();
  EXPECT_NE(Player.WorkerId(), First) << "a new worker after two loads";
  EXPECT_EQ(::kill(First, 0), -1) << "the old one is gone";

  // Loading succeeds; the 'H' core hangs only inside retro_run, that is in the first Frame call.
  ASSERT_EQ(Player.Play(FakeROM('H'), IdentityOf(ROM)).Status, TRunStatus::Completed);
  std::thread Stopper([&] {
    std::this_thread::sleep_for(200ms);
    // Stop from another thread must cut the hanging frame short, well before the 2.5 s hang time.
    Player.Stop();
  });
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(Player.Frame(0).Status, TRunStatus::Abandoned);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 2s) << "well before the hang time";
  Stopper.join();
  EXPECT_EQ(Player.WorkerId(), -1);
  EXPECT_EQ(Player.Play(ROM, IdentityOf(ROM)).Status, TRunStatus::Abandoned) << "stopped for good";
  EXPECT_FALSE(Player.Running());
}

TEST(EmulatorTest, BisectFindsTheOneVisibleByteAmongManyInvisibleOnes)
{
  TRunner Runner(FakeSettings());
  const TBytes Clean = FakeROM('M');
  TBytes Variant = Clean;
  // Offsets 16, 19… 799 (262 bytes), none in 4 to 9, so none of them changes the picture.
  for (std::size_t Offset = 16; Offset < 800; Offset += 3)
    Variant[Offset] = 0xEE;
  // 0x204080's green is 0x40, which the expected Old value confirms.
  Variant[6] = 0x00; // the background's green
  for (const TBisectGoal Goal : {TBisectGoal::Differs, TBisectGoal::SamePicture}) {
    const TPictureBisect Found = BisectPicture(Runner, {Clean, Variant, 30, {}, {}, Goal}, {});
    ASSERT_EQ(Found.Bytes.size(), 1u);
    EXPECT_EQ(Found.Bytes[0].Offset, 6);
    EXPECT_EQ(Found.Bytes[0].Old, 0x40);
    EXPECT_EQ(Found.Bytes[0].New, 0x00);
    EXPECT_TRUE(Found.Minimal);
    // Among 263 changed bytes the one visible byte is found in fewer than 40 runs.
    EXPECT_LT(Found.Runs, 40);
  }
  TBytes Unseen = Clean;
  // Byte 700 is never read by the fake core, so frame 30 is unchanged and there is nothing to
  // bisect.
  Unseen[700] = 0;
  EXPECT_EQ(MessageOf<TError>([&] { BisectPicture(Runner, {Clean, Unseen, 30, {}, {}, TBisectGoal::Differs}, {}); }),
            "Frame 30 of the variant is the clean ROM's: its bytes make no difference to look for there");
  // A variant of 8 bytes against the 1,024 of FakeROM is refused before any run.
  EXPECT_EQ(MessageOf<TError>([&] { BisectPicture(Runner, {Clean, TBytes(8), 30, {}, {}, TBisectGoal::Differs}, {}); }),
            "The variant has 8 bytes and the clean ROM 1024: only a variant of the clean ROM's size can be searched");
}

// A window's runs: only the newest task counts. A task posted while one runs a game of many
// frames supersedes it, whose run is abandoned at once; the thread's end ends its worker.
TEST(EmulatorTest, ANewerTaskSupersedesTheRunUnderWayAndTheThreadEndsItsWorker)
{
  // Atomics, as the tasks run on the runner thread while this thread reads the results.
  std::atomic<int> Finished = 0;
  std::atomic<bool> LongSuperseded = false, LongAbandoned = false;
  std::atomic<pid_t> Worker = -1;
  const auto Start = std::chrono::steady_clock::now();
  {
    TRunnerThread Thread;
    Thread.Post(FakeSettings(), [&](TRunner& Runner, const std::function<bool()>& Superseded) {
      TRunJob Long = Job(FakeROM('M'), 1'000'000);
      Long.Replies = 0;
      LongAbandoned = Runner.Run(Long).Status == TRunStatus::Abandoned;
      LongSuperseded = Superseded();
    });
    // 300 ms lets the long run get under way, so the second Post has a run to supersede.
    std::this_thread::sleep_for(300ms);
    Thread.Post(FakeSettings(), [&](TRunner& Runner, const std::function<bool()>& Superseded) {
      EXPECT_EQ(Runner.Run(Job(FakeROM('M'))).Status, TRunStatus::Completed);
      EXPECT_FALSE(Superseded());
      Worker = Runner.WorkerId();
      ++Finished;
    });
    // Waits up to 20 s for the second task; leaving the block then destroys the thread, which must
    // end its worker.
    while (Finished == 0 && std::chrono::steady_clock::now() - Start < 20s)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(LongAbandoned);
  EXPECT_TRUE(LongSuperseded);
  EXPECT_EQ(Finished, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 10s) << "a million frames take half a minute";
  // Worker was recorded by the second task, the last to run a job on that thread.
  EXPECT_EQ(::kill(Worker, 0), -1) << "the worker ended with the thread";
}

TEST(EmulatorTest, SceneFileKeepsItsROMAndRefusesAnother)
{
  TTempFolder Folder;
  // The ROM identity is the size and CRC-32, then the frame, the core's name and version, and the
  // state bytes.
  const TScene Scene{{1024, 0x1A2B3C4D}, 120, "Fake", "1.0", {1, 2, 3}};
  WriteSceneFile(Folder / "a.scene", Scene);
  const TScene Read = ReadSceneFile(Folder / "a.scene");
  EXPECT_EQ(Read.ROM, Scene.ROM);
  EXPECT_EQ(Read.Frame, 120);
  EXPECT_EQ(Read.CoreName, "Fake");
  EXPECT_EQ(Read.State, Scene.State);
  EXPECT_NO_THROW(RequireSceneOf(Read, {1024, 0x1A2B3C4D}, ""));
  EXPECT_EQ(MessageOf<TError>([&] { RequireSceneOf(Read, {1024, 0x0000BEEF}, "name the clean ROM"); }),
            "The scene was taken from another ROM (size 1024, CRC-32 1A2B3C4D) than this one (size 1024, CRC-32 "
            "0000BEEF): name the clean ROM");
  EXPECT_EQ(MessageOf<TError>([&] { RequireSceneCore(Read, "Nestopia"); }),
            "The scene was taken with the emulator core \"Fake\", not with \"Nestopia\", whose states are of another "
            "kind");
  // A file one byte short must be refused as a whole instead of being read in part.
  TBytes Cut = ReadBytes(Folder / "a.scene");
  Cut.pop_back();
  WriteBytes(Folder / "b.scene", Cut);
  EXPECT_EQ(MessageOf<TError>([&] { ReadSceneFile(Folder / "b.scene"); }),
            "\"" + (Folder / "b.scene") + "\" is not a Tavrox scene file");
}

// --- The real core -------------------------------------------------------------------------

TEST(EmulatorTest, RealCoreIsDeterministicAcrossRunsAndWorkers)
{
  REQUIRE_REAL(Core, ROM, "megamountain.nes");
  // A 5 s hang time, as the real core is slower than the fake one.
  const TRunnerSettings Settings{TAVROX_RUNNER, *Core, 5000ms, 64};
  TRunner First(Settings), Second(Settings);
  const TRunJob Run = Job(*ROM, 300, "start@120+5,right@200+100");
  // A and B share one runner and C uses a second one, so equal hashes show determinism across runs
  // and across separate workers.
  const TRunResult A = First.Run(Run), B = First.Run(Run), C = Second.Run(Run);
  ASSERT_EQ(A.Status, TRunStatus::Completed);
  EXPECT_EQ(A.Last.Width, 256);
  EXPECT_EQ(A.Last.Height, 240) << "the overscan is shown";
  EXPECT_EQ(A.Hashes, B.Hashes);
  EXPECT_EQ(A.Hashes, C.Hashes);
  EXPECT_EQ(A.Last, C.Last);
  EXPECT_NE(A.Hashes[0], A.Hashes[299]) << "the picture moves";
  EXPECT_EQ(First.CoreName(), "Nestopia");
}

TEST(EmulatorTest, RealCoreRunFromASceneGoesOnAsFromPowerOn)
{
  REQUIRE_REAL(Core, ROM, "megamountain.nes");
  TRunner Runner({TAVROX_RUNNER, *Core, 5000ms, 64});
  const char* Script = "start@120+5,right@200+100";
  const TRunResult Whole = Runner.Run(Job(*ROM, 260, Script));
  TRunJob ToScene = Job(*ROM, 180, Script);
  ToScene.Replies = ReplyState;
  const TRunResult Scene = Runner.Run(ToScene);
  ASSERT_FALSE(Scene.State.empty());
  TRunJob FromScene = Job(*ROM, 80, Script);
  // Starts from the state saved after 180 frames, at frame number 180, with the same input script.
  FromScene.Start = {Scene.State, 180};
  const TRunResult Rest = Runner.Run(FromScene);
  ASSERT_EQ(Rest.Hashes.size(), 80u);
  EXPECT_EQ(Rest.Last, Whole.Last);
  // Rest's 80 hashes must match Whole's frames 180 to 259 one by one.
  EXPECT_TRUE(std::equal(Rest.Hashes.begin(), Rest.Hashes.end(), Whole.Hashes.begin() + 180));

  // A CHR byte changed shows at once from the scene; the clean ROM from it gives the same.
  TBytes Tiles = *ROM;
  // Every byte after the 16-byte header and the next 32 KiB is inverted by the XOR with 0xFF.
  for (std::size_t Offset = 16 + 32768; Offset < Tiles.size(); ++Offset)
    Tiles[Offset] ^= 0xFF;
  FromScene.ROM = Tiles;
  // Compared with Rest, the clean ROM's run from the same scene, so only the changed bytes can
  // account for a difference.
  EXPECT_EQ(OutcomeWord(ClassifyRun(Rest, Runner.Run(FromScene)).Class), "changed");
}

TEST(EmulatorTest, RealCorePlaySessionRestoresAState)
{
  REQUIRE_REAL(Core, ROM, "quantum_disco_brothers_by_wAMMA.nes");
  TPlaySession Session({TAVROX_RUNNER, *Core, 5000ms, 64});
  ASSERT_EQ(Session.Load(*ROM), TRunStatus::Completed);
  EXPECT_NEAR(Session.FramesPerSecond(), 60, 0.2);
  std::size_t Samples = 0;
  for (int Frame = 1; Frame <= 200; ++Frame)
    Samples += Session.Frame(Frame >= 120 && Frame < 125 ? ButtonNamed("start") : 0).Samples.size();
  // 200 frames × 2 channels × 600 = 240,000 values, below the 200 × 2 × 735 that 44,100 / 60
  // gives.
  EXPECT_GT(Samples, 200u * 2 * 600) << "about 735 stereo samples a frame at 44.1 kHz";
  const std::vector<std::uint8_t> State = Session.SaveState();
  std::vector<TPicture> Held;
  for (int Frame = 0; Frame < 60; ++Frame)
    Held.push_back(Session.Frame(ButtonNamed("right")).Picture);
  // The same 60 frames holding right after the restore must give the same pictures, one by one.
  ASSERT_EQ(Session.RestoreState(State), TRunStatus::Completed);
  for (int Frame = 0; Frame < 60; ++Frame)
    ASSERT_EQ(Session.Frame(ButtonNamed("right")).Picture, Held[static_cast<std::size_t>(Frame)]) << Frame;
  EXPECT_NE(Held.front(), Held.back()) << "the demo moves on";
}

} // namespace
