/*
 * Builds the dialog that edits the Play keys: one capture button per binding, in the order of the
 * list it was given, so row n of Buttons always matches entry n of the keys. When a capture button
 * takes a key that another button holds, Swap hands that other button the key given up. Keys reads
 * the chosen keys back over a copy of the original list.
 */
#include "PlayKeysDialog.h"

#include "KeyCaptureButton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shown keeps the bindings as passed in, so Keys can return them with their buttons and captions
// unchanged.
TPlayKeysDialog::TPlayKeysDialog(QWidget* Owner, const TPlayKeys& Keys) : QDialog(Owner), Shown(Keys)
{
  setWindowTitle(QStringLiteral("Keys"));
  auto* const Layout = new QVBoxLayout(this);
  Layout->addWidget(new QLabel(QStringLiteral("Click a button, then press the key for it."), this));
  auto* const Rows = new QFormLayout;
  Layout->addLayout(Rows);
  // Rows are made in the order of Keys, which ShowKeys and Keys rely on when they index Buttons by
  // row.
  for (const TPlayKey& Key : Keys) {
    auto* const Button = new TKeyCaptureButton(this);
    Button->setAccessibleName(Key.Caption);
    Buttons.append(Button);
    Rows->addRow(Key.Caption + u':', Button);
    connect(Button, &TKeyCaptureButton::KeyChosen, this,
            [this, Button](const QString& Chosen, const QString& Previous) { Swap(Button, Chosen, Previous); });
  }
  auto* const Answers = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* const Defaults = Answers->addButton(QStringLiteral("&Defaults"), QDialogButtonBox::ResetRole);
  // ShowKeys indexes the list by row, so the defaults must have at least as many entries as there
  // are rows.
  connect(Defaults, &QPushButton::clicked, this, [this] { ShowKeys(DefaultPlayKeys()); });
  connect(Answers, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Answers, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Layout->addWidget(Answers);
  ShowKeys(Keys);
}

void TPlayKeysDialog::ShowKeys(const TPlayKeys& Keys)
{
  for (qsizetype Row = 0; Row < Buttons.size(); ++Row)
    Buttons[Row]->SetKey(Keys[Row].Key);
}

void TPlayKeysDialog::Swap(TKeyCaptureButton* Chosen, const QString& Key, const QString& Previous)
{
  // Example: A on X and B on Z; when B takes X, A is given Z, the key B just gave up.
  for (TKeyCaptureButton* Other : Buttons)
    if (Other != Chosen && Other->Key() == Key)
      Other->SetKey(Previous);
}

TPlayKeys TPlayKeysDialog::Keys() const
{
  // Only the key of each entry is replaced; its button and caption come from the list the dialog
  // was built with.
  TPlayKeys Chosen = Shown;
  for (qsizetype Row = 0; Row < Buttons.size(); ++Row)
    Chosen[Row].Key = Buttons[Row]->Key();
  return Chosen;
}
