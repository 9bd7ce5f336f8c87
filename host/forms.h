// The main window and the runtime's own dialog forms.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <vector>

class QLabel;
class QPushButton;
class QPlainTextEdit;

namespace kiru {

class TKiruHost;

// The main window (母艦): a white client area of 640 x 400, centred on the
// screen, hidden until the run shows it.
class TfrmKiru : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmKiru(TKiruHost& host);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TKiruHost& host_;
};

// The message dialog of 言う: the label grows with the text up to 70 % of
// the screen's height, the button sits below it, the form is centred.
class TfrmMsgBox : public QDialog {
  Q_OBJECT
 public:
  TfrmMsgBox();
  // Lays the (Shift_JIS, CR LF) text out and shows the dialog modally.
  void ShowText(const QString& text);

  QLabel* lblMsg;
  QPushButton* btnOk;
  int heightLimit;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The error dialog: the whole error log in a read-only box and three
// buttons, the debug button only in debug mode.
class TfrmError : public QDialog {
  Q_OBJECT
 public:
  TfrmError();
  enum class Result { Continue, Stop, Debug };
  Result ShowLog(const QString& log, bool debugButton);

  QPlainTextEdit* memMsg;
  QPushButton* btnDebug;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  Result result_ = Result::Stop;
};

// The button-choice dialog: a message above one button per choice (at most
// 20), in one row when they fit within 80 % of the main window's width,
// stacked otherwise.
class TfrmSelectButton : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxButtons = 20;
  TfrmSelectButton();
  // Lays the message and the choices (Shift_JIS lines already split) out
  // and shows the dialog modally; returns the caption of the button
  // pressed, or an empty text when the dialog was closed.
  QString Choose(const QString& message, const QStringList& choices, int mainWidth);

  QLabel* Label1;
  std::vector<QPushButton*> buttons;
  bool cancelled = true;
  QString result;

 private:
  void MakeButtons(const QStringList& choices);
  void LayOut(int mainWidth);
};

// The font the forms use: "ＭＳ Ｐゴシック" of 12 pixels, through its Linux
// stand-in.
QFont FormFont();

}  // namespace kiru
