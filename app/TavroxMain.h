#pragma once

#include "CDLObj.h"
#include "CDLReading.h"
#include "CorruptionStep.h"
#include "Dialogs.h"
#include "ROMSession.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TfrmTavroxMain;
}
class QButtonGroup;
class QLabel;
class TElidedLabel;
class TCDLRangeModel;
class TfrmEngines;
class TfrmFindBytes;
class TfrmHistory;
class TfrmPlay;
class TEmulatorLauncher;
class TfrmPreview;
class TSessionActions;
class TSessionSignals;
class TROMOpening;
struct TCorruptionFields;

// The program's main window. It holds the session of the open ROM and the code/data log with
// its ranges, and runs every command in a handler that reads the controls, calls the core
// and shows the result.
class TfrmTavroxMain : public QMainWindow {
  Q_OBJECT

public:
  // Dialogs answers every question and shows every message; by default the real ones.
  explicit TfrmTavroxMain(std::unique_ptr<TDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
  ~TfrmTavroxMain() override;

  // The controls, by their names in the stored layout.
  Ui::TfrmTavroxMain& Controls() const { return *ui; }
  QLabel& StatusPanel() const { return *StatusBarPanel; }
  int ClientHeight() const;
  // The item index of the replace-mode group, 0 to 3.
  int ReplaceModeIndex() const;
  const TROMSession& ROMSession() const { return Session; }
  TfrmHistory& HistoryWindow() const { return *History; }
  TfrmEngines& EnginesWindow() const { return *Engines; }
  TfrmPlay& PlayWindow() const { return *Play; }
  TEmulatorLauncher& EmulatorLauncher() const { return *Launcher; }
  TfrmPreview& PreviewWindow() const { return *Preview; }
  TfrmFindBytes& FindBytesWindow() const { return *FindBytes; }

  // Opens a ROM as Open ROM does once its dialog has been answered: the open ROM gets its
  // questions first, and Cancel there keeps it.
  void OpenROM(const std::string& Path);
  // Reads a log as Open CDL does once its dialog has been answered.
  void OpenCDL(const std::string& Path);
  // Opens files given on the command line or dropped on the window: the ROM as Open ROM does,
  // then, once a ROM is open, the log as Open CDL does. Each shows its own errors.
  void OpenFiles(const std::optional<std::string>& ROM, const std::optional<std::string>& Log);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void actOpenROMExecute();
  void actOpenCDLExecute();
  void lstChunksDblClick();
  void rdgReplaceOptionsClick();
  void cmdCorruptClick();
  void actSaveROMExecute();
  void actRestoreROMExecute();
  void actExportCDLDataToFileExecute();
  void mnuAboutClick();
  void mnuROMInformationClick();
  void actExitExecute();
  void actUndoExecute();
  void actRedoExecute();
  void actHistoryExecute();
  void lvwHistoryDblClick(int Step);
  void lvwHistoryStepSwitch(int Step, bool On);
  void actSaveRecipeExecute();
  void actApplyRecipeExecute();
  void actSaveCorruptedCopyExecute();
  void actEnginesExecute();
  void cmdEnginesCorruptClick();
  void cmdEnginesRerollClick();
  void lvwEnginesRangeDblClick(std::int32_t First, std::int32_t Last);
  void actPlayExecute();
  void actRunInEmulatorExecute();
  void actEmulatorSettingsExecute();
  void actPreviewExecute();
  void actRerollUntilShowsExecute();
  void cmdPreviewRerollFound(quint64 Seed, int Tries);
  void lvwHistoryFindBytes(int Step);
  void cmdFindBytesKeepOnly(int Step);
  void cmdFindBytesSaveRecipe(int Step);

  void SetControlsEnabled(bool Enabled);
  void SetClientHeight(int Height);
  void CentreOnScreen();
  void ConnectHandlers();
  template <typename Sender, typename Signal, typename... Arguments>
  void Handle(Sender* Source, Signal Event, void (TfrmTavroxMain::*Handler)(Arguments...));

  std::string BackupFolder() const;
  // Whether there is an image to work on; says so when there is none.
  bool RequireROMImage();
  QString RestoreFailure(const TCopyResult& Copy) const;
  // The caption, the controls and the options page of a ROM being opened.
  void ShowROMChosen(const std::string& Path);
  // Asks what becomes of a backup found from an earlier session, and of the session it was
  // left by; false when the user cancels.
  bool SettleFoundBackup(TROMOpening& Opening);
  // Asks the questions before the ROM is let go (TClosingQuestion), as Exit does and as
  // opening another ROM does; false when the user cancels.
  bool QueryCloseROM();
  bool QuerySaveChanges();
  bool QueryRestoreBackup();
  // Whether the ROM file may be written over: when another program changed it since, the
  // user is asked.
  bool MayWriteOverROM();
  // Lets the ROM go, and its backup unless restoring it failed.
  void CloseROM();
  // Saves the image, asking first when another program changed the file; whether it did.
  bool SaveROM();
  // Why What (the report, a recipe, a copy) must not be written to Path, if it would replace
  // the ROM, its backup or its journal.
  std::optional<QString> ReplacementRefusal(const QString& What, const std::string& Path) const;
  // The save-file dialog; the chosen path, if any.
  std::optional<std::string> ChooseFileToSave(const QString& Title, const QString& FilesOfType, const std::string& Suggested);
  // Asks where, and writes the recipe of Steps applied to the base, as Save Recipe does.
  void SaveRecipeOf(const std::vector<TCorruptionStep>& Steps);
  // The open-file dialog with one file type and "All Files"; the chosen path, if any.
  std::optional<std::string> ChooseFile(const QString& Title, const QString& FilesOfType);
  TCorruptionFields FieldTexts() const;
  TCorruptionMode SelectedMode() const;
  void ShowRange(std::int32_t Start, std::int32_t End);
  // Tells a crash journal write that failed, once, and shows in the status bar while the
  // journal lacks changes.
  void ShowJournalState();
  // After a change that applies steps, the status bar tells whether it changed the iNES
  // header; any other change of the image takes that note away.
  void FollowHeader(TSessionChange Change);
  // The note beside the range count: a changed header, else what the log was.
  void ShowNotes();
  // Writes the image over the ROM file when Autosave is checked, as after Corrupt.
  void AutoSave();
  // Emulator Settings' dialog; whether new settings were taken.
  bool EditEmulatorSettings();

  std::unique_ptr<Ui::TfrmTavroxMain> ui;
  std::unique_ptr<TDialogs> Dialogs;
  QButtonGroup* ReplaceOptions;
  QLabel* StatusBarPanel;
  TElidedLabel* NotesPanel;
  QLabel* JournalPanel;
  TCDLRangeModel* RangeModel;
  TfrmHistory* History;
  TfrmEngines* Engines;
  TfrmPlay* Play;
  TEmulatorLauncher* Launcher;
  TfrmPreview* Preview;
  TfrmFindBytes* FindBytes;

  TROMSession Session;
  // Declared after the session, so that it stops listening before the session goes.
  std::unique_ptr<TSessionSignals> SessionEvents;
  TSessionActions* SessionCommands;
  // The ROM chosen last, even when it could not be read: the report names it.
  std::string ROMFileName;
  std::string CDLFileName;
  std::shared_ptr<TCDLRangeList> CDLRanges;
  std::optional<TCDLLogSummary> LastLog;
  // Whether the last change of the session applied steps that changed the iNES header.
  bool HeaderChanged = false;
  // The image's iNES header as the last change left it.
  std::vector<std::uint8_t> LastHeader;
  // Set when the restore at exit failed: the backup is then the only copy of the ROM as it was.
  bool KeepBackupAtClose = false;
};
