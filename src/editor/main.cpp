/*
 * Starts the editor: an application whose notify catches any exception leaving an event handler
 * and shows it in a critical box, then the main form, shown before the event loop runs.
 */
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "editor/latin1_text.h"
#include "editor/sprite_editor.h"
#include "shell/error_message.h"

namespace {

// The last guard: an error escaping a handler is shown instead of ending the program.
class EditorApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const ErrorMessage& message) {
      QMessageBox::critical(nullptr, QString(), FromMessageBytes(message.Text()));
    } catch (const std::exception& error) {
      QMessageBox::critical(nullptr, QString(), QString::fromLocal8Bit(error.what()));
    } catch (...) {
      QMessageBox::critical(nullptr, QString(), QString());
    }
    // After a caught error the event counts as not handled, and the event loop keeps running.
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  EditorApplication application(argc, argv);
  TForm1 form;
  form.show();
  return application.exec();
}
