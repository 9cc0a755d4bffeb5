/*
 * Builds the editor's main window and handles its controls: text boxes for object, sprite, player
 * and attack records, combo lists that pick which record those boxes show, the collision panel and
 * the frame view. Every signal handler runs through Guard, so a thrown error becomes an error
 * report instead of leaving the handler. Boxes are checked when the user leaves them, through an
 * event filter that maps a focus-out to the box's exit handler, and a value the program shows is
 * noted in m_shown so an unedited box is neither checked again nor read back. Frame count changes
 * go through CommitFrameCount, which resizes every per-frame table together and sets the frame
 * scroll bar's range. The frame index, slot count and selected slot are kept as label text and
 * parsed back when needed.
 */
#include "editor/sprite_editor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <limits>

#include "editor/color_box.h"
#include "editor/form_text.h"
#include "editor/frame_view.h"
#include "editor/latin1_text.h"
#include "editor/rect_table.h"
#include "shell/error_message.h"

namespace {

// Rule bounds are doubles so decimal rules (0 to 1, 0 to 100) and whole-number rules share one
// type; the int32 maximum, 2147483647, fits a double exactly.
constexpr double kMaxInt32 = std::numeric_limits<int32_t>::max();

// The box checks, one rule per box (empty text fails, form, range, message, reset text).
const BoxRule kNumFramesRule{true, BoxForm::Digits, 1, kMaxInt32, "Invalid Number of Frames", "1"};
const BoxRule kMTIRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Move Time Interval", "0"};
const BoxRule kFTIRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Frame Time Interval", "0"};
const BoxRule kObjIDRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Object ID Number", "0"};
const BoxRule kFrameXRule{true, BoxForm::Digits, 1, kMaxInt32, "Invalid Frame X", "1"};
const BoxRule kFrameYRule{true, BoxForm::Digits, 1, kMaxInt32, "Invalid Frame Y", "1"};
const BoxRule kNormalRule{true, BoxForm::Digits, 0, 359, "Invalid Normal Angle In Degrees", "0"};
// Lifetime is the one rule with its own form and a negative lower bound; its reset text, "-1", is
// that bound.
const BoxRule kLifeTimeRule{true, BoxForm::LifeTime, -1, kMaxInt32, "Invalid Lifetime", "-1"};
const BoxRule kMassRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Mass", "0"};
// The decimal rules take fractions within their range, here 0 to 1 for the two physics
// coefficients.
const BoxRule kBounceRule{true, BoxForm::Decimal, 0, 1, "Invalid Coefficient of Bounce", "0"};
const BoxRule kFrictionRule{true, BoxForm::Decimal, 0, 1, "Invalid Coefficient of Friction", "0"};
const BoxRule kAngleRule{true, BoxForm::Digits, 0, 359, "Invalid Angle In Degrees", "0"};
const BoxRule kProjectileKnockBackRule{
    true, BoxForm::Decimal, 0, 100, "Invalid Projectile KnockBack", "0"};
// These three rules have their first field false, so an empty Strength, Speed or Defense box does
// not fail its check.
const BoxRule kStrengthRule{false, BoxForm::Digits, 0, kMaxInt32, "Invalid Strength", "0"};
const BoxRule kSpeedRule{false, BoxForm::Digits, 0, kMaxInt32, "Invalid Speed", "0"};
const BoxRule kDefenseRule{false, BoxForm::Digits, 0, kMaxInt32, "Invalid Defense", "0"};
const BoxRule kStrikeKnockBackRule{true, BoxForm::Decimal, 0, 100, "Invalid Strike Knock Back",
                                   "0"};
const BoxRule kKnockBackRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Knock Back Constant",
                             "0"};
const BoxRule kRawDamageRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Raw Damage", "0"};
const BoxRule kEnergyCostRule{true, BoxForm::Digits, 0, kMaxInt32, "Invalid Energy Cost", "0"};

// Asked both when the frame-count box is left and when an object file is opened; edNumFramesExit
// and TakeFileFrameCount act on the answer differently.
const char* const kFrameCountQuestion =
    "Changing number of frames invalidates all frame and collision data. Proceed?";

// A single filter, so the dialog always reports filter index 1 for it.
const char* const kSoundFilter = "Sounds (*.wav)";

// The combos list these arrays in order, so an item's position here is the index its combo
// reports.
const char* const kFoods[] = {
    "Sushi", "Hamburger",     "Rice",   "Chocolate", "Goat Cheese",  "Frog Potion",
    "Fish",  "Fried Chicken", "Duck",   "Coffee",    "Banana Split", "Grits",
    "Tacos", "Grapes",        "Cookie", "Beef Stew", "Pudding",      "None"};

// A projectile's position in this array is the kind number AddProjectileToList stores in
// g_projectileList; a stored kind past the array's end is listed by its number instead.
const char* const kProjectiles[] = {
    "Air Wave",     "Energy Wave",    "Bullet",           "Grenade",           "Mine",
    "Rocket",       "Shrapnel",       "Taco Down",        "[Smoke Bomb]",      "[Caltrop]",
    "Goat",         "Taco Back",      "Fire Ball",        "Ice Blast",         "Flaming Cross",
    "Holy Beam",    "Spear",          "Scalpel",          "Snow Boulder Down", "Strong Grenade",
    "[Beach Ball]", "Taco Fwd",       "Acid Water",       "Teddy Bear Bomb",   "Explosive Balloons",
    "Dummy",        "Explosive Ball", "Snow Boulder Fwd", "Blizzard"};

// Positions select entries of g_playerData.normalAttacks and specialAttacks; SelectedNormalAttack
// and SelectedSpecialAttack also bound the index by kNumNormalAttacks and kNumSpecialAttacks.
const char* const kNormalAttacks[] = {"Stand Normal", "Stand Strong", "Stand Up", "Jump Up",
                                      "Jump Down",    "Jump Forward", "Crouch"};
const char* const kSpecialAttacks[] = {"Special 1", "Special 2 ", "Special 3",
                                       "Special 4", "Best",       "Aerial"};
// Items of comboCollisionType, in the same order as the five colour boxes BuildForm places under
// them.
const char* const kBoxKinds[] = {"Body", "Attack", "Food", "Solid", "Out"};

// One name per sound slot from 0 to kNumSoundSlots - 1, so comboSoundList's index is the slot
// index SelectedSoundSlot uses.
QStringList SoundSlotNames() {
  QStringList names;
  for (int slot = 0; slot < kNumSoundSlots; ++slot)
    names << QString::fromStdString(SoundSlotName(slot));
  return names;
}

