/*
 * Puts the editor's prompts on modal Qt boxes and file dialogs. Message and question boxes carry
 * the editor caption and no parent, while error reports and file dialogs use the window given at
 * construction. Both file choosers share one dialog routine that maps Qt's 0-based filter list to
 * the 1-based indexes the interface uses.
 */
#include "editor/prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

// The editor's own boxes have no owner window and no icon.
void DialogPrompts::Message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kEditorCaption, text, QMessageBox::Ok);
  box.exec();
}

bool DialogPrompts::AskYesNo(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kEditorCaption, text, QMessageBox::Yes | QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void DialogPrompts::ReportError(const QString& text) {
  QMessageBox::critical(m_dialogParent, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

namespace {

std::optional<FileChoice> RunDialog(QWidget* parent, const QString& filter, bool save, int initialFilter = 1) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(filter);
  // Index 1 is already the dialog's first filter, so only a later filter that exists is selected;
  // any other value leaves the first.
  if (initialFilter > 1 && initialFilter <= dialog.nameFilters().size())
    dialog.selectNameFilter(dialog.nameFilters().at(initialFilter - 1));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int index = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  // A selected filter not found in the list (index -1) is reported as 1; otherwise Qt's index 0
  // becomes 1, 1 becomes 2, and so on.
  return FileChoice{dialog.selectedFiles().front(), index < 0 ? 1 : index + 1};
}

}  // namespace

std::optional<FileChoice> DialogPrompts::ChooseOpenFile(const QString& filter) {
  return RunDialog(m_dialogParent, filter, false);
}

std::optional<FileChoice> DialogPrompts::ChooseSaveFile(const QString& filter, int initialFilter) {
  return RunDialog(m_dialogParent, filter, true, initialFilter);
}
