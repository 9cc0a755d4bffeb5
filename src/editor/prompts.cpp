#include "editor/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

void DialogPrompts::Message(const QString& text) {
  QMessageBox::information(nullptr, kEditorCaption, text, QMessageBox::Ok);
}

bool DialogPrompts::AskYesNo(const QString& text) {
  return QMessageBox::question(nullptr, kEditorCaption, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void DialogPrompts::ReportError(const QString& text) {
  QMessageBox::critical(m_dialogParent, QString(), text, QMessageBox::Ok);
}

namespace {

std::optional<FileChoice> RunDialog(QWidget* parent, const QString& filter, bool save) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int index = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  return FileChoice{dialog.selectedFiles().front(), index < 0 ? 1 : index + 1};
}

}  // namespace

std::optional<FileChoice> DialogPrompts::ChooseOpenFile(const QString& filter) {
  return RunDialog(m_dialogParent, filter, false);
}

std::optional<FileChoice> DialogPrompts::ChooseSaveFile(const QString& filter) {
  return RunDialog(m_dialogParent, filter, true);
}
