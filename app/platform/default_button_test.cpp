// Enter presses a plain window's default button.
#include "platform/default_button.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(DefaultButton, EnterPressesTheWindowsDefaultButton) {
  QWidget window;
  auto *text = new QLineEdit(&window);
  auto *list = new QListWidget(&window);
  auto *next = new QPushButton("Next >", &window);
  auto *cancel = new QPushButton("Cancel", &window);
  list->move(0, 40);
  next->move(0, 200);
  cancel->move(100, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy nextClicks(next, &QPushButton::clicked), cancelClicks(cancel, &QPushButton::clicked);

  // Without a default button Enter does nothing.
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(nextClicks.count(), 0);

  platform::setDefaultButton(next);
  for (QWidget *focus : {static_cast<QWidget *>(text), static_cast<QWidget *>(list)}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
  }
  EXPECT_EQ(nextClicks.count(), 4);
  // With a modifier, Enter is something else.
  QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(nextClicks.count(), 4);

  // On another push button Enter presses that one.
  cancel->setFocus();
  QTest::keyClick(cancel, Qt::Key_Return);
  EXPECT_EQ(cancelClicks.count(), 1);
  EXPECT_EQ(nextClicks.count(), 4);

  // The default moves; a disabled default is not pressed.
  platform::setDefaultButton(cancel);
  EXPECT_FALSE(next->isDefault());
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(cancelClicks.count(), 2);
  cancel->setEnabled(false);
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(cancelClicks.count(), 2);
  EXPECT_EQ(nextClicks.count(), 4);
}
