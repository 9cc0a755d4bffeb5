// The frame view and the collision-rectangle tool.
#include <QRadioButton>

#include "editor_fixture.h"

namespace {

// Outline colours: blue is expected for type 0 (Body), red for type 1, and black, the default
// colour, for the dashed type 4.
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// Builds a CollisionRect field by field for whole-value comparisons.
CollisionRect Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t type) {
  CollisionRect rect;
  rect.startX = x0;
  rect.startY = y0;
  rect.endX = x1;
  rect.endY = y1;
  rect.type = type;
  return rect;
}

}  // namespace

// Loads a one-cell 100x100 sheet, locks the frame count and runs one timer tick, which enables the
// drawing tools every test here needs.
class RectToolTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    LoadSheet(WriteSheet(1, 1, 100, 100));
    form->LockNumberofFrames1Click();
    form->timerRectDrawerTimer();
  }
  // The slot count per frame as the form shows it in lblCollisionMax.
  int Slots() const { return form->lblCollisionMax->text().toInt(); }
};

TEST_F(RectToolTest, ARectangleDrawnAsBodySavesAsItsCollisionFile) {
  Drag(10, 20, 40, 60);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(Slots(), 1);
  EXPECT_EQ(form->g_usedRectCounts[0], 1);
  EXPECT_EQ(form->edEndY->text().toStdString(), "60");

  // Save appends ".cdf" to the chosen base path.
  Choose(Path("box"));
  form->CollisionSaveClick();
  // Expected file: the bytes 'C','D','F',0, then words 1 and 1, then the rectangle's startX,
  // startY, endX, endY and its type 0.
  std::vector<uint8_t> expected = {'C', 'D', 'F', 0};
  const std::vector<uint8_t> words = Words({1, 1, 10, 20, 40, 60, 0});
  expected.insert(expected.end(), words.begin(), words.end());
  EXPECT_EQ(ReadBytes(Path("box.cdf")), expected);
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(RectToolTest, ADragFromRightToLeftStoresNothing) {
  // A right-to-left drag is refused: no slot is added, the slot stays empty and the drawing state
  // is reset.
  Drag(30, 40, 10, 60);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Start X must be less than End X"});
  EXPECT_EQ(Slots(), 0);
  EXPECT_EQ(form->g_rectTable[0][0], CollisionRect{});
  EXPECT_TRUE(form->g_notDrawing);
  EXPECT_EQ(form->g_drawingRect, CollisionRect{});

  prompts.messages.clear();
  // Left to right but bottom to top, so only the Y order check fails.
  Drag(10, 40, 30, 20);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Start Y must be less than End Y"});
  EXPECT_EQ(Slots(), 0);
}

TEST_F(RectToolTest, DrawingIsRefusedUntilTheFrameToolsAreEnabled) {
  // A form that skipped the fixture's setup steps ignores mouse down: g_notDrawing stays true.
  TForm1 fresh(&prompts);
  fresh.imgDisplayFramesMouseDown(10, 20);
  EXPECT_TRUE(fresh.g_notDrawing);
}

TEST_F(RectToolTest, AFullFrameGrowsEveryFrameByOneSlot) {
  // With three frames and one slot each, the second drag on frame 1 finds it full, so NumRects
  // grows to 2 for all three frames.
  CommitFrames(3);
  form->scrollFrames->setValue(1);
  Drag(10, 10, 20, 20);
  Drag(30, 30, 50, 50);
  EXPECT_EQ(Slots(), 2);
  EXPECT_EQ(form->g_rectTable.NumFrames(), 3);
  EXPECT_EQ(form->g_rectTable.NumRects(), 2);
  EXPECT_EQ(form->g_rectTable[1][1], Rect(30, 30, 50, 50, 0));
  // A frame with a free slot left does not change the count.
  form->scrollFrames->setValue(2);
  // Frame 2 still has a free slot, so the drag fits and the slot count stays 2; used counts become
  // 0, 2, 1.
  Drag(5, 5, 9, 9);
  EXPECT_EQ(Slots(), 2);
  EXPECT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(RectToolTest, ASlotFilledBySetRectDataIsNotOverwrittenByTheNextDrawing) {
  Drag(10, 10, 20, 20);  // slot 0; count 1
  form->scrollColRects->setValue(0);
  form->btnDeleteRectClick();  // count back to 0
  EXPECT_EQ(Slots(), 0);
  Drag(10, 10, 20, 20);
  EXPECT_EQ(Slots(), 1);

  // Slot 0 of a second frame is filled by Set Rect Data while its used count says 0.
  CommitFrames(2);  // fresh tables, count stays 1
  Type(form->edStartX, "1");
  Type(form->edStartY, "2");
  Type(form->edEndX, "3");
  Type(form->edEndY, "4");
  // Index 3 of the type box is stored as the rect's type 3.
  form->comboCollisionType->setCurrentIndex(3);
  form->btnSetRectDataClick();
  EXPECT_EQ(form->g_rectTable[0][0], Rect(1, 2, 3, 4, 3));
  // Set Rect Data raises the used count to 1, so the next drag goes to slot 1 and adds a slot,
  // leaving slot 0 intact.
  EXPECT_EQ(form->g_usedRectCounts[0], 1);
  form->comboCollisionType->setCurrentIndex(1);
  Drag(10, 10, 20, 20);
  EXPECT_EQ(Slots(), 2);
  EXPECT_EQ(form->g_rectTable[0][0], Rect(1, 2, 3, 4, 3));
  EXPECT_EQ(form->g_rectTable[0][1], Rect(10, 10, 20, 20, 1));
  EXPECT_EQ(form->g_usedRectCounts[0], 2);
}

TEST_F(RectToolTest, SetRectDataRefusesAWrongOrderAndABadNumber) {
  Drag(10, 10, 20, 20);
  // StartX 30 against EndX 20 is refused and the boxes are reloaded from the stored slot.
  Type(form->edStartX, "30");
  form->btnSetRectDataClick();
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Start X must be less than End X"});
  EXPECT_EQ(form->edStartX->text().toStdString(), "10");  // the slot is shown again
  // A non-integer reaches prompts.errors with this text, and the stored rect is unchanged.
  Type(form->edEndY, "x");
  form->btnSetRectDataClick();
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"'x' is not a valid integer value"});
  EXPECT_EQ(form->g_rectTable[0][0], Rect(10, 10, 20, 20, 0));
}

