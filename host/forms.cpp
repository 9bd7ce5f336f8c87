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
QRect ScreenArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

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
  heightLimit = static_cast<int>(0.7 * (screen ? screen->geometry().height() : 768));
  resize(174, 71);
}

void TfrmMsgBox::ShowText(const QString& text) {
  setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("きるね")
                                                                  : QApplication::applicationDisplayName());
  QFontMetrics fm(lblMsg->font());
  int lineHeight = static_cast<int>(1.2 * fm.height());
  if (lineHeight <= 0) lineHeight = 1;
  QStringList lines = text.split(QStringLiteral("\r\n"));
  QString shown = text;
  if (static_cast<long long>(lines.size()) * lineHeight > heightLimit) {
    int fit = heightLimit / lineHeight;
    shown.clear();
    for (int i = 0; i < fit && i < lines.size(); ++i) shown += lines[i] + QStringLiteral("\n");
    shown += QStringLiteral("...");
  }
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lblMsg->setText(shown);
  lblMsg->adjustSize();
  int labelTop = lblMsg->y(), labelLeft = lblMsg->x();
  int buttonTop = lblMsg->y() + lblMsg->height() + labelTop;
  if (buttonTop > heightLimit || buttonTop < 0) buttonTop = heightLimit;
  int width = lblMsg->width() + 2 * labelLeft;
  if (width < 100) width = 100;
  btnOk->move((width - btnOk->width()) / 2, buttonTop);
  setFixedSize(width, buttonTop + btnOk->height() + labelTop);
  CentreOnScreen(this);
  btnOk->setFocus();
  exec();
}

void TfrmMsgBox::keyPressEvent(QKeyEvent* e) {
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

TfrmError::Result TfrmError::ShowLog(const QString& log, bool debugButton) {
  QString text = log;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memMsg->setPlainText(text);
  memMsg->moveCursor(QTextCursor::End);
  btnDebug->setVisible(debugButton);
  result_ = Result::Stop;
  btnOk->setFocus();
  exec();
  return result_;
}

}  // namespace kiru
