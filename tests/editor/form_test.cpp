// The form, its menus and its start-up values.
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include "editor_fixture.h"

namespace {

std::vector<std::string> Texts(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (const QAction* action : actions)
    if (!action->isSeparator()) texts.push_back(action->text().toStdString());
  return texts;
}

}  // namespace

// Checks the state of a form freshly built by the fixture, before any sheet is loaded or any
// handler has run.
TEST_F(EditorTest, TheFormStartsWithItsCaptionMenusAndValues) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Ostrel's Sprite Editor");
  EXPECT_EQ(form->size(), QSize(905, 667));
  EXPECT_EQ(Texts(form->menuBar()->actions()), (std::vector<std::string>{"&File", "&Edit"}));
  // The first menu bar entry is File; its first two entries are submenus that each hold their own
  // Open and Save As pair.
  QMenu* file = form->menuBar()->actions()[0]->menu();
  EXPECT_EQ(Texts(file->actions()), (std::vector<std::string>{"&Object", "&Collision", "E&xit"}));
  EXPECT_EQ(Texts(file->actions()[0]->menu()->actions()),
            (std::vector<std::string>{"&Open", "Save &As"}));
  EXPECT_EQ(Texts(file->actions()[1]->menu()->actions()),
            (std::vector<std::string>{"&Open", "Save &As"}));
  EXPECT_EQ(Texts(form->menuBar()->actions()[1]->menu()->actions()),
            (std::vector<std::string>{"Set all &Time Intervals to the First",
                                      "Set all End &Y for Body Rects to Current",
                                      "&Lock Number of Frames"}));

  EXPECT_EQ(form->edNumFrames->text().toStdString(), "1");
  EXPECT_EQ(form->edFrameX->text().toStdString(), "100");
  EXPECT_EQ(form->edFrameY->text().toStdString(), "100");
  // All seven numeric boxes start at "0".
  for (QLineEdit* box : {form->edMTI, form->edLifeTime, form->edBounceCoeff, form->edStr,
                         form->edEnergyCost, form->edEndY, form->edProjectileAngle})
    EXPECT_EQ(box->text().toStdString(), "0");
  // The sound list is filled with 74 entries but nothing is selected (index -1) until a choice is
  // made; index 73 is the last entry.
  EXPECT_EQ(form->comboSoundList->count(), 74);
  EXPECT_EQ(form->comboSoundList->currentIndex(), -1);
  EXPECT_EQ(form->comboSoundList->itemText(73).toStdString(), "Best Sp Atk Exit");
  EXPECT_EQ(form->comboProjectiles->count(), 29);
  EXPECT_EQ(form->comboProjectiles->currentIndex(), -1);
  EXPECT_EQ(form->comboNormalAtks->currentIndex(), -1);
  // The trailing space is part of the item's text and must match exactly.
  EXPECT_EQ(form->comboSpAtks->itemText(1).toStdString(), "Special 2 ");
  EXPECT_EQ(form->comboFood->currentText().toStdString(), "Sushi");
  EXPECT_EQ(form->comboCollisionType->currentText().toStdString(), "Body");
  EXPECT_TRUE(form->radioDraw->isChecked());
  EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "0");
  // The rectangle table starts with one frame holding one slot.
  EXPECT_EQ(form->g_rectTable.NumFrames(), 1);
  EXPECT_EQ(form->g_rectTable.NumRects(), 1);
  EXPECT_EQ(form->timerRectDrawer->interval(), 2);
  // isVisibleTo is measured against the form, so this holds even though the form is never shown;
  // the view stays hidden and disabled until a sheet loads.
  EXPECT_FALSE(form->imgDisplayFrames->isVisibleTo(form.get()));
  EXPECT_FALSE(form->imgDisplayFrames->isEnabled());
  EXPECT_EQ(form->imgDisplayFrames->size(), QSize(281, 601));
}

// A programmatic setCurrentIndex must not run the sound handler; only the activated signal does,
// and it clears the file name box.
TEST_F(EditorTest, ComboHandlersRunOnTheUsersChoiceOnly) {
  form->comboSoundList->setCurrentIndex(3);
  Type(form->edSoundFileName, "walk.wav");
  form->comboSoundList->setCurrentIndex(4);  // set by the program: the box is not refilled
  EXPECT_EQ(form->edSoundFileName->text().toStdString(), "walk.wav");
  // Emitting activated directly mimics a user's pick without needing a shown popup.
  emit form->comboSoundList->activated(4);  // chosen by the user
  EXPECT_EQ(form->edSoundFileName->text().toStdString(), "");
}

TEST_F(EditorTest, ExitEndsTheProgram) {
  int exits = 0;
  // The exit hook is swapped for a counter so triggering Exit leaves the test process running.
  form->exitProgram = [&] { ++exits; };
  form->Exit1->trigger();
  EXPECT_EQ(exits, 1);
}

// The focus-out check only runs under real focus changes, so the form is shown and activated
// first; the test stops if the window never becomes active.
TEST_F(EditorTest, TabbingOutOfABoxOnTheShownFormRunsItsCheck) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->edNormal->setFocus(Qt::MouseFocusReason);
  // Focus events are queued, so they are delivered before focus is checked.
  QApplication::processEvents();
  ASSERT_TRUE(form->edNormal->hasFocus());
  form->edNormal->selectAll();
  QTest::keyClicks(form->edNormal, "720");
  QTest::keyClick(form->edNormal, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_FALSE(form->edNormal->hasFocus());
  // The fixture's prompts record messages instead of showing boxes; 720 is refused and the box is
  // reset to "0".
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Invalid Normal Angle In Degrees"});
  EXPECT_EQ(form->edNormal->text().toStdString(), "0");

  // Lock disables the frame-count box under the focus: no question is asked.
  form->edNumFrames->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(form->edNumFrames->hasFocus());
  // Disabling the focused box moves focus away, yet the frame-count check asks no question.
  form->LockNumberofFrames1->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(form->edNumFrames->isEnabled());
  EXPECT_TRUE(prompts.questions.empty());
}

TEST(DialogPrompts, TheEditorsBoxesAreCaptionedSpriteEditor) {
  // A real DialogPrompts with no parent, so actual modal boxes appear and block.
  DialogPrompts prompts(nullptr);
  QString caption;
  QString text;
  // Each prompt call blocks in its modal loop, so answer must be called first: the zero-delay
  // single shot runs inside that loop, records the box's caption and text, then clicks the given
  // button.
  auto answer = [&](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&caption, &text, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A failing ASSERT_NE here only returns from the lambda; the box is then left unanswered.
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      box->button(button)->click();
    });
  };
  answer(QMessageBox::No);
  EXPECT_FALSE(prompts.AskYesNo("Proceed?"));
  EXPECT_EQ(caption.toStdString(), "Sprite Editor");
  answer(QMessageBox::Yes);
  EXPECT_TRUE(prompts.AskYesNo("Proceed?"));
  answer(QMessageBox::Ok);
  prompts.Message("Invalid Mass");
  EXPECT_EQ(caption.toStdString(), "Sprite Editor");
  EXPECT_EQ(text.toStdString(), "Invalid Mass");
}