// Works for any range of C strings, such as the fixed arrays above; each item becomes a QString
// through its const char* constructor.
template <typename List>
QStringList ToStringList(const List& list) {
  QStringList out;
  for (const char* item : list) out << item;
  return out;
}

// Every other reason, such as Tab or a mouse click, is taken as the user moving between controls.
bool IsTypedFocusChange(const QFocusEvent* event) {
  // A menu or a message box taking the focus does not mean the user left the box.
  return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

// Each row takes two grid columns, label then widget, which is why callers place a second pair at
// column 2, 3 or 4.
void AddRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* widget) {
  grid->addWidget(new QLabel(label), row, column);
  grid->addWidget(widget, row, column + 1);
}

// With selected -1 the combo has no current item and shows the placeholder, if one is given, until
// the user picks.
QComboBox* NewCombo(const QStringList& items, int selected, const QString& placeholder = {}) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  combo->setMaxVisibleItems(20);
  if (!placeholder.isEmpty()) combo->setPlaceholderText(placeholder);
  combo->setCurrentIndex(selected);
  return combo;
}

}  // namespace

// Without a Prompts object the form uses its own DialogPrompts member, so another implementation
// can answer its questions. The steps keep this order: Connect needs the widgets and actions that
// BuildForm and BuildMenus made, and FormCreate runs after Connect so its default texts already
// pass through the change handlers.
TForm1::TForm1(Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts ? prompts : &m_dialogPrompts) {
  // Exit1Click calls this replaceable function; by default it ends the event loop with code 0.
  exitProgram = [] { QCoreApplication::exit(0); };
  BuildForm();
  BuildMenus();
  Connect();
  FormCreate();
}

TForm1::~TForm1() = default;

// maxLength goes to the validator, 0 meaning no limit; a box with no limit or a limit under 10 is
// a number box and gets a 60-pixel width, so NewBox(3) and NewBox(0) are narrow while NewBox(63)
// is not.
QLineEdit* TForm1::NewBox(int maxLength) {
  auto* box = new QLineEdit;
  box->setValidator(new Latin1LengthValidator(maxLength, box));
  if (maxLength == 0 || maxLength < 10) box->setMaximumWidth(60);  // a number box
  return box;
}

