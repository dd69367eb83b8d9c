/*
 * Lets the user edit the emulator settings: a list of found emulators that fills in the command, a
 * Browse button, a red line that gives the reason a command is refused, and the "run after every
 * corruption" box. Each change to the command text runs SplitEmulatorCommand again; its error is
 * shown below the field and disables OK, so the dialog can be accepted only with a command that
 * splits. Settings() reads the fields back once the dialog has ended.
 */
#include "EmulatorSettingsDialog.h"

#include "EmulatorCommand.h"
#include "Errors.h"
#include "QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEmulatorSettingsDialog::TEmulatorSettingsDialog(QWidget* Owner, const TEmulatorSettings& Settings,
                                                 const std::vector<TFoundEmulator>& Installed)
    : QDialog(Owner), Emulators(Installed), Choice(new QComboBox(this)), Command(new QLineEdit(Settings.Command, this)),
      Reason(new QLabel(this)), RunAfter(new QCheckBox(QStringLiteral("&Run after every corruption"), this)),
      Answers(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
  setWindowTitle(QStringLiteral("Emulator Settings"));
  setMinimumWidth(520);
  auto* const Form = new QFormLayout(this);

  // Item 0 is a fixed hint, so found emulator i is item i + 1; with none found the list is
  // disabled.
  Choice->addItem(Emulators.empty() ? QStringLiteral("(none of FCEUX, Nestopia, Mednafen or RetroArch found)")
                                    : QStringLiteral("(choose one to fill in its command)"));
  for (const TFoundEmulator& Emulator : Emulators)
    Choice->addItem(FromCore(Emulator.Name));
  Choice->setEnabled(!Emulators.empty());
  // activated fires only on the user's choice; choosing item 2 fills in the command of
  // Emulators[1], and choosing the hint leaves the field as it is.
  connect(Choice, &QComboBox::activated, this, [this](int Item) {
    if (Item > 0)
      Command->setText(FromCore(Emulators[static_cast<std::size_t>(Item - 1)].Command));
  });
  Form->addRow(QStringLiteral("&Installed:"), Choice);

  auto* const CommandRow = new QHBoxLayout;
  CommandRow->addWidget(Command, 1);
  auto* const BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
  connect(BrowseButton, &QPushButton::clicked, this, &TEmulatorSettingsDialog::Browse);
  CommandRow->addWidget(BrowseButton);
  auto* const CommandLabel = new QLabel(QStringLiteral("&Command:"), this);
  CommandLabel->setBuddy(Command); // a row of two takes no access key by itself
  Form->addRow(CommandLabel, CommandRow);
  Form->addRow(QString(), new QLabel(QStringLiteral("%f stands for the ROM's path. The command runs without a shell: "
                                                    "quotes and backslashes group words, nothing is expanded."),
                                     this));
  Reason->setWordWrap(true);
  // The reason is shown in red and only while there is one.
  Reason->setStyleSheet(QStringLiteral("color: #b00000;"));
  Form->addRow(QString(), Reason);

  RunAfter->setChecked(Settings.RunAfterEveryCorruption);
  Form->addRow(QString(), RunAfter);
  connect(Answers, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Answers, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Form->addRow(Answers);

  connect(Command, &QLineEdit::textChanged, this, &TEmulatorSettingsDialog::CheckCommand);
  // Run once here so that the reason line and the OK button match the starting command before any
  // edit.
  CheckCommand();
}

// The button box was made with Ok, so the button exists.
QPushButton& TEmulatorSettingsDialog::OKButton() const
{
  return *Answers->button(QDialogButtonBox::Ok);
}

TEmulatorSettings TEmulatorSettingsDialog::Settings() const
{
  return {Command->text(), RunAfter->isChecked()};
}

// An empty reason means the command splits: the line is hidden and OK is enabled.
void TEmulatorSettingsDialog::CheckCommand()
{
  QString Refused;
  try {
    SplitEmulatorCommand(ToCore(Command->text()));
  } catch (const TError& Error) {
    Refused = FromCore(Error.what());
  }
  Reason->setText(Refused);
  Reason->setVisible(!Refused.isEmpty());
  OKButton().setEnabled(Refused.isEmpty());
}

void TEmulatorSettingsDialog::Browse()
{
  // A cancelled dialog gives an empty name and leaves the field as it was; a chosen program is
  // quoted as one word, so spaces in its path survive the split, and " %f" is added so the ROM's
  // path is its only argument.
  const QString Program = QFileDialog::getOpenFileName(this, QStringLiteral("Please select your emulator"));
  if (!Program.isEmpty())
    Command->setText(FromCore(QuoteWord(ToCore(Program))) + QStringLiteral(" %f"));
}
