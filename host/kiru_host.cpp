#include "kiru_host.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "forms.h"
#include "qt_text.h"

namespace kiru {

namespace {
// A text as the console shows it: UTF-8 with "\n" line ends.
std::string ConsoleText(std::string_view sjis) {
  std::string utf8 = SjisToUtf8(sjis);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      continue;
    }
    out.push_back(utf8[i]);
  }
  return out;
}

// Changing a window's flags hides it; a shown window is shown again.
void SetStaysOnTop(QWidget& w, bool on) {
  bool shown = w.isVisible();
  w.setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) w.show();
}

void WriteLine(FILE* f, std::string_view sjis) {
  std::string s = ConsoleText(sjis);
  s.push_back('\n');
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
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
  error_->move(main_->geometry().center() - error_->rect().center());
  QApplication::setQuitOnLastWindowClosed(false);
}

void TKiruHost::ShowMessage(std::string_view text) {
  if (console_) {
    WriteLine(stdout, text);
    return;
  }
  msgBox_->ShowText(ToQt(text));
}

IHost::ErrorChoice TKiruHost::ShowErrorDialog(std::string_view log, bool debugButton) {
  if (console_) {
    std::string s = ConsoleText(log);
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
    return ErrorChoice::Stop;
  }
  // A main window that stays on top would hide the dialog.
  bool onTop = main_->windowFlags() & Qt::WindowStaysOnTopHint;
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
  if (console_) {
    WriteLine(stderr, text);
    return;
  }
  QString title = caption.empty() ? QStringLiteral("きるね") : ToQt(caption);
  QMessageBox::information(main_->isVisible() ? main_.get() : nullptr, title, ToQt(text));
}

void TKiruHost::ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TKiruHost::CloseMainWindow() {
  closeAttempted_ = true;
  if (quit_) return;
  if (console_ || !main_ || !main_->isVisible()) {
    OnCloseRequest();
    return;
  }
  main_->close();
}

bool TKiruHost::OnCloseRequest() {
  if (quit_) return true;
  if (closing_) return false;
  closing_ = true;
  bool ok = true;
  try {
    ok = base_ ? base_->QueryClose() : true;
  } catch (...) {
    ok = true;
  }
  closing_ = false;
  if (ok) {
    quit_ = true;
    if (QCoreApplication::instance()) QCoreApplication::quit();
  }
  return ok;
}

void TKiruHost::ShowMainWindow() {
  if (!console_) main_->show();
}

}  // namespace kiru