void TForm1::BuildForm() {
  setWindowTitle("Ostrel's Sprite Editor");
  resize(905, 667);

  // Object data.
  scrollFrames = new QScrollBar(Qt::Horizontal);
  // The range is 0 to frames - 1; CommitFrameCount sets its maximum, and the frame-start check and
  // Lock read it back.
  scrollFrames->setRange(0, 0);
  scrollFrames->setPageStep(10);
  // CurrentFrame parses this label, not the scroll bar, so scrollFramesChange must set it before
  // anything reads the current frame.
  lblFrameNumber = new QLabel("0");
  // With at most 3 typed characters a typed frame count stays at or below 999, though
  // kNumFramesRule allows up to the int32 maximum; a count the program sets is not limited.
  edNumFrames = NewBox(3);
  edMTI = NewBox(4);
  edFTI = NewBox(4);
  edStartFrameNum = NewBox(3);
  edObjID = NewBox(4);
  edFrameX = NewBox(3);
  edFrameY = NewBox(3);
  auto* objectGroup = new QGroupBox("Object Data");
  auto* objectGrid = new QGridLayout(objectGroup);
  objectGrid->addWidget(scrollFrames, 0, 0, 1, 3);
  objectGrid->addWidget(new QLabel("Frame#"), 0, 3);
  objectGrid->addWidget(lblFrameNumber, 0, 4);
  AddRow(objectGrid, 1, 0, "Number of Frames", edNumFrames);
  AddRow(objectGrid, 1, 3, "Start Frame Number", edStartFrameNum);
  AddRow(objectGrid, 2, 0, "Move Time Interval", edMTI);
  AddRow(objectGrid, 2, 3, "Frame Time Interval", edFTI);
  AddRow(objectGrid, 3, 0, "Object ID Number", edObjID);
  AddRow(objectGrid, 4, 0, "Frame X", edFrameX);
  AddRow(objectGrid, 4, 3, "Frame Y", edFrameY);

  // Sprite data, physics and projectile use.
  edLifeTime = NewBox(6);
  edNormal = NewBox(3);
  edMass = NewBox(6);
  // A length of 0 lets the validator take any number of Latin-1 characters.
  edBounceCoeff = NewBox(0);
  edFrictionCoeff = NewBox(0);
  edProjectileDamage = NewBox(0);
  edProjectileKnockBack = NewBox(0);
  edProjectileAngle = NewBox(0);
  // No sound slot is current at first; Button3Click asks the user to pick one before choosing a
  // file.
  comboSoundList = NewCombo(SoundSlotNames(), -1, "Sound List");
  edSoundFileName = NewBox(255);
  Button3 = new QPushButton("Choose Sound File");
  auto* spriteGroup = new QGroupBox("Sprite Data");
  auto* spriteGrid = new QGridLayout(spriteGroup);
  AddRow(spriteGrid, 0, 0, "Lifetime msec", edLifeTime);
  auto* physicsGroup = new QGroupBox("Physics Info");
  auto* physicsGrid = new QGridLayout(physicsGroup);
  AddRow(physicsGrid, 0, 0, "Normal In Degrees", edNormal);
  AddRow(physicsGrid, 0, 2, "Mass", edMass);
  AddRow(physicsGrid, 1, 0, "Bounce Coeff", edBounceCoeff);
  AddRow(physicsGrid, 1, 2, "Friction Coeff", edFrictionCoeff);
  spriteGrid->addWidget(physicsGroup, 1, 0, 1, 4);
  auto* projectileUseGroup = new QGroupBox("Projectiles");
  auto* projectileUseGrid = new QGridLayout(projectileUseGroup);
  AddRow(projectileUseGrid, 0, 0, "Damage", edProjectileDamage);
  AddRow(projectileUseGrid, 0, 2, "KnockBack", edProjectileKnockBack);
  AddRow(projectileUseGrid, 0, 4, "Angle", edProjectileAngle);
  spriteGrid->addWidget(projectileUseGroup, 2, 0, 1, 4);
  spriteGrid->addWidget(comboSoundList, 3, 0, 1, 2);
  spriteGrid->addWidget(Button3, 3, 2, 1, 2);
  AddRow(spriteGrid, 4, 0, "Sound File", edSoundFileName);

  // Player data.
  edName = NewBox(63);
  edStr = NewBox(0);
  edSpeed = NewBox(0);
  edDefense = NewBox(0);
  edStyle = NewBox(63);
  comboFood = NewCombo(ToStringList(kFoods), 0);
  edBio = new QPlainTextEdit;
  edEndStory = new QPlainTextEdit;
  // Index -1 leaves the placeholder shown, and Button4Click adds nothing until the user picks a
  // projectile.
  comboProjectiles = NewCombo(ToStringList(kProjectiles), -1, "Air Wave");
  Button4 = new QPushButton("Add ---------->");
  listProjectiles = new QListWidget;
  auto* playerGroup = new QGroupBox("Player Data");
  auto* playerGrid = new QGridLayout(playerGroup);
  AddRow(playerGrid, 0, 0, "Name", edName);
  AddRow(playerGrid, 1, 0, "Style", edStyle);
  auto* stats = new QHBoxLayout;
  for (auto [label, box] :
       {std::pair{"Strength", edStr}, {"Speed", edSpeed}, {"Defense", edDefense}}) {
    stats->addWidget(new QLabel(label));
    stats->addWidget(box);
  }
  playerGrid->addLayout(stats, 2, 0, 1, 2);
  AddRow(playerGrid, 3, 0, "Favorite Food", comboFood);
  AddRow(playerGrid, 4, 0, "Bio", edBio);
  AddRow(playerGrid, 5, 0, "End Story", edEndStory);
  auto* projectileRow = new QHBoxLayout;
  projectileRow->addWidget(comboProjectiles);
  projectileRow->addWidget(Button4);
  playerGrid->addWidget(new QLabel("Projectiles"), 6, 0);
  playerGrid->addLayout(projectileRow, 6, 1);
  playerGrid->addWidget(listProjectiles, 7, 1);
  listProjectiles->setMaximumHeight(90);

  // Attacks.
  comboNormalAtks = NewCombo(ToStringList(kNormalAttacks), -1, "Stand Normal");
  // The chosen index is stored as the attack's type; comboAtkTypeChange disables the strike
  // knock-back box for index 1.
  comboAtkType = NewCombo({"Strike", "Slash"}, 0);
  edAtkAngle = NewBox(3);
  edKnockBackStrike = NewBox(3);
  auto* normalGroup = new QGroupBox("Normal Attack Data");
  auto* normalGrid = new QGridLayout(normalGroup);
  normalGrid->addWidget(comboNormalAtks, 0, 0, 1, 2);
  AddRow(normalGrid, 1, 0, "Type", comboAtkType);
  AddRow(normalGrid, 2, 0, "Angle", edAtkAngle);
  AddRow(normalGrid, 3, 0, "KnockBack", edKnockBackStrike);
  comboSpAtks = NewCombo(ToStringList(kSpecialAttacks), 0);
  edKnockBackAngle = NewBox(3);
  edKnockBack = NewBox(3);
  edRawDamage = NewBox(3);
  edEnergyCost = NewBox(3);
  auto* specialGroup = new QGroupBox("Special Attack Data");
  auto* specialGrid = new QGridLayout(specialGroup);
  specialGrid->addWidget(comboSpAtks, 0, 0, 1, 2);
  AddRow(specialGrid, 1, 0, "Angle", edKnockBackAngle);
  AddRow(specialGrid, 2, 0, "Knock Back", edKnockBack);
  AddRow(specialGrid, 3, 0, "Raw Damage", edRawDamage);
  AddRow(specialGrid, 4, 0, "Energy Cost", edEnergyCost);

  // Collision panel.
  RectangleMode = new QGroupBox("RectangleMode");
  radioDraw = new QRadioButton("Draw");
  radioEdit = new QRadioButton("Choose");
  radioDraw->setChecked(true);
  auto* modeLayout = new QHBoxLayout(RectangleMode);
  modeLayout->addWidget(radioDraw);
  modeLayout->addWidget(radioEdit);
  // SlotCount and SelectedSlot parse these two labels, so their text is the slot count and
  // selected slot the handlers go by.
  lblCollisionMax = new QLabel("0");
  lblCollisionNum = new QLabel("0");
  scrollColRects = new QScrollBar(Qt::Horizontal);
  scrollColRects->setRange(0, 0);
  comboCollisionType = NewCombo(ToStringList(kBoxKinds), 0);
  edStartX = NewBox(0);
  edStartY = NewBox(0);
  edEndX = NewBox(0);
  edEndY = NewBox(0);
  btnDeleteRect = new QPushButton("Delete Rect");
  btnSetRectData = new QPushButton("Set Rect Data");
  colorBoxBody = new ColorBox;
  colorBoxAttack = new ColorBox;
  colorBoxFood = new ColorBox;
  colorBoxSolid = new ColorBox;
  colorBoxOut = new ColorBox;
  colorBoxBody->SetSelected(editor_colors::kBlue);
  colorBoxAttack->SetSelected(editor_colors::kRed);
  colorBoxFood->SetSelected(editor_colors::kSkyBlue);
  auto* collisionGroup = new QGroupBox("Collision Panel");
  auto* collisionGrid = new QGridLayout(collisionGroup);
  collisionGrid->addWidget(RectangleMode, 0, 0, 1, 2);
  AddRow(collisionGrid, 1, 0, "Max Collisions", lblCollisionMax);
  AddRow(collisionGrid, 2, 0, "Collision Number", lblCollisionNum);
  collisionGrid->addWidget(scrollColRects, 3, 0, 1, 2);
  AddRow(collisionGrid, 4, 0, "Type", comboCollisionType);
  AddRow(collisionGrid, 5, 0, "Start X", edStartX);
  AddRow(collisionGrid, 6, 0, "Start Y", edStartY);
  AddRow(collisionGrid, 7, 0, "End X", edEndX);
  AddRow(collisionGrid, 8, 0, "End Y", edEndY);
  collisionGrid->addWidget(btnDeleteRect, 9, 0);
  collisionGrid->addWidget(btnSetRectData, 9, 1);
  AddRow(collisionGrid, 10, 0, "Body", colorBoxBody);
  AddRow(collisionGrid, 11, 0, "Attack", colorBoxAttack);
  AddRow(collisionGrid, 12, 0, "Food", colorBoxFood);
  AddRow(collisionGrid, 13, 0, "Solid", colorBoxSolid);
  AddRow(collisionGrid, 14, 0, "Out", colorBoxOut);
  collisionGrid->setRowStretch(15, 1);
  // The colour boxes convert to QComboBox*, so they share the 120-pixel width limit with the type
  // combo.
  for (QComboBox* combo :
       std::initializer_list<QComboBox*>{comboCollisionType, colorBoxBody, colorBoxAttack,
                                         colorBoxFood, colorBoxSolid, colorBoxOut})
    combo->setMaximumWidth(120);

  // The sheet and the frame view.
  Button1 = new QPushButton("Load");
  // A disabled widget gets no mouse events, so the view emits no positions while disabled; it also
  // starts hidden.
  imgDisplayFrames = new FrameView;
  imgDisplayFrames->setEnabled(false);
  imgDisplayFrames->hide();
  auto* viewArea = new QScrollArea;
  auto* viewHolder = new QWidget;
  auto* viewLayout = new QVBoxLayout(viewHolder);
  viewLayout->addWidget(imgDisplayFrames, 0, Qt::AlignLeft | Qt::AlignTop);
  viewLayout->addStretch();
  viewArea->setWidget(viewHolder);
  viewArea->setWidgetResizable(true);
  // Parented to the form; RunViewSizeCheck starts and stops it, and each 2 ms timeout runs
  // timerRectDrawerTimer.
  timerRectDrawer = new QTimer(this);
  timerRectDrawer->setInterval(2);

  // Two columns of groups: object, sprite and player data on the left, collision and attack panels
  // on the right; row 6 takes the spare height so the groups stay at the top.
  auto* left = new QGridLayout;
  left->addWidget(objectGroup, 0, 0);
  left->addWidget(spriteGroup, 1, 0, 2, 1);
  left->addWidget(collisionGroup, 0, 1, 3, 1);
  left->addWidget(normalGroup, 3, 1);
  left->addWidget(specialGroup, 4, 1);
  left->addWidget(playerGroup, 3, 0, 3, 1);
  left->setRowStretch(6, 1);
  auto* leftHolder = new QWidget;
  leftHolder->setLayout(left);
  auto* leftArea = new QScrollArea;
  leftArea->setWidget(leftHolder);
  leftArea->setWidgetResizable(true);
  auto* right = new QVBoxLayout;
  right->addWidget(Button1, 0, Qt::AlignLeft);
  right->addWidget(viewArea, 1);
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);
  columns->addWidget(leftArea, 1);
  columns->addLayout(right, 0);
  viewArea->setMinimumWidth(160);
  viewArea->setMaximumWidth(200);
  setCentralWidget(central);

  // Drawing and choosing work once a frame count has been set (Lock or an opened file).
  radioDraw->setEnabled(false);
  radioEdit->setEnabled(false);
  scrollFrames->setEnabled(false);
}