TEST_F(RectToolTest, ChooseModeSelectsTheFirstRectangleOnTheClickedRowOrColumn) {
  Drag(10, 10, 20, 20);
  Drag(30, 40, 60, 70);
  form->radioEdit->setChecked(true);
  // y=40 is the second rect's top edge, so the click selects slot 1 even though x=90 lies outside
  // its 30..60 columns.
  Mouse(QEvent::MouseButtonPress, 90, 40);  // the top edge's row, outside its columns
  Mouse(QEvent::MouseButtonRelease, 90, 40);
  EXPECT_EQ(form->lblCollisionNum->text().toStdString(), "1");
  EXPECT_EQ(form->scrollColRects->value(), 1);
  EXPECT_EQ(form->edStartY->text().toStdString(), "40");
  // x=20 is the first rect's right edge, so this selects slot 0.
  form->imgDisplayFramesMouseDown(20, 99);
  EXPECT_EQ(form->lblCollisionNum->text().toStdString(), "0");
  EXPECT_EQ(form->edEndX->text().toStdString(), "20");
  EXPECT_EQ(Slots(), 2);  // choosing draws nothing
}

// Frame 0 gets three rects and frame 1 one; deleting slot 0 of frame 0 shifts the later two down,
// and since no frame uses slot 2 any more, the slot count drops from 3 to 2.
TEST_F(RectToolTest, DeletingCompactsTheFrameAndShrinksAnUnusedLastSlot) {
  CommitFrames(2);
  Drag(10, 10, 20, 20);
  Drag(30, 30, 40, 40);
  Drag(50, 50, 60, 60);
  form->scrollFrames->setValue(1);
  Drag(1, 1, 2, 2);
  ASSERT_EQ(Slots(), 3);
  form->scrollFrames->setValue(0);

  form->scrollColRects->setValue(0);
  form->btnDeleteRectClick();
  EXPECT_EQ(Slots(), 2);  // no frame uses slot 2 any more
  EXPECT_EQ(form->g_rectTable[0][0], Rect(30, 30, 40, 40, 0));
  EXPECT_EQ(form->g_rectTable[0][1], Rect(50, 50, 60, 60, 0));
  EXPECT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{2, 1}));

  // Deleting the last slot leaves the selection on a slot that still exists.
  form->scrollColRects->setValue(1);
  form->btnDeleteRectClick();
  EXPECT_EQ(Slots(), 1);
  EXPECT_EQ(form->lblCollisionNum->text().toStdString(), "0");
  EXPECT_EQ(form->scrollColRects->maximum(), 0);
  EXPECT_EQ(form->g_rectTable.NumRects(), 1);
}

