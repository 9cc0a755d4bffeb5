#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame_view.h"
#include "editor/prompts.h"
#include "editor/sprite_editor.h"

// Answers the editor's questions from a script and records what it says.
class ScriptedPrompts : public Prompts {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  std::deque<bool> answers;                       // Yes/No, Yes when the script runs dry
  std::deque<std::optional<FileChoice>> choices;  // nothing = the dialog is cancelled
  std::vector<QString> filters;                   // filters of the dialogs shown
  std::vector<int> saveStartFilters;              // the filter each save dialog started on

  void Message(const QString& text) override { messages.push_back(text.toStdString()); }
  bool AskYesNo(const QString& text) override {
    questions.push_back(text.toStdString());
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ReportError(const QString& text) override { errors.push_back(text.toStdString()); }
  std::optional<FileChoice> ChooseOpenFile(const QString& filter) override { return Next(filter); }
  std::optional<FileChoice> ChooseSaveFile(const QString& filter, int initialFilter) override {
    saveStartFilters.push_back(initialFilter);
    return Next(filter);
  }

 private:
  std::optional<FileChoice> Next(const QString& filter) {
    filters.push_back(filter);
    if (choices.empty()) return std::nullopt;
    // The choice taken out of its optional first: GCC 12 takes a copied optional QString for one
    // that may be used uninitialized.
    const bool cancelled = !choices.front();
    FileChoice choice = cancelled ? FileChoice{} : *choices.front();
    choices.pop_front();
    if (cancelled) return std::nullopt;
    return choice;
  }
};

class EditorTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = std::make_unique<TForm1>(&prompts);
  }

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  void Choose(const std::string& path, int filterIndex = 1) {
    prompts.choices.push_back(FileChoice{QString::fromStdString(path), filterIndex});
  }

  // The box loses the focus to the next control, as a Tab press does.
  static void Leave(QWidget* box, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(box, &event);
  }
  static void Enter(QWidget* box) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &event);
  }
  static void Type(QLineEdit* box, const QString& text) { box->setText(text); }

  // Sets the frame count through the box, answering Yes to the question.
  void CommitFrames(int frames) {
    Enter(form->edNumFrames);
    Type(form->edNumFrames, QString::number(frames));
    prompts.answers.push_back(true);
    Leave(form->edNumFrames);
  }

  // A sheet whose cells of cellWidth x cellHeight are each filled with CellColor(column, row).
  static QRgb CellColor(int column, int row) { return qRgb(40 + column * 100, 20 + row * 50, 7); }
  std::string WriteSheet(int columns, int rows, int cellWidth, int cellHeight) {
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r)
        for (int y = 0; y < cellHeight; ++y)
          for (int x = 0; x < cellWidth; ++x)
            sheet.setPixel(c * cellWidth + x, r * cellHeight + y, CellColor(c, r));
    const std::string path = Path("sheet.bmp");
    EXPECT_TRUE(sheet.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  void LoadSheet(const std::string& path) {
    Choose(path);
    form->Button1Click();
  }

  // Mouse events on the frame view, as the user's pointer sends them.
  void Mouse(QEvent::Type type, int x, int y) {
    const QPointF at(x, y);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, form->imgDisplayFrames->mapToGlobal(at), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(form->imgDisplayFrames, &event);
  }
  void Drag(int x0, int y0, int x1, int y1) {
    Mouse(QEvent::MouseButtonPress, x0, y0);
    Mouse(QEvent::MouseMove, x1, y1);
    Mouse(QEvent::MouseButtonRelease, x1, y1);
  }

  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  static std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t word : words)
      for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i)));
    return bytes;
  }

  // A collision file of its tag and counts alone (twelve bytes).
  void WriteCollisionCounts(const char* name, int32_t frames, int32_t slotCount) {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CDF", 4);
    const std::vector<uint8_t> counts = Words({frames, slotCount});
    file.write(reinterpret_cast<const char*>(counts.data()), static_cast<qint64>(counts.size()));
  }

  QTemporaryDir dir;
  ScriptedPrompts prompts;
  std::unique_ptr<TForm1> form;
};
