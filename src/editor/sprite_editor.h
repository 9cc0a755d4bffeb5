#pragma once
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "editor/box_checks.h"
#include "editor/form_text.h"
#include "editor/prompts.h"
#include "editor/rect_table.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_odf.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class ColorBox;
class FrameView;

// The sprite editor's one window: every field of an object, sprite or player data file in
// boxes, a sprite sheet frame by frame, and the typed collision rectangles of each frame.
// Handlers carry the names of the controls and events they serve.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // The prompts answer the editor's questions and file choices; the form does not own them.
  explicit TForm1(Prompts* prompts = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // Menu items.
  void ObjOpenClick();
  void ObjSaveClick();
  void OpenCollisionClick();
  void CollisionSaveClick();
  void Exit1Click();
  void Setallframetimeintervalstothefirst1Click();
  void SetallEndYforBodyRectstoCurrent1Click();
  void LockNumberofFrames1Click();

  // Buttons.
  void Button1Click();  // "Load": a sprite sheet
  void Button3Click();  // "Choose Sound File"
  void Button4Click();  // "Add ---------->"
  void btnDeleteRectClick();
  void btnSetRectDataClick();

  // The frame view's timer and its drawing steps.
  void timerRectDrawerTimer();
  void DrawCurrentFrame();
  void DrawFrameRects();
  void DrawCollisionRect(int startX, int startY, int kind, int endY, int endX);

  // The frame view's mouse, in the cell's pixels.
  void imgDisplayFramesMouseDown(int x, int y);
  void imgDisplayFramesMouseMove(int x, int y);
  void imgDisplayFramesMouseUp(int x, int y);

  // Selection controls.
  void scrollFramesChange();
  void scrollColRectsChange();
  void comboNormalAtksChange();
  void comboAtkTypeChange();
  void comboSpAtksChange();
  void comboSoundListChange();
  void listProjectilesKeyDown(int key);

  // Frame count.
  void edNumFramesEnter();
  void edNumFramesExit();

  // Runs the exit check of a box as if it had lost the focus.
  void LeaveBox(QWidget* box);

  // What exit does; the program ends through it (replaceable so tests can watch it).
  std::function<void()> exitProgram;

  // Controls (named as the form names them).
  QScrollBar* scrollFrames;
  QLabel* lblFrameNumber;
  QLineEdit *edNumFrames, *edMTI, *edFTI, *edStartFrameNum, *edObjID, *edFrameX, *edFrameY;
  QLineEdit* edLifeTime;
  QLineEdit *edNormal, *edMass, *edBounceCoeff, *edFrictionCoeff;
  QLineEdit *edProjectileDamage, *edProjectileKnockBack, *edProjectileAngle;
  QComboBox* comboSoundList;
  QLineEdit* edSoundFileName;
  QPushButton* Button3;
  QLineEdit *edName, *edStr, *edSpeed, *edDefense, *edStyle;
  QComboBox* comboFood;
  QPlainTextEdit *edBio, *edEndStory;
  QComboBox* comboProjectiles;
  QPushButton* Button4;
  QListWidget* listProjectiles;
  QComboBox *comboNormalAtks, *comboAtkType;
  QLineEdit *edAtkAngle, *edKnockBackStrike;
  QComboBox* comboSpAtks;
  QLineEdit *edKnockBackAngle, *edKnockBack, *edRawDamage, *edEnergyCost;
  QGroupBox* RectangleMode;
  QRadioButton *radioDraw, *radioEdit;
  QLabel *lblCollisionMax, *lblCollisionNum;
  QScrollBar* scrollColRects;
  QComboBox* comboCollisionType;
  QLineEdit *edStartX, *edStartY, *edEndX, *edEndY;
  QPushButton *btnDeleteRect, *btnSetRectData;
  ColorBox *colorBoxBody, *colorBoxAttack, *colorBoxFood, *colorBoxSolid, *colorBoxOut;
  QPushButton* Button1;
  QImage imgObjectImage;  // the loaded sheet, never shown itself
  FrameView* imgDisplayFrames;
  QTimer* timerRectDrawer;
  QAction *ObjOpen, *ObjSave, *OpenCollision, *CollisionSave, *Exit1;
  QAction *Setallframetimeintervalstothefirst1, *SetallEndYforBodyRectstoCurrent1,
      *LockNumberofFrames1;

  // Working records.
  CFileioODF g_odfFile{FileioProgram::Editor};
  CFileioCDF g_cdfFile{FileioProgram::Editor};
  std::vector<FrameTiming> g_frameTimes;
  ObjectHeader g_objectHeader{};
  SpriteData g_spriteData{};
  PlayerData g_playerData{};
  std::vector<int32_t> g_projectileList;
  CollisionTable g_rectTable;
  std::vector<int32_t> g_usedRectCounts;
  CollisionRect g_drawingRect{};
  bool g_notDrawing = true;
  int32_t g_savedNumFrames = 1;

  // Counts read back from the controls.
  int CurrentFrame() const;
  int SlotCount() const;
  int SelectedSlot() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ExitBox {
    QWidget* box;
    void (TForm1::*handler)();
  };

  void BuildForm();
  void BuildMenus();
  void FormCreate();
  QLineEdit* NewBox(int maxLength);
  void Connect();
  // Runs a handler so that no error crosses Qt's event loop: a failure ends the handler
  // and is shown with its text.
  void Guard(const std::function<void()>& handler);

  // Box checks: each returns true when the box was edited and its text passed; a box still
  // showing its record's value is not checked (false, without a message).
  bool CheckBox(QLineEdit* box, const BoxRule& rule);
  // The check of a box that sizes the frame view: the view's timer runs while it passes.
  void RunViewSizeCheck(QLineEdit* box, const BoxRule& rule);
  void edMTIExit();
  void edFTIExit();
  void edStartFrameNumExit();
  void edObjIDExit();
  void edNormalExit();
  void edLifeTimeExit();
  void edMassExit();
  void edBounceCoeffExit();
  void edFrictionCoeffExit();
  void edProjectileAngleExit();
  void edProjectileKnockBackExit();
  void edStrExit();
  void edSpeedExit();
  void edDefenseExit();
  void edAtkAngleExit();
  void edKnockBackStrikeExit();
  void edKnockBackAngleExit();
  void edKnockBackExit();
  void edRawDamageExit();
  void edEnergyCostExit();
  void edNumFramesChange();
  void edFrameXChange();
  void edFrameYChange();
  void edSoundFileNameChange();
  void edRectEditChange(QLineEdit* box, const char* message);
  void LongTextChange(QPlainTextEdit* box);

  // Shared steps.
  void CommitFrameCount(int frames, bool keepRects = false);
  void TakeFileFrameCount(int32_t fileFrames);
  void SetSlotCount(int slots);
  void ShowSlot(int slot);
  void ShowRectEdits(const CollisionRect& rect);
  bool ReadRectEdits(CollisionRect& rect);
  bool CheckRectOrder(const CollisionRect& rect);
  void RecountUsedRects();
  void StoreDrawnRect();
  void EnableFrameTools();
  void FillFormFromObjectFile();
  void SetBoxText(QWidget* box, const QString& text);
  // A record's value as a box was shown it: a number, or a text field's every byte.
  using ShownValue = std::variant<std::monostate, int32_t, float, std::string>;
  // Shows a value of a working record in its box. While the box holds that text, however it got
  // back to it, the box counts as not edited: its check stays silent and the record keeps the
  // value it was shown with, also one the box would refuse or read back differently.
  void ShowRecordValue(QWidget* box, const QString& text, ShownValue value = {});
  template <std::size_t N>
  void ShowText(QWidget* box, const fileio::FixedText<N>& field) {
    ShowRecordValue(box, FromLatin1Bytes(std::string(field.view())), TextBytes(field));
  }
  bool Edited(const QWidget* box) const;
  QString BoxText(const QWidget* box) const;
  // The value a box was shown with, if it was shown one of that type.
  template <typename T>
  T ShownOr(const QWidget* box, T fallback) const {
    const auto shown = m_shown.find(box);
    const T* value = shown == m_shown.end() ? nullptr : std::get_if<T>(&shown->second.value);
    return value ? *value : fallback;
  }
  // A box's check on leaving it, and the field it shows: the box's value once it is edited and
  // passes; the value the field was shown with while the box holds the text it was shown.
  template <typename T, typename Read>
  void TakeBox(QLineEdit* box, const BoxRule& rule, T* field, Read read);
  // What a save writes for a box's field: the value it was shown with while the box is not edited.
  int32_t SavedWhole(const QLineEdit* box, int32_t recordValue) const;
  float SavedDecimal(const QLineEdit* box, float recordValue) const;
  // A text field as a box leaves it: every byte it was shown with while the box is not edited;
  // else the box's text, in which a long text keeps the file's bytes where the user changed
  // nothing.
  template <std::size_t N>
  void SaveText(fileio::FixedText<N>& field, const QWidget* box) const {
    const std::string bytes = SavedTextBytes(box, TextBytes(field));
    std::copy_n(bytes.data(), N, field.bytes.data());
  }
  std::string SavedTextBytes(const QWidget* box, std::string fieldBytes) const;
  // The text an edited box gives a field that held `fieldText`, before it is cut to the field.
  std::string EditedText(const QWidget* box, std::string_view fieldText) const;
  std::vector<std::pair<QLineEdit*, int32_t*>> WholeFieldBoxes();
  std::vector<std::pair<QLineEdit*, float*>> DecimalFieldBoxes();
  void AddProjectileToList(int32_t kind);
  FrameTiming* CurrentFrameTiming();
  NormalAttack* SelectedNormalAttack();
  SpecialAttack* SelectedSpecialAttack();
  using SoundFileName = decltype(SpriteData::soundFiles)::value_type;
  SoundFileName* SelectedSoundSlot();
  QColor PenColor(int kind) const;

  DialogPrompts m_dialogPrompts{this};
  Prompts* m_prompts;
  std::vector<ExitBox> m_exitBoxes;
  struct Shown {
    QString text;  // as the box holds it
    ShownValue value;
  };
  std::map<const QWidget*, Shown> m_shown;  // what each box was last shown of a record
  struct TypedText {
    QString text;
    std::size_t bytes = 0;  // as a save writes it
  };
  std::map<const QWidget*, TypedText> m_typedTexts;  // each long text box's last text it took
  int m_suppressFocusChecks = 0;
  QColor m_penColor{0, 0, 0};
  bool m_penDashed = false;
};
