/*
 * Puts the interpreter's dialogs, clipboard and main-window life cycle onto Qt widgets. Attach
 * binds the interpreter and, in window mode, creates the forms at once. The console mode creates
 * them later through EnsureWindows, and the message, choice, error and warning calls dereference
 * those forms, so EnsureWindows must have run first. Closing goes through CloseMainWindow, then
 * OnCloseRequest, then OnQuit, which ends the Qt loop that Exec runs.
 */
#include "kiru_host.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include "forms.h"
#include "qt_text.h"
#include "system/console_prompt.h"

namespace kiru {

namespace {
// Changing a window's flags hides it; a shown window is shown again.
void SetStaysOnTop(QWidget& w, bool on) {
  bool shown = w.isVisible();
  w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) w.show();
}
}  // namespace

TKiruHost::TKiruHost(bool console) : console_(console) {}

TKiruHost::~TKiruHost() = default;

void TKiruHost::Attach(TKiruBase& base) {
  base_ = &base;
  if (!console_) EnsureWindows();
}

void TKiruHost::EnsureWindows() {
  if (main_) return;
  // With no application yet, one is made on the offscreen platform. Its argc and argv are static
  // because QApplication keeps references to them for its whole life.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "kirune";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
  }
  QApplication::setApplicationDisplayName(QStringLiteral("きるね"));
  main_ = std::make_unique<TfrmKiru>(*this);
  msgBox_ = std::make_unique<TfrmMsgBox>();
  error_ = std::make_unique<TfrmError>();
  selectButton_ = std::make_unique<TfrmSelectButton>();
  // The error form is placed centred over the main window.
  error_->move(main_->geometry().center() - error_->rect().center());
  // The loop then ends only through OnQuit, not when some form or message box closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TKiruHost::ShowMessage(std::string_view text) { msgBox_->ShowText(ToQt(text)); }

IHost::ErrorChoice TKiruHost::ShowErrorDialog(std::string_view log, bool debugButton) {
  // A main window that stays on top would hide the dialog.
  bool onTop = main_->windowFlags() & Qt::WindowStaysOnTopHint;
  // The top-most flag is restored after the dialog, whatever the choice was.
  if (onTop) SetStaysOnTop(*main_, false);
  TfrmError::Result r = error_->ShowLog(ToQt(log), debugButton);
  if (onTop) SetStaysOnTop(*main_, true);
  switch (r) {
    case TfrmError::Result::Continue: return ErrorChoice::Continue;
    case TfrmError::Result::Debug: return ErrorChoice::Debug;
    default: return ErrorChoice::Stop;
  }
}

void TKiruHost::ShowPlainMessage(std::string_view text, std::string_view caption) {
  QString title = caption.empty() ? QStringLiteral("きるね") : ToQt(caption);
  // A hidden main window is not used as the parent of the message box.
  QMessageBox::information(main_->isVisible() ? main_.get() : nullptr, title, ToQt(text));
}

void TKiruHost::ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TKiruHost::CloseMainWindow() {
  NoteCloseAttempt();
  if (QuitRequested()) return;
  // In console mode, or with the main window hidden, no close event would arrive, so the exit
  // handler is asked directly.
  if (console_ || !main_ || !main_->isVisible()) {
    OnCloseRequest();
    return;
  }
  // A visible window closes through closeEvent, which runs the same exit handler and may refuse.
  main_->close();
}

void TKiruHost::OnQuit() {
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

void TKiruHost::Exec() {
  // A run that has already quit, or one without an application, does not enter the loop, since
  // nothing could end it.
  if (!QuitRequested() && QCoreApplication::instance()) QApplication::exec();
}

void TKiruHost::ShowMainWindow() {
  if (!console_) main_->show();
}

std::string TKiruHost::SelectButton(std::string_view message, std::string_view captions) {
  QStringList list;
  for (const std::string& c : SplitChoices(captions)) list << ToQt(c);
  return FromQt(selectButton_->Choose(ToQt(message), list, main_->width()));
}

void TKiruHost::ShowWarning(std::string_view text, std::string_view caption) {
  QMessageBox::warning(main_->isVisible() ? main_.get() : nullptr, ToQt(caption), ToQt(text));
}

std::string TKiruHost::ClipboardText() { return FromQt(QGuiApplication::clipboard()->text()); }

void TKiruHost::SetClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

}  // namespace kiru