// The actions are kept in fields so Connect can wire them; each & marks the keyboard letter of its
// menu entry.
void TForm1::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  QMenu* object = file->addMenu("&Object");
  ObjOpen = object->addAction("&Open");
  ObjSave = object->addAction("Save &As");
  QMenu* collision = file->addMenu("&Collision");
  OpenCollision = collision->addAction("&Open");
  CollisionSave = collision->addAction("Save &As");
  Exit1 = file->addAction("E&xit");
  QMenu* edit = menuBar()->addMenu("&Edit");
  Setallframetimeintervalstothefirst1 = edit->addAction("Set all &Time Intervals to the First");
  SetallEndYforBodyRectstoCurrent1 = edit->addAction("Set all End &Y for Body Rects to Current");
  LockNumberofFrames1 = edit->addAction("&Lock Number of Frames");
}

void TForm1::Connect() {
  // Wraps a member handler of no arguments in Guard. The inner lambda takes no arguments, so a
  // signal's value, such as valueChanged's int or activated's index, is dropped and each handler
  // reads its widgets itself.
  auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
  };
  on(ObjOpen, &QAction::triggered, &TForm1::ObjOpenClick);
  on(ObjSave, &QAction::triggered, &TForm1::ObjSaveClick);
  on(OpenCollision, &QAction::triggered, &TForm1::OpenCollisionClick);
  on(CollisionSave, &QAction::triggered, &TForm1::CollisionSaveClick);
  on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
  on(Setallframetimeintervalstothefirst1, &QAction::triggered,
     &TForm1::Setallframetimeintervalstothefirst1Click);
  on(SetallEndYforBodyRectstoCurrent1, &QAction::triggered,
     &TForm1::SetallEndYforBodyRectstoCurrent1Click);
  on(LockNumberofFrames1, &QAction::triggered, &TForm1::LockNumberofFrames1Click);
  on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
  on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
  on(btnDeleteRect, &QPushButton::clicked, &TForm1::btnDeleteRectClick);
  on(btnSetRectData, &QPushButton::clicked, &TForm1::btnSetRectDataClick);
  on(timerRectDrawer, &QTimer::timeout, &TForm1::timerRectDrawerTimer);
  on(scrollFrames, &QScrollBar::valueChanged, &TForm1::scrollFramesChange);
  on(scrollColRects, &QScrollBar::valueChanged, &TForm1::scrollColRectsChange);
  // Combo handlers answer the user's choice only, not a selection the program makes.
  on(comboNormalAtks, &QComboBox::activated, &TForm1::comboNormalAtksChange);
  on(comboAtkType, &QComboBox::activated, &TForm1::comboAtkTypeChange);
  on(comboSpAtks, &QComboBox::activated, &TForm1::comboSpAtksChange);
  on(comboSoundList, &QComboBox::activated, &TForm1::comboSoundListChange);
  // Change handlers run at every edit, also of text the program sets.
  on(edNumFrames, &QLineEdit::textChanged, &TForm1::edNumFramesChange);
  on(edFrameX, &QLineEdit::textChanged, &TForm1::edFrameXChange);
  on(edFrameY, &QLineEdit::textChanged, &TForm1::edFrameYChange);
  on(edSoundFileName, &QLineEdit::textChanged, &TForm1::edSoundFileNameChange);
  // Each rectangle box has its own message but all four share edRectEditChange.
  const std::pair<QLineEdit*, const char*> rectEdits[] = {{edStartX, "Invalid Start X"},
                                                          {edStartY, "Invalid Start Y"},
                                                          {edEndX, "Invalid End X"},
                                                          {edEndY, "Invalid End Y"}};
  for (const auto& [box, message] : rectEdits)
    connect(box, &QLineEdit::textChanged, this, [this, box = box, message = message] {
      Guard([&] { edRectEditChange(box, message); });
    });
  // Positions come in the frame view's pixels, which are the cell's pixels.
  connect(imgDisplayFrames, &FrameView::mousePressed, this,
          [this](int x, int y) { Guard([&] { imgDisplayFramesMouseDown(x, y); }); });
  connect(imgDisplayFrames, &FrameView::mouseMoved, this,
          [this](int x, int y) { Guard([&] { imgDisplayFramesMouseMove(x, y); }); });
  connect(imgDisplayFrames, &FrameView::mouseReleased, this,
          [this](int x, int y) { Guard([&] { imgDisplayFramesMouseUp(x, y); }); });

  // Both long texts go through LongTextChange, keyed by the box so each keeps its own last
  // accepted text.
  for (QPlainTextEdit* box : {edBio, edEndStory})
    connect(box, &QPlainTextEdit::textChanged, this,
            [this, box] { Guard([&] { LongTextChange(box); }); });

  // The boxes checked on leave, each with its exit handler; LeaveBox looks boxes up here, and a
  // box missing from the list, such as edFrameX or edName, runs no check when left.
  m_exitBoxes = {{edNumFrames, &TForm1::edNumFramesExit},
                 {edMTI, &TForm1::edMTIExit},
                 {edFTI, &TForm1::edFTIExit},
                 {edStartFrameNum, &TForm1::edStartFrameNumExit},
                 {edObjID, &TForm1::edObjIDExit},
                 {edLifeTime, &TForm1::edLifeTimeExit},
                 {edNormal, &TForm1::edNormalExit},
                 {edMass, &TForm1::edMassExit},
                 {edBounceCoeff, &TForm1::edBounceCoeffExit},
                 {edFrictionCoeff, &TForm1::edFrictionCoeffExit},
                 {edProjectileKnockBack, &TForm1::edProjectileKnockBackExit},
                 {edProjectileAngle, &TForm1::edProjectileAngleExit},
                 {edStr, &TForm1::edStrExit},
                 {edSpeed, &TForm1::edSpeedExit},
                 {edDefense, &TForm1::edDefenseExit},
                 {edAtkAngle, &TForm1::edAtkAngleExit},
                 {edKnockBackStrike, &TForm1::edKnockBackStrikeExit},
                 {edKnockBackAngle, &TForm1::edKnockBackAngleExit},
                 {edKnockBack, &TForm1::edKnockBackExit},
                 {edRawDamage, &TForm1::edRawDamageExit},
                 {edEnergyCost, &TForm1::edEnergyCostExit}};
  // The filter lets eventFilter see each listed box's focus events and the projectile list's keys.
  for (const ExitBox& entry : m_exitBoxes) entry.box->installEventFilter(this);
  listProjectiles->installEventFilter(this);
}

