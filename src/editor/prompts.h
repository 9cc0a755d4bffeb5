#pragma once
#include <QString>
#include <optional>

class QWidget;

// A file the user chose, with the 1-based index of the filter that was selected.
struct FileChoice {
  QString path;
  int filterIndex = 1;
};

// Everything the editor asks of the user outside its form: its own message boxes (caption
// "Sprite Editor", no owner window), the report of a failed file operation, and the file
// dialogs. Filters are in Qt's form ("Name (*.ext);;Name (*.ext)").
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual void Message(const QString& text) = 0;
  // Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // An error that ended a handler (a data file that could not be read or written).
  virtual void ReportError(const QString& text) = 0;
  virtual std::optional<FileChoice> ChooseOpenFile(const QString& filter) = 0;
  // The save dialog starts on the filter of the 1-based index given.
  virtual std::optional<FileChoice> ChooseSaveFile(const QString& filter, int initialFilter) = 0;
};

// The real boxes and dialogs.
class DialogPrompts : public Prompts {
 public:
  explicit DialogPrompts(QWidget* dialogParent) : m_dialogParent(dialogParent) {}
  void Message(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  void ReportError(const QString& text) override;
  std::optional<FileChoice> ChooseOpenFile(const QString& filter) override;
  std::optional<FileChoice> ChooseSaveFile(const QString& filter, int initialFilter) override;

 private:
  QWidget* m_dialogParent;
};

inline const char* const kEditorCaption = "Sprite Editor";
