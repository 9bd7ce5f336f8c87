// Answers the modal dialogs of widget tests so that no test waits on a
// dialog without a bound.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

namespace kiru::test {

// Polls for the active modal widget while the code under test runs a
// dialog. The first dialog is handed to the answer; any other dialog, or
// the first one still open when the bound has passed, fails the test and
// is rejected, and so is every dialog after it, so that no dialog's event
// loop outlives the test. An expected dialog
// that never showed fails the test.
class Watchdog {
 public:
  using Answer = std::function<void(QWidget*)>;
  static constexpr int kBoundMs = 5000;

  explicit Watchdog(Answer answer) : answer_(std::move(answer)) { Start(); }
  // A watchdog for code that must show no dialog.
  static Watchdog ExpectingNone() { return Watchdog(); }
  Watchdog(Watchdog&&) = delete;

  ~Watchdog() {
    if (answer_ && !didAnswer_ && !failed_) ADD_FAILURE() << "no modal dialog appeared";
  }

 private:
  Watchdog() { Start(); }
  void Start() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    clock_.start();
    timer_.start(10);
  }
  void Poll() {
    if (failed_) return RejectOpenDialogs();
    QWidget* modal = QApplication::activeModalWidget();
    bool late = clock_.elapsed() > kBoundMs;
    if (!modal) {
      if (answer_ && !didAnswer_ && late) Fail("no modal dialog appeared in time");
      return;
    }
    if (answer_ && !didAnswer_) {
      didAnswer_ = true;
      answered_ = modal;
      answer_(modal);
    } else if (modal != answered_) {
      Fail("an unexpected dialog appeared");
    } else if (late) {
      Fail("the dialog stayed open");
    }
  }
  void Fail(const char* why) {
    failed_ = true;
    ADD_FAILURE() << why;
    RejectOpenDialogs();
  }
  static void RejectOpenDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  }

  Answer answer_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool didAnswer_ = false;
  const QWidget* answered_ = nullptr;  // compared, never used
  bool failed_ = false;
};

// Delivers a key press to a widget, as the keyboard would.
inline void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

}  // namespace kiru::test
