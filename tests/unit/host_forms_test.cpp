// The message form of 言う and the error form, shown modally under Qt's
// offscreen platform and answered by a watchdog. Holds the widget tests'
// main().
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialog_watchdog.h"
#include "host/forms.h"

namespace kiru {
namespace {

using test::PressKey;
using test::Watchdog;

// ------------------------------------------------------------ TfrmMsgBox

// Shows the text and closes the form with its button; returns what was
// the active modal widget meanwhile.
QWidget* ShowAndClose(TfrmMsgBox& box, const QString& text) {
  QWidget* seen = nullptr;
  // The watchdog gets the active modal widget while ShowText blocks, so seen stays nullptr if no
  // modal widget ever came up.
  Watchdog dog([&](QWidget* w) {
    seen = w;
    // The title follows the application's display name, or a fixed caption when that name is
    // empty.
    EXPECT_EQ(w->windowTitle(), QApplication::applicationDisplayName().isEmpty()
                                    ? QStringLiteral("きるね")
                                    : QApplication::applicationDisplayName());
    box.btnOk->click();
  });
  box.ShowText(text);
  return seen;
}

// The layout every text gets: button below the label at the label's top
// margin, centred; the form ends the same margin below the button.
void ExpectLayout(const TfrmMsgBox& box) {
  const QLabel& label = *box.lblMsg;
  const QPushButton& ok = *box.btnOk;
  // The label's top offset is the margin for every other gap. For example, a label at y 8 and 40
  // high puts the button at 56 unless heightLimit is lower, and the form then ends 8 below the
  // button.
  int top = label.y();
  int below = label.y() + label.height() + top;
  EXPECT_EQ(ok.y(), below > box.heightLimit ? box.heightLimit : below);
  EXPECT_EQ(box.height(), ok.y() + ok.height() + top);
  // The width is the label plus equal side margins, never less than 100: a label at x 8 and 200
  // wide gives 216.
  EXPECT_EQ(box.width(), std::max(100, label.width() + 2 * label.x()));
  // One pixel of slack allows for an odd remainder, for example a form 100 wide with a 75-wide
  // button at x 12.
  EXPECT_LE(std::abs(2 * ok.x() + ok.width() - box.width()), 1) << "button centred";
}

TEST(TfrmMsgBox, ShortTextGetsTheMinimumWidth) {
  TfrmMsgBox box;
  EXPECT_EQ(ShowAndClose(box, QStringLiteral("OK")), &box);
  EXPECT_EQ(box.lblMsg->text(), QStringLiteral("OK"));
  EXPECT_EQ(box.width(), 100);
  ExpectLayout(box);
  EXPECT_FALSE(box.isVisible());
}

TEST(TfrmMsgBox, WideTextWidensTheForm) {
  TfrmMsgBox box;
  QString text = QStringLiteral("一行目\r\n") + QString(60, QChar(u'長'));
  ShowAndClose(box, text);
  // CR LF pairs in the text reach the label as single LF breaks.
  EXPECT_EQ(box.lblMsg->text(), QStringLiteral("一行目\n") + QString(60, QChar(u'長')));
  EXPECT_GT(box.width(), 100);
  ExpectLayout(box);
}

TEST(TfrmMsgBox, LongTextIsCutToTheLinesThatFit) {
  TfrmMsgBox box;
  QStringList lines;
  for (int i = 1; i <= 200; ++i) lines << QStringLiteral("行%1").arg(i);
  ShowAndClose(box, lines.join(QStringLiteral("\r\n")));

  // The expected line height is 1.2 times the font height; for example, heightLimit 600 and a line
  // height of 19 keep 31 lines.
  int lineHeight = static_cast<int>(1.2 * QFontMetrics(box.lblMsg->font()).height());
  int fit = box.heightLimit / lineHeight;
  ASSERT_LT(fit, 200);
  QStringList shown = box.lblMsg->text().split(QLatin1Char('\n'));
  // These are the lines that fit plus one closing ellipsis line.
  ASSERT_EQ(shown.size(), fit + 1);
  EXPECT_EQ(shown.mid(0, fit), lines.mid(0, fit));
  EXPECT_EQ(shown.last(), QStringLiteral("..."));
  EXPECT_LE(box.btnOk->y(), box.heightLimit);
  ExpectLayout(box);
}

TEST(TfrmMsgBox, EnterAndEscapeCloseIt) {
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    TfrmMsgBox box;
    // Each key goes to whatever modal widget is up, and each key must end the modal run on its
    // own.
    Watchdog dog([key](QWidget* w) { PressKey(w, key); });
    box.ShowText(QStringLiteral("キー"));
    EXPECT_FALSE(box.isVisible());
  }
}

// ------------------------------------------------------------- TfrmError

TEST(TfrmError, ButtonsDecideTheOutcome) {
  // kCloseBox closes the window without pressing any button, which must count as stopping.
  enum Way { kOk, kCancel, kDebug, kCloseBox };
  const struct {
    const char* what;
    bool debugButton;
    Way way;
    TfrmError::Result result;
  } cases[] = {
      {"continue", false, kOk, TfrmError::Result::Continue},
      {"closing the window stops", false, kCloseBox, TfrmError::Result::Stop},
      {"debug", true, kDebug, TfrmError::Result::Debug},
      {"stop", true, kCancel, TfrmError::Result::Stop},
      {"continue in debug mode", true, kOk, TfrmError::Result::Continue},
  };
  TfrmError form;  // one form for all: a choice must not carry over
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Watchdog dog([&](QWidget* w) {
      EXPECT_EQ(w, &form);
      EXPECT_EQ(w->windowTitle(), QStringLiteral("実行中にエラーが発生しました。"));
      // The debug button shows only when ShowLog is asked for it, while Continue and Stop show
      // every time.
      EXPECT_EQ(form.btnDebug->isVisible(), c.debugButton);
      EXPECT_TRUE(form.btnOk->isVisible());
      EXPECT_TRUE(form.btnCancel->isVisible());
      EXPECT_EQ(form.memMsg->toPlainText(), QStringLiteral("[エラー] 一\n[エラー] 二"));
      EXPECT_TRUE(form.memMsg->isReadOnly());
      switch (c.way) {
        case kOk: form.btnOk->click(); break;
        case kCancel: form.btnCancel->click(); break;
        case kDebug: form.btnDebug->click(); break;
        case kCloseBox: w->close(); break;
      }
    });
    // The watchdog ends the dialog, and ShowLog then returns the outcome of the way it was ended.
    EXPECT_EQ(form.ShowLog(QStringLiteral("[エラー] 一\r\n[エラー] 二"), c.debugButton), c.result);
  }
  EXPECT_EQ(form.btnOk->text(), QStringLiteral("実行を続ける(&O)"));
  EXPECT_EQ(form.btnCancel->text(), QStringLiteral("終了(&C)"));
  EXPECT_EQ(form.btnDebug->text(), QStringLiteral("デバッグする(&D)"));
}

}  // namespace
}  // namespace kiru

// Qt reads the platform and runtime folder when QApplication is built, so the environment is set
// before that.
int main(int argc, char** argv) {
  // Widgets without a display, and a private runtime folder to keep Qt quiet.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // This stays empty unless this run made the folder, so only a folder made here is removed at
  // exit.
  std::string runtimeDir;
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  if (!xdg || !*xdg) {
    char tmpl[] = "/tmp/kirune-host-tests-XXXXXX";
    // mkdtemp fills in the X's in place; on failure the variable is left unset.
    if (mkdtemp(tmpl)) {
      runtimeDir = tmpl;
      setenv("XDG_RUNTIME_DIR", tmpl, 1);
    }
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  // rmdir removes only an empty folder, so a folder left holding files stays.
  if (!runtimeDir.empty()) rmdir(runtimeDir.c_str());
  return result;
}
