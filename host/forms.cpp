/*
 * Builds the main window and the runtime's three modal dialogs, and sizes each from its contents.
 * The message box grows with its text up to a height limit. The error dialog reports which button
 * closed it. The choice dialog makes one button per choice and lays them in a row or a column.
 * Each dialog is shown by one call that fills it, lays it out, centres it and blocks in exec()
 * until it closes. The main window hands its close to the host, which runs the program's exit
 * handler and may refuse.
 */
#include "forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "kiru_host.h"

namespace kiru {

QFont FormFont() {
  QFont f(QStringLiteral("IPAPGothic"));
  f.setPixelSize(12);
  return f;
}

namespace {
// Without a primary screen a 1024 x 768 area is assumed, so centring still gives a position.
QRect ScreenArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// An empty display name falls back to the runtime's own title.
QString AppTitle() {
  QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("きるね") : name;
}

// Centres within the usable screen area, not the full screen, so a taskbar does not push the form
// off centre.
void CentreOnScreen(QWidget* w) {
  QRect area = ScreenArea();
  w->move(area.left() + (area.width() - w->width()) / 2, area.top() + (area.height() - w->height()) / 2);
}
}  // namespace

// ------------------------------------------------------------- TfrmKiru

TfrmKiru::TfrmKiru(TKiruHost& host) : host_(host) {
  setWindowTitle(QStringLiteral("きるね"));
  setFont(FormFont());
  auto* img = new QWidget(this);
  img->setObjectName(QStringLiteral("img"));
  img->setAutoFillBackground(true);
  QPalette pal = img->palette();
  pal.setColor(QPalette::Window, Qt::white);
  img->setPalette(pal);
  setCentralWidget(img);
  resize(640, 400);
  CentreOnScreen(this);
}

void TfrmKiru::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open when the exit handler refuses or a close is already
  // running.
  if (host_.OnCloseRequest())
    e->accept();
  else
    e->ignore();
}

// ----------------------------------------------------------- TfrmMsgBox