void TForm1::FormCreate() {
  // One default timing for one frame, matching the "1" set next. These texts go through
  // SetBoxText, not ShowRecordValue, so no m_shown entry exists and each box counts as edited; the
  // change handlers of edNumFrames, edFrameX and edFrameY therefore check "1", "100" and "100" and
  // start the view timer.
  g_frameTimes.assign(1, FrameTiming{});
  SetBoxText(edNumFrames, "1");
  SetBoxText(edFrameX, "100");
  SetBoxText(edFrameY, "100");
  for (QLineEdit* box : {edMTI,
                         edFTI,
                         edStartFrameNum,
                         edObjID,
                         edNormal,
                         edMass,
                         edBounceCoeff,
                         edFrictionCoeff,
                         edLifeTime,
                         edStr,
                         edSpeed,
                         edDefense,
                         edAtkAngle,
                         edKnockBackAngle,
                         edKnockBackStrike,
                         edKnockBack,
                         edRawDamage,
                         edEnergyCost,
                         edStartX,
                         edStartY,
                         edEndX,
                         edEndY,
                         edProjectileDamage,
                         edProjectileKnockBack,
                         edProjectileAngle})
    SetBoxText(box, "0");
  // One frame of one slot, with one used count, matching the one-frame count above.
  g_rectTable = CFileioCDF::AllocateTable(1, 1);
  g_usedRectCounts.assign(1, 0);
}

// Runs one handler and turns a thrown error into an error report. bad_alloc is caught before
// std::exception, from which it derives, so it gets its own text; exceptions of any other type
// pass on to the application's notify.
void TForm1::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ErrorMessage& message) {
    m_prompts->ReportError(FromMessageBytes(message.Text()));
  } catch (const std::bad_alloc&) {
    m_prompts->ReportError("Out of memory");
  } catch (const std::exception& error) {
    m_prompts->ReportError(QString::fromLocal8Bit(error.what()));
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Delete is consumed here by returning true, so the list does not also handle the key.
  if (watched == listProjectiles && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      Guard([&] { listProjectilesKeyDown(key); });
      return true;
    }
  }
  // Entering the frame-count box records its value for edNumFramesExit to restore on No; focus
  // changes while m_suppressFocusChecks is raised are ignored.
  if (event->type() == QEvent::FocusIn && watched == edNumFrames && !m_suppressFocusChecks &&
      IsTypedFocusChange(static_cast<QFocusEvent*>(event)))
    Guard([this] { edNumFramesEnter(); });
  // Any watched object losing focus goes to LeaveBox, which finds no handler for objects outside
  // m_exitBoxes, such as the projectile list.
  if (event->type() == QEvent::FocusOut && !m_suppressFocusChecks &&
      IsTypedFocusChange(static_cast<QFocusEvent*>(event)))
    LeaveBox(qobject_cast<QWidget*>(watched));
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::LeaveBox(QWidget* box) {
  for (const ExitBox& entry : m_exitBoxes)
    if (entry.box == box) Guard([&] { (this->*entry.handler)(); });
}

// Setting the text emits the box's change signal, so the handlers wired in Connect also run for
// text the program sets; widgets of other types are left alone.
void TForm1::SetBoxText(QWidget* box, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(box))
    line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
    plain->setPlainText(text);
}

