// The button-choice form: one row or a stack of buttons, the caption of
// the button pressed, and closing without a choice.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "dialog_watchdog.h"
#include "host/forms.h"

namespace kiru {
namespace {

using test::Watchdog;

// Shows the form and presses the button at index (or closes the form when
// index is negative); returns the result.
QString ChooseAndPress(TfrmSelectButton& form, const QStringList& choices, int mainWidth, int index) {
  Watchdog dog([&](QWidget* w) {
    EXPECT_EQ(w, &form);
    if (index < 0)
      form.reject();
    else
      form.buttons[static_cast<std::size_t>(index)]->click();
  });
  return form.Choose(QStringLiteral("どれにしますか"), choices, mainWidth);
}

TEST(TfrmSelectButton, ShortChoicesOnAWideWindowStandInOneRow) {
  TfrmSelectButton form;
  QStringList choices = {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("全てはい")};
  EXPECT_EQ(ChooseAndPress(form, choices, 640, 1), QStringLiteral("いいえ"));
  EXPECT_FALSE(form.cancelled);
  ASSERT_EQ(form.buttons.size(), 3u);
  int w = form.buttons[0]->width();
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(form.buttons[j]->y(), 2 * form.Label1->y() + form.Label1->height());
    EXPECT_EQ(form.buttons[j]->x(), static_cast<int>(1.1 * w * static_cast<double>(j) + 8));
  }
  EXPECT_GE(form.width(), form.buttons[2]->x() + w);
}

TEST(TfrmSelectButton, ChoicesThatDoNotFitAreStacked) {
  TfrmSelectButton form;
  QStringList choices = {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("全てはい"),
                         QStringLiteral("全ていいえ")};
  EXPECT_EQ(ChooseAndPress(form, choices, 100, 3), QStringLiteral("全ていいえ"));
  int step = form.buttons[1]->y() - form.buttons[0]->y();
  EXPECT_GT(step, 0);
  for (std::size_t j = 1; j < 4; ++j) {
    EXPECT_EQ(form.buttons[j]->x(), form.buttons[0]->x());
    EXPECT_EQ(form.buttons[j]->y() - form.buttons[j - 1]->y(), step);
  }
  EXPECT_EQ(form.height(), step * 4 + 2 * form.Label1->y() + form.Label1->height());
}

TEST(TfrmSelectButton, ClosingChoosesNothingAndTwentyButtonsAtMost) {
  TfrmSelectButton form;
  QStringList many;
  for (int i = 1; i <= 25; ++i) many << QString::number(i);
  EXPECT_EQ(ChooseAndPress(form, many, 640, -1), QString());
  EXPECT_TRUE(form.cancelled);
  EXPECT_EQ(form.buttons.size(), 20u);
  // the next use frees the buttons of the last
  EXPECT_EQ(ChooseAndPress(form, {QStringLiteral("一つ")}, 640, 0), QStringLiteral("一つ"));
  EXPECT_EQ(form.findChildren<QPushButton*>().size(), 1);
}

}  // namespace
}  // namespace kiru
