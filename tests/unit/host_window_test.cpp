// The window host with a running script: 言う through the message form,
// and closing the main window against an exit handler.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "core/kiru_base.h"
#include "dialog_watchdog.h"
#include "host/forms.h"
#include "host/kiru_host.h"
#include "system/posix_platform.h"

namespace kiru {
namespace {

using test::Watchdog;

// A script run in window mode (not the console).
struct WindowRun {
  TKiruHost host{false};
  PosixPlatform platform;
  TKiruBase base{host, platform};

  explicit WindowRun(std::string_view utf8Program) {
    RegisterCoreLibraries();
    host.Attach(base);
    base.scriptPath = "t.krn";
    base.sourceText = Utf8ToSjis(utf8Program);
  }
  TfrmKiru& Main() { return *host.MainWindow(); }
};

TEST(TKiruHost, SayShowsTheMessageForm) {
  WindowRun run("「こんにちは」と、言う。\r\n");
  {
    Watchdog dog([&](QWidget* w) {
      EXPECT_EQ(w, run.host.MessageBox());
      EXPECT_EQ(run.host.MessageBox()->lblMsg->text(), QStringLiteral("こんにちは"));
      run.host.MessageBox()->btnOk->click();
    });
    run.base.StartRun();
  }
  EXPECT_TRUE(run.Main().isVisible());
  EXPECT_TRUE(run.Main().close()) << "without an exit handler the window closes";
  EXPECT_TRUE(run.host.QuitRequested());
}

// The main window is shown at the start unless the program mentions
// 母艦浮上 anywhere, even in a comment or a string.
TEST(TKiruHost, MainWindowHiddenWhenTheProgramMentionsShowingItself) {
  for (const char* program : {"A=1\r\n", "A=1 ' 母艦浮上\r\n", "A=「母艦浮上」\r\n"}) {
    Watchdog none = Watchdog::ExpectingNone();
    WindowRun run(program);
    run.base.StartRun();
    EXPECT_EQ(run.Main().isVisible(), std::string_view(program) == "A=1\r\n") << program;
  }
}

TEST(TKiruHost, ErrorDialogLowersAStayOnTopWindowForItsTime) {
  WindowRun run("「x」に、言う。\r\n");
  run.Main().setWindowFlag(Qt::WindowStaysOnTopHint, true);
  run.Main().show();
  {
    Watchdog dog([&](QWidget* w) {
      EXPECT_EQ(w, run.host.ErrorForm());
      EXPECT_FALSE(run.Main().windowFlags() & Qt::WindowStaysOnTopHint);
      run.host.ErrorForm()->btnOk->click();
    });
    run.base.StartRun();
  }
  EXPECT_TRUE(run.Main().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(run.Main().isVisible()) << "changing the flags must not leave the window hidden";
}

TEST(TKiruHost, ExitHandlerThatSetsItselfAgainKeepsTheWindowOpen) {
  WindowRun run(
      "A=0\r\n"
      "後始末に、終了処理設定。\r\n"
      "待機。\r\n"
      "*後始末\r\n"
      "A=A+1\r\n"
      "後始末に、終了処理設定。\r\n");
  Watchdog none = Watchdog::ExpectingNone();
  run.base.StartRun();
  ASSERT_TRUE(run.Main().isVisible());
  for (const char* runs : {"1", "2"}) {
    EXPECT_FALSE(run.Main().close());
    EXPECT_TRUE(run.Main().isVisible());
    EXPECT_FALSE(run.host.QuitRequested());
    EXPECT_EQ(run.base.words.ValueOf("A"), runs) << "the handler runs once per close";
  }
  EXPECT_EQ(run.base.errorLog, "");
}

}  // namespace
}  // namespace kiru