// A plain text box's text goes through LongBoxText; any other widget type gives an empty string.
QString TForm1::BoxText(const QWidget* box) const {
  if (const auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return LongBoxText(plain);
  return {};
}

// m_shown holds, per box, the text and record value the program last showed; Edited compares
// against the text, and TakeBox reads the value back through ShownOr.
void TForm1::ShowRecordValue(QWidget* box, const QString& text, ShownValue value) {
  // Noted before the text is set, so the box's change handler already sees it unedited.
  m_shown[box] = Shown{text, std::move(value)};
  SetBoxText(box, text);
  // The text as the box holds it (a text box holds line ends otherwise).
  m_shown[box].text = BoxText(box);
}

// A box the program never showed a record value in counts as edited; one whose text matches the
// shown text counts as unedited, also when the user typed that text back.
bool TForm1::Edited(const QWidget* box) const {
  const auto shown = m_shown.find(box);
  return shown == m_shown.end() || shown->second.text != BoxText(box);
}

// ---- Counts kept in controls ----

int TForm1::CurrentFrame() const {
  // The three counts are parsed from label text each time, so the labels themselves hold this
  // state.
  return ToInt32(ReadWhole(ToLatin1Bytes(lblFrameNumber->text())));
}
int TForm1::SlotCount() const { return ToInt32(ReadWhole(ToLatin1Bytes(lblCollisionMax->text()))); }
int TForm1::SelectedSlot() const {
  return ToInt32(ReadWhole(ToLatin1Bytes(lblCollisionNum->text())));
}

// A label index outside g_frameTimes gives null, and the timing exit handlers then check the box
// without storing anything.
FrameTiming* TForm1::CurrentFrameTiming() {
  const int frame = CurrentFrame();
  if (frame < 0 || frame >= static_cast<int>(g_frameTimes.size())) return nullptr;
  return &g_frameTimes[static_cast<std::size_t>(frame)];
}

// Index -1, meaning no attack chosen, gives null; the sound-slot and special-attack lookups below
// do the same for their combos.
NormalAttack* TForm1::SelectedNormalAttack() {
  const int index = comboNormalAtks->currentIndex();
  if (index < 0 || index >= kNumNormalAttacks) return nullptr;
  return &g_playerData.normalAttacks[static_cast<std::size_t>(index)];
}

TForm1::SoundFileName* TForm1::SelectedSoundSlot() {
  const int slot = comboSoundList->currentIndex();
  if (slot < 0 || slot >= kNumSoundSlots) return nullptr;
  return &g_spriteData.soundFiles[static_cast<std::size_t>(slot)];
}

SpecialAttack* TForm1::SelectedSpecialAttack() {
  const int index = comboSpAtks->currentIndex();
  if (index < 0 || index >= kNumSpecialAttacks) return nullptr;
  return &g_playerData.specialAttacks[static_cast<std::size_t>(index)];
}

// ---- Box checks ----

bool TForm1::CheckBox(QLineEdit* box, const BoxRule& rule) {
  if (!Edited(box)) return false;  // the record already holds what the box shows
  if (const auto message = CheckBoxText(rule, BoxBytes(box))) {
    m_prompts->Message(QString::fromLatin1(message->c_str()));
    SetBoxText(box, rule.reset);
    return false;
  }
  return true;
}

// Unedited box: the field takes the value noted when the box was shown, falling back to its own
// value. Edited box whose text passes: the field takes read(). Edited box that fails: the field is
// unchanged and the box holds the reset text. A null field means the box is only checked.
template <typename T, typename Read>
void TForm1::TakeBox(QLineEdit* box, const BoxRule& rule, T* field, Read read) {
  if (!Edited(box)) {
    // An earlier leave may have taken a text the user has since put back.
    if (field) *field = ShownOr(box, *field);
  } else if (CheckBox(box, rule) && field) {
    *field = read();
  }
}

// Both interval boxes write into the timing of the frame the label names, not into frame 0.
void TForm1::edMTIExit() {
  FrameTiming* timing = CurrentFrameTiming();
  TakeBox(edMTI, kMTIRule, timing ? &timing->moveTimeInterval : nullptr,
          [this] { return BoxWhole(edMTI); });
}

void TForm1::edFTIExit() {
  FrameTiming* timing = CurrentFrameTiming();
  TakeBox(edFTI, kFTIRule, timing ? &timing->frameTimeInterval : nullptr,
          [this] { return BoxWhole(edFTI); });
}

// Built at each call because the upper bound is the scroll bar's maximum, frames - 1; with 5
// frames the start number may be 0 to 4. The result is only checked, not stored.
void TForm1::edStartFrameNumExit() {
  const BoxRule rule{true,
                     BoxForm::Digits,
                     0,
                     static_cast<double>(scrollFrames->maximum()),
                     "Invalid Frame Start Number",
                     "0"};
  CheckBox(edStartFrameNum, rule);
}

// These boxes are only checked on leave; nothing here stores their values, which stay in the
// boxes.
void TForm1::edObjIDExit() { CheckBox(edObjID, kObjIDRule); }
void TForm1::edNormalExit() { CheckBox(edNormal, kNormalRule); }
void TForm1::edLifeTimeExit() { CheckBox(edLifeTime, kLifeTimeRule); }
void TForm1::edMassExit() { CheckBox(edMass, kMassRule); }
void TForm1::edBounceCoeffExit() { CheckBox(edBounceCoeff, kBounceRule); }
void TForm1::edFrictionCoeffExit() { CheckBox(edFrictionCoeff, kFrictionRule); }
void TForm1::edProjectileAngleExit() { CheckBox(edProjectileAngle, kAngleRule); }
void TForm1::edProjectileKnockBackExit() {
  CheckBox(edProjectileKnockBack, kProjectileKnockBackRule);
}
void TForm1::edStrExit() { CheckBox(edStr, kStrengthRule); }
void TForm1::edSpeedExit() { CheckBox(edSpeed, kSpeedRule); }
void TForm1::edDefenseExit() { CheckBox(edDefense, kDefenseRule); }

// The angle is read as a whole number and kept as a float; the strike knock-back is read as a
// decimal.
void TForm1::edAtkAngleExit() {
  NormalAttack* attack = SelectedNormalAttack();
  TakeBox(edAtkAngle, kAngleRule, attack ? &attack->angle : nullptr,
          [this] { return static_cast<float>(ReadWhole(BoxBytes(edAtkAngle))); });
}

void TForm1::edKnockBackStrikeExit() {
  NormalAttack* attack = SelectedNormalAttack();
  TakeBox(edKnockBackStrike, kStrikeKnockBackRule, attack ? &attack->knockBack : nullptr,
          [this] { return static_cast<float>(ReadDecimal(BoxBytes(edKnockBackStrike))); });
}

void TForm1::edKnockBackAngleExit() {
  SpecialAttack* attack = SelectedSpecialAttack();
  TakeBox(edKnockBackAngle, kAngleRule, attack ? &attack->angle : nullptr,
          [this] { return BoxWhole(edKnockBackAngle); });
}

void TForm1::edKnockBackExit() {
  SpecialAttack* attack = SelectedSpecialAttack();
  TakeBox(edKnockBack, kKnockBackRule, attack ? &attack->knockBack : nullptr,
          [this] { return BoxWhole(edKnockBack); });
}

void TForm1::edRawDamageExit() {
  SpecialAttack* attack = SelectedSpecialAttack();
  TakeBox(edRawDamage, kRawDamageRule, attack ? &attack->rawDamage : nullptr,
          [this] { return BoxWhole(edRawDamage); });
}

void TForm1::edEnergyCostExit() {
  SpecialAttack* attack = SelectedSpecialAttack();
  TakeBox(edEnergyCost, kEnergyCostRule, attack ? &attack->energyCost : nullptr,
          [this] { return BoxWhole(edEnergyCost); });
}

// The frame view's timer runs only while the frame count and cell size are valid.
void TForm1::RunViewSizeCheck(QLineEdit* box, const BoxRule& rule) {
  // Stopped first, so a text that fails leaves the timer stopped.
  timerRectDrawer->stop();
  // An edited box is checked with a message; an unedited one only has its text tested. When
  // CheckBox resets the text, the reset fires this handler again for the reset text, and that
  // inner call can start the timer even though the outer call found the typed text invalid.
  const bool valid = Edited(box) ? CheckBox(box, rule) : !CheckBoxText(rule, BoxBytes(box));
  if (valid) timerRectDrawer->start();
}

void TForm1::edNumFramesChange() { RunViewSizeCheck(edNumFrames, kNumFramesRule); }
void TForm1::edFrameXChange() { RunViewSizeCheck(edFrameX, kFrameXRule); }
void TForm1::edFrameYChange() { RunViewSizeCheck(edFrameY, kFrameYRule); }

// The slot takes the box's text at every change; while the box holds the text it was shown, the
// slot keeps the bytes it was shown with (also those behind its text's end).
void TForm1::edSoundFileNameChange() {
  // While the sound combo is at -1 no slot is chosen, and a typed name stays only in the box.
  if (auto* sound = SelectedSoundSlot()) SaveText(*sound, edSoundFileName);
}

// A long text takes Latin-1 typing up to 8191 bytes, counted as a save writes them (a line end of
// the file may take two); typing past that is taken back, and only that. A longer text the program
// sets stays whole, and the user may shorten it.
void TForm1::LongTextChange(QPlainTextEdit* box) {
  const QString text = LongBoxText(box);
  // Counted through EditedText against the text last shown in the box, as a save would write the
  // bytes.
  const std::size_t bytes = EditedText(box, ShownOr(box, std::string()).c_str()).size();
  // Per box, the last accepted text and its byte count, which a rejected edit is put back to.
  TypedText& taken = m_typedTexts[box];
  // setPlainText clears the undo history, so text set by the program is accepted at any length and
  // becomes the new base.
  const bool typed = box->document()->isUndoAvailable();
  // Example: 9000 bytes set by the program, then one character deleted, gives 8999, not above the
  // 9000 taken, and is accepted; typing a character then gives 9000, above both 8999 and 8191, and
  // is taken back.
  if (!typed || (IsLatin1(box->toPlainText()) && (bytes <= 8191 || bytes <= taken.bytes))) {
    taken = TypedText{text, bytes};
    return;
  }
  // start is the length of the common prefix and end that of the common suffix. Example: taken
  // "abc", text "abXc" gives start 2 and end 1, so the cursor selects "X" and the insert puts back
  // taken.mid(2, 0), an empty string, leaving "abc".
  const auto [start, end] = FindChangedRun(taken.text, text);
  QTextCursor cursor(box->document());
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(text.size() - end), QTextCursor::KeepAnchor);
  // The insert is itself an edit and fires this handler again with the restored text.
  cursor.insertText(taken.text.mid(start, taken.text.size() - start - end));
  box->setTextCursor(cursor);
}