TEST_F(RectToolTest, SetAllEndYChangesUsedBodyRectanglesOnly) {
  CommitFrames(2);
  // Frame 0 holds a Body rect in slot 0 and a type 1 rect in slot 1; frame 1 holds a Body rect in
  // slot 0.
  Drag(10, 10, 20, 20);
  form->comboCollisionType->setCurrentIndex(1);
  Drag(30, 30, 40, 40);
  form->scrollFrames->setValue(1);
  form->comboCollisionType->setCurrentIndex(0);
  Drag(1, 1, 2, 2);
  Type(form->edEndY, "77");
  // Only used type-0 slots take endY 77; frame 1's unused slot 1 stays empty.
  form->SetallEndYforBodyRectstoCurrent1Click();
  EXPECT_EQ(form->g_rectTable[0][0].endY, 77);
  EXPECT_EQ(form->g_rectTable[0][1].endY, 40);
  EXPECT_EQ(form->g_rectTable[1][0].endY, 77);
  EXPECT_EQ(form->g_rectTable[1][1], CollisionRect{});
}

TEST_F(EditorTest, TheFrameViewShowsTheChosenCellWithItsOutlines) {
  // 400 pixels high with cells of 100: four cells per column; frame 7 is column 2, row 4.
  LoadSheet(WriteSheet(2, 4, 50, 100));
  EXPECT_TRUE(form->imgDisplayFrames->isVisibleTo(form.get()));
  EXPECT_EQ(form->edFrameX->text().toStdString(), "100");
  EXPECT_EQ(form->edFrameY->text().toStdString(), "400");
  Type(form->edFrameX, "50");
  Type(form->edFrameY, "100");
  // With 50x100 cells, frame 7 is column 7/4=1 and row 7%4=3, hence CellColor(1, 3).
  CommitFrames(8);
  form->LockNumberofFrames1Click();
  form->scrollFrames->setValue(7);
  // The timer tick repaints the view; the canvas is one cell in size.
  form->timerRectDrawerTimer();
  const QImage& view = form->imgDisplayFrames->Canvas();
  ASSERT_EQ(view.size(), QSize(50, 100));
  EXPECT_EQ(view.pixel(25, 50), CellColor(1, 3));

  Drag(10, 20, 40, 60);
  form->comboCollisionType->setCurrentIndex(1);
  Drag(5, 5, 20, 15);
  form->comboCollisionType->setCurrentIndex(4);
  Drag(2, 70, 45, 90);
  form->timerRectDrawerTimer();
  const QImage& drawn = form->imgDisplayFrames->Canvas();
  // Body outline: all four corners and the top edge's midpoint are blue.
  for (QPoint p : {QPoint(10, 20), QPoint(40, 20), QPoint(40, 60), QPoint(10, 60), QPoint(25, 20)})
    EXPECT_EQ(drawn.pixel(p), kBlue) << p.x() << "," << p.y();
  EXPECT_EQ(drawn.pixel(25, 40), CellColor(1, 3));  // inside stays the sheet's
  EXPECT_EQ(drawn.pixel(5, 5), kRed);
  EXPECT_EQ(drawn.pixel(20, 10), kRed);
  // Out is dashed in the default colour: some of its top edge is drawn, some is not.
  int black = 0;
  // The type 4 top edge at y=70 spans x=2..45, 44 pixels; a dashed line gives more than 5 but
  // fewer than 44 black ones.
  for (int x = 2; x <= 45; ++x) black += drawn.pixel(x, 70) == kBlack ? 1 : 0;
  EXPECT_GT(black, 5);
  EXPECT_LT(black, 44);

  // A cell higher than the sheet draws nothing, and returns.
  Type(form->edFrameY, "999");
  form->scrollFrames->setValue(0);
  form->timerRectDrawerTimer();
  EXPECT_EQ(form->imgDisplayFrames->Canvas().size(), QSize(50, 100));
}

TEST_F(EditorTest, ASheetThatIsNoBitmapIsReportedAndChangesNothing) {
  // Writes a file with a bitmap name but text content.
  QFile junk(QString::fromStdString(Path("junk.bmp")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  LoadSheet(Path("junk.bmp"));
  // Loading reports exactly one error, leaves the image null, keeps the view hidden and the frame
  // box at its start-up value.
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_TRUE(form->imgObjectImage.isNull());
  EXPECT_FALSE(form->imgDisplayFrames->isVisibleTo(form.get()));
  EXPECT_EQ(form->edFrameX->text().toStdString(), "100");
}