TfrmMsgBox::TfrmMsgBox() {
  setWindowTitle(QStringLiteral("メッセージ"));
  setFont(FormFont());
  setModal(true);
  lblMsg = new QLabel(this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  lblMsg->setTextFormat(Qt::PlainText);
  lblMsg->move(12, 12);
  btnOk = new QPushButton(QStringLiteral("&OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->resize(75, 25);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  QScreen* screen = QGuiApplication::primaryScreen();
  // Fixed once at construction from the full screen height: 768 gives 537 pixels.
  heightLimit = static_cast<int>(0.7 * (screen ? screen->geometry().height() : 768));
  resize(174, 71);
}

void TfrmMsgBox::ShowText(const QString& text) {
  setWindowTitle(AppTitle());
  QFontMetrics fm(lblMsg->font());
  // A 15-pixel font gives 18-pixel lines. The guard keeps the division below from dividing by
  // zero.
  int lineHeight = static_cast<int>(1.2 * fm.height());
  if (lineHeight <= 0) lineHeight = 1;
  QStringList lines = text.split(QStringLiteral("\r\n"));
  QString shown = text;
  // The long long product cannot overflow on a huge line count. Example: 40 lines of 18 pixels is
  // 720, over 537, so 537 / 18 = 29 lines are kept and "..." is added.
  if (static_cast<long long>(lines.size()) * lineHeight > heightLimit) {
    int fit = heightLimit / lineHeight;
    shown.clear();
    for (int i = 0; i < fit && i < lines.size(); ++i) shown += lines[i] + QStringLiteral("\n");
    shown += QStringLiteral("...");
  }
  // The split above is on CR LF, and the label needs LF line breaks, so the untrimmed path is
  // converted here too.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lblMsg->setText(shown);
  lblMsg->adjustSize();
  int labelTop = lblMsg->y(), labelLeft = lblMsg->x();
  // The label's top margin is repeated below it. A label at 12 with height 100 puts the button at
  // 124. A result past the limit or wrapped negative is clamped to the limit.
  int buttonTop = lblMsg->y() + lblMsg->height() + labelTop;
  if (buttonTop > heightLimit || buttonTop < 0) buttonTop = heightLimit;
  // The label's left margin is kept on both sides, and the form is never narrower than 100 pixels.
  int width = lblMsg->width() + 2 * labelLeft;
  if (width < 100) width = 100;
  btnOk->move((width - btnOk->width()) / 2, buttonTop);
  setFixedSize(width, buttonTop + btnOk->height() + labelTop);
  CentreOnScreen(this);
  btnOk->setFocus();
  exec();
}

void TfrmMsgBox::keyPressEvent(QKeyEvent* e) {
  // Return, Enter and Escape all close the box as accepted, because a message box has only the one
  // answer.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------ TfrmError

TfrmError::TfrmError() {
  setWindowTitle(QStringLiteral("実行中にエラーが発生しました。"));
  setFont(FormFont());
  setModal(true);
  setFixedSize(514, 159);
  memMsg = new QPlainTextEdit(this);
  memMsg->setObjectName(QStringLiteral("memMsg"));
  memMsg->setReadOnly(true);
  memMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono(QStringLiteral("IPAGothic"));
  mono.setPixelSize(12);
  memMsg->setFont(mono);
  memMsg->setGeometry(0, 0, 513, 121);
  btnDebug = new QPushButton(QStringLiteral("デバッグする(&D)"), this);
  btnOk = new QPushButton(QStringLiteral("実行を続ける(&O)"), this);
  btnCancel = new QPushButton(QStringLiteral("終了(&C)"), this);
  btnDebug->setObjectName(QStringLiteral("btnDebug"));
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnDebug->setGeometry(8, 127, 113, 25);
  btnOk->setGeometry(280, 127, 113, 25);
  btnCancel->setGeometry(396, 127, 113, 25);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    result_ = Result::Continue;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    result_ = Result::Stop;
    reject();
  });
  connect(btnDebug, &QPushButton::clicked, this, [this] {
    result_ = Result::Debug;
    accept();
  });
}

// The choice is reset to Stop before exec(), so closing the dialog without a button counts as
// stopping.
TfrmError::Result TfrmError::ShowLog(const QString& log, bool debugButton) {
  QString text = log;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memMsg->setPlainText(text);
  // The cursor is put at the end so the newest lines of the log are in view.
  memMsg->moveCursor(QTextCursor::End);
  btnDebug->setVisible(debugButton);
  result_ = Result::Stop;
  btnOk->setFocus();
  exec();
  return result_;
}

// ------------------------------------------------------ TfrmSelectButton

TfrmSelectButton::TfrmSelectButton() {
  setFont(FormFont());
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(8, 8);
  setFixedSize(158, 138);
}

void TfrmSelectButton::MakeButtons(const QStringList& choices) {
  // Buttons from an earlier call are deleted first, so each call shows only its own choices.
  for (QPushButton* b : buttons) delete b;
  buttons.clear();
  for (const QString& caption : choices) {
    // Choices past kMaxButtons are dropped.
    if (static_cast<int>(buttons.size()) == kMaxButtons) break;
    auto* b = new QPushButton(caption, this);
    b->setFont(Label1->font());
    // The caption is captured by value, so each button reports its own text after the list is
    // gone.
    connect(b, &QPushButton::clicked, this, [this, caption] {
      result = caption;
      cancelled = false;
      accept();
    });
    buttons.push_back(b);
  }
}

void TfrmSelectButton::LayOut(int mainWidth) {
  QFontMetrics fm(Label1->font());
  // v is two font heights. Each button is 0.8 v tall and at least 30 pixels wide, or 1.3 times the
  // widest caption.
  int v = static_cast<int>(2 * fm.height());
  int widest = 0;
  for (QPushButton* b : buttons) widest = std::max(widest, fm.horizontalAdvance(b->text()));
  int w = std::max(30, static_cast<int>(1.3 * widest));
  int count = static_cast<int>(buttons.size());
  int top = Label1->y(), labelHeight = Label1->height();
  int clientWidth = Label1->width() < w ? w + 16 : Label1->width() + 16;
  int left = Label1->width() < w ? 8 : (clientWidth - w) / 2;
  int clientHeight;
  // One row needs 1.1 w per button within 80 % of the main width. For 640 the room is 512: five
  // 60-pixel buttons need 330 and go in a row, while eight need 528 and are stacked.
  if (0.8 * mainWidth > 1.1 * w * count) {
    for (int j = 0; j < count; ++j)
      buttons[static_cast<std::size_t>(j)]->setGeometry(static_cast<int>(1.1 * w * j + 8), 2 * top + labelHeight, w,
                                                        static_cast<int>(0.8 * v));
    // The row is never narrower than the label plus its 8-pixel right margin.
    clientWidth = count == 1 ? w + 16 : static_cast<int>(1.1 * w * count + 16);
    clientWidth = std::max(clientWidth, Label1->x() + Label1->width() + 8);
    clientHeight = v + 2 * top + labelHeight;
  } else {
    for (int j = 0; j < count; ++j)
      buttons[static_cast<std::size_t>(j)]->setGeometry(left, 2 * top + labelHeight + v * j, w,
                                                        static_cast<int>(0.8 * v));
    clientHeight = v * count + 2 * top + labelHeight;
  }
  setFixedSize(clientWidth, clientHeight);
}

QString TfrmSelectButton::Choose(const QString& message, const QStringList& choices, int mainWidth) {
  setWindowTitle(AppTitle());
  Label1->setText(message);
  Label1->adjustSize();
  MakeButtons(choices);
  LayOut(mainWidth);
  CentreOnScreen(this);
  // Set before exec() so a dialog closed without a button press returns an empty text.
  cancelled = true;
  result.clear();
  if (!buttons.empty()) buttons.front()->setFocus();
  exec();
  return cancelled ? QString() : result;
}

}  // namespace kiru