// Only a negative whole value is rejected; its message shows and the box is set to "0", whose own
// change passes this test.
void TForm1::edRectEditChange(QLineEdit* box, const char* message) {
  if (!Edited(box) || ReadWhole(BoxBytes(box)) >= 0) return;
  m_prompts->Message(message);
  SetBoxText(box, "0");
}

// ---- Frame count ----

void TForm1::edNumFramesEnter() { g_savedNumFrames = BoxWhole(edNumFrames); }

// Asked at every leave of the box, whether or not its text changed. No puts back the count
// recorded on entry, or the one the last commit set; Yes commits the box's count, with 0 raised to
// 1.
void TForm1::edNumFramesExit() {
  if (!m_prompts->AskYesNo(kFrameCountQuestion)) {
    SetBoxText(edNumFrames, Number(g_savedNumFrames));
    return;
  }
  CommitFrameCount(std::max(BoxWhole(edNumFrames), 1));
}

// An opened object file's frame count is taken whatever the answer, so a save writes every frame
// the file held; No keeps the rectangles the form holds for those frames. A file of no frames
// shows 0 and is worked on with one frame, which a save leaves out while the box and that frame
// stay as the open left them.
void TForm1::TakeFileFrameCount(int32_t fileFrames) {
  // The box shows the file's count, noted as unedited, so its change handler only tests the text
  // without a message.
  ShowRecordValue(edNumFrames, Number(fileFrames));
  // Yes asks for fresh rectangles, so the answer is inverted into keepRects: No keeps them.
  CommitFrameCount(std::max(fileFrames, 1), !m_prompts->AskYesNo(kFrameCountQuestion));
}

// Working tables for a frame count: every table gets the same count, the rectangles fresh
// unless kept.
void TForm1::CommitFrameCount(int frames, bool keepRects) {
  // Frame timings are reset for every frame in both branches.
  g_frameTimes.assign(static_cast<std::size_t>(frames), FrameTiming{});
  if (keepRects) {
    // Frames past the new count are cut and new frames get free slots; the slot count stays, then
    // the used counts are taken again from the table.
    g_rectTable = ResizedTable(g_rectTable, frames, g_rectTable.NumRects());
    RecountUsedRects();
  } else {
    // The slot count comes from the Max Collisions label, at least 1, so a label of "0" gives one
    // slot per frame.
    g_rectTable = CFileioCDF::AllocateTable(frames, std::max(SlotCount(), 1));
    g_usedRectCounts.assign(static_cast<std::size_t>(frames), 0);
  }
  // Setting the maximum may move the current value down, which fires scrollFramesChange.
  scrollFrames->setMaximum(frames - 1);
  // The boxes show 0 like the fresh timings, noted as unedited so their next leave takes the shown
  // value.
  ShowRecordValue(edMTI, "0", int32_t{0});
  ShowRecordValue(edFTI, "0", int32_t{0});
  // A later No restores the count the tables have, also when the box was never entered.
  g_savedNumFrames = frames;
}

void TForm1::LockNumberofFrames1Click() {
  // The count comes from the scroll bar, not from the box: a maximum of 4 gives 5 frames, and the
  // box is then set to match.
  const int frames = scrollFrames->maximum() + 1;
  CommitFrameCount(frames);
  SetBoxText(edNumFrames, Number(frames));
  EnableFrameTools();
  // Disabling the box moves the focus away from it; that is not the user leaving it.
  ++m_suppressFocusChecks;
  edNumFrames->setEnabled(false);
  --m_suppressFocusChecks;
}

void TForm1::EnableFrameTools() {
  radioDraw->setEnabled(true);
  radioEdit->setEnabled(true);
  scrollFrames->setEnabled(true);
}

void TForm1::Setallframetimeintervalstothefirst1Click() {
  // Both exit handlers run first so a pending edit of the current frame's boxes is taken, possibly
  // after a message, before the front timing is copied to every frame.
  edFTIExit();
  edMTIExit();
  for (FrameTiming& timing : g_frameTimes) timing = g_frameTimes.front();
}

// ---- Selection controls ----

void TForm1::scrollFramesChange() {
  // The label is set first because CurrentFrameTiming reads the frame index from it.
  lblFrameNumber->setText(Number(scrollFrames->value()));
  if (const FrameTiming* timing = CurrentFrameTiming()) {
    ShowRecordValue(edMTI, Number(timing->moveTimeInterval), timing->moveTimeInterval);
    ShowRecordValue(edFTI, Number(timing->frameTimeInterval), timing->frameTimeInterval);
  }
  // The collision panel follows the new frame.
  scrollColRectsChange();
}

void TForm1::comboNormalAtksChange() {
  const NormalAttack* attack = SelectedNormalAttack();
  if (!attack) return;
  ShowKind(comboAtkType, attack->type);
  ShowRecordValue(edAtkAngle, QString::fromStdString(FloatText(attack->angle)), attack->angle);
  ShowRecordValue(edKnockBackStrike, QString::fromStdString(CoefficientText(attack->knockBack)),
                  attack->knockBack);
}

// The type is the combo index itself; index 1 disables the strike knock-back box, any other index
// enables it.
void TForm1::comboAtkTypeChange() {
  NormalAttack* attack = SelectedNormalAttack();
  const int type = comboAtkType->currentIndex();
  if (!attack || type < 0) return;
  attack->type = type;
  edKnockBackStrike->setEnabled(type != 1);
}

void TForm1::comboSpAtksChange() {
  const SpecialAttack* attack = SelectedSpecialAttack();
  if (!attack) return;
  ShowRecordValue(edKnockBack, Number(attack->knockBack), attack->knockBack);
  ShowRecordValue(edKnockBackAngle, Number(attack->angle), attack->angle);
  ShowRecordValue(edRawDamage, Number(attack->rawDamage), attack->rawDamage);
  ShowRecordValue(edEnergyCost, Number(attack->energyCost), attack->energyCost);
}

void TForm1::comboSoundListChange() {
  if (const auto* sound = SelectedSoundSlot())
    ShowText(edSoundFileName, *sound);
}

// A sound slot must be chosen first; the file dialog then picks a .wav file.
void TForm1::Button3Click() {
  auto* sound = SelectedSoundSlot();
  if (!sound) {
    m_prompts->Message("Please Choose from Sound List Where to Store File Name");
    return;
  }
  const auto choice = m_prompts->ChooseOpenFile(kSoundFilter);
  if (!choice) return;
  // Only the name without its directory is kept; Qt's toLatin1 turns characters above 0xFF into
  // '?'.
  const std::string name = StripDirectory(ToLatin1Bytes(choice->path));
  sound->Set(name);
  // Setting the box fires edSoundFileNameChange, which saves the same name into the slot again.
  SetBoxText(edSoundFileName, FromLatin1Bytes(name));
}

void TForm1::Button4Click() {
  const int kind = comboProjectiles->currentIndex();
  // Nothing is added while the combo shows only its placeholder.
  if (kind < 0) return;
  AddProjectileToList(kind);
}

// A kind the list has no name for is listed by its number and kept in its place.
void TForm1::AddProjectileToList(int32_t kind) {
  // The name comes from the combo, so the array order above gives each kind its name.
  const bool known = kind >= 0 && kind < comboProjectiles->count();
  listProjectiles->addItem(known ? comboProjectiles->itemText(kind) : UnknownKindText(kind));
  g_projectileList.push_back(kind);
}

void TForm1::listProjectilesKeyDown(int key) {
  if (key != Qt::Key_Delete) return;
  // The row must also lie inside g_projectileList, as the list and the vector are kept in step row
  // for row.
  const int row = listProjectiles->currentRow();
  if (row < 0 || row >= static_cast<int>(g_projectileList.size())) return;
  // The list and the vector are rebuilt from a copy without the row, so AddProjectileToList adds
  // them again in step. Example: kinds [2, 40, 5] with row 0 deleted give [40, 5], with 40 listed
  // by its number.
  std::vector<int32_t> remaining = g_projectileList;
  remaining.erase(remaining.begin() + row);
  listProjectiles->clear();
  g_projectileList.clear();
  for (int32_t kind : remaining) {
    // Each known kind becomes the combo's current item in turn, so the combo ends on the last
    // known kind left.
    if (kind >= 0 && kind < comboProjectiles->count()) comboProjectiles->setCurrentIndex(kind);
    AddProjectileToList(kind);
  }
}

// Goes through exitProgram so the exit step can be replaced.
void TForm1::Exit1Click() { exitProgram(); }
