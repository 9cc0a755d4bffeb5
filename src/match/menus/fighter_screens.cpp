// The fighter grid of the single-player choice and of the network lobby, with the panel of the
// highlighted fighter: big icon, stat bars, name, favourite food and biography.
#include <string>

#include "engine/font.h"
#include "match/menus/menu_actions.h"
#include "match/menus/screens.h"
#include "world/fileio/fileio_odf.h"
#include "world/master_lists.h"
#include "world/names.h"
#include "world/roster/fighter_roster.h"

namespace {

// There is one menu entry and one icon for each fighter type.
constexpr uint8_t kFighterCount = kFighterTypeCount;
// Icons are 128-pixel cells drawn at half scale, so each one shows 64 pixels. This matches the
// 64-pixel grid step used below.
constexpr uint32_t kIconCell = 128;
constexpr float kIconScale = 0.5f;
constexpr uint8_t kPanelText = 16;

// Each stat bar has a caption, a row y, a bar colour, and the divisor that turns a stat into a
// horizontal scale.
struct StatBar {
  const char* caption;
  int32_t y;
  ColorARGB colour;
  int32_t divisor;
};

// Attack, defense, speed and weight, each a bar stretched by the value over its divisor.
constexpr StatBar kBars[] = {
    {"Attack", 160, MakeColor(255, 255, 63, 63), 32},
    {"Defense", 208, MakeColor(255, 63, 63, 255), 16},
    {"Speed", 256, MakeColor(255, 63, 255, 63), 32},
    {"Weight", 304, MakeColor(255, 255, 255, 0), 64},
};

}  // namespace

void BuildFighterEntries(Menu& menu, MenuId id) {
  MakeEntries(menu, kFighterCount, 0);
  // The fighter-select screen picks a fighter for the ladder; any other screen picks one in the
  // lobby.
  const MenuActionFn action = id == MENU_FIGHTER_SELECT ? MenuActionLadderFighter : MenuActionLobbyFighter;
  for (uint8_t e = 0; e < kFighterCount; ++e) menu.AddAction(e, "", action);
  // The grid is two rows high, so stepping by 2 moves one column. Entry e sits in column e/2 and
  // row e%2.
  menu.m_stepLeft = -2;
  menu.m_stepRight = 2;
}

void LoadFighterPictures(Menu& menu) {
  MakePictures(menu, kFighterCount);
  for (uint8_t e = 0; e < kFighterCount; ++e) {
    const std::string file = IconPictureOf(kFighterRoster[e]);
    MenuGraphics& g = menu.m_graphics[e];
    g.Set(file.c_str(), menu.Textures(), e, 0, 0, 2, "Character Icon");
    g.m_picture->SetCellSize(kIconCell, kIconCell);
    g.m_scale = kIconScale;
    // For example, entry 5 is in column 2, row 1, so it is drawn at x 208+128=336 and y
    // 368+64=432.
    g.m_picture->SetPosition(static_cast<float>(208 + 64 * (e / 2)), static_cast<float>(368 + 64 * (e % 2)), 1.0f);
  }
  // The meter picture supplies the texture that is stretched into each stat bar.
  menu.m_panel = menu.Picture("images/interface/meter.bmp");
  menu.m_countdownX = 640;
  menu.m_countdownY = 32;
  menu.m_highlight = menu.Picture("images/interface/MenuHighLight.bmp");
}

void DrawFighterPanel(Menu& menu, SpriteBatch* sprite) {
  // A selection outside the grid draws no panel.
  if (menu.m_selected < 0 || menu.m_selected >= kFighterCount) return;
  CFileioODF data;
  // The grid position is mapped to a fighter type, and that fighter's data file is loaded again on
  // every draw.
  const auto fighter = static_cast<int32_t>(FighterTypeOfChoice(static_cast<uint32_t>(menu.m_selected)));
  LoadDataFile(data, PlayerDataPath(FighterName(fighter)), ObjectFileUse::Fighter(fighter));
  const PlayerData& player = *data.GetPlayerData();
  const SpriteData& body = *data.GetSpriteData();

  // The highlighted icon once more, whole, in the top left corner.
  if (static_cast<size_t>(menu.m_selected) < menu.m_graphics.size()) {
    DisplayInfo& icon = *menu.m_graphics[menu.m_selected].m_picture;
    // The transform, draw offset and frame are saved and restored, so the grid icon is drawn as
    // before once this copy is done.
    const Transform2D saved = sprite->GetTransform();
    const Vec3 offset = icon.m_drawOffset;
    const uint32_t frame = icon.GetCurrentFrame();
    icon.SetDrawOffset(32.0f, 32.0f, 0.0f);
    icon.SetCurrentFrame(0);
    icon.Draw(sprite, 1.0f, 1.0f, 0.0f);
    icon.m_drawOffset = offset;
    icon.SetCurrentFrame(frame);
    sprite->SetTransform(saved);
  }

  SelectFont(1);
  // The order of the values matches kBars: strength, defense, speed, and the sprite's mass.
  const uint32_t values[] = {static_cast<uint32_t>(player.strength), static_cast<uint32_t>(player.defense),
                             static_cast<uint32_t>(player.speed), static_cast<uint32_t>(body.mass)};
  for (size_t i = 0; i < std::size(kBars); ++i) {
    const StatBar& bar = kBars[i];
    DrawFontText(sprite, bar.caption, kPanelText, 32, bar.y, 0);
    if (menu.m_panel) {
      // For example, a strength of 48 over the divisor 32 gives a bar 1.5 times the meter width.
      // The height stays at 1, drawn 16 pixels below the caption.
      const float scale = static_cast<float>(values[i]) / static_cast<float>(bar.divisor);
      DrawSprite(sprite, menu.m_panel->m_texture, nullptr, bar.colour, 32.0f, static_cast<float>(bar.y + 16), scale,
                 1.0f);
    }
  }
  DrawFontText(sprite, "Name", kPanelText, 160, 32, 0);
  DrawFontText(sprite, player.name.c_str(), kPanelText, 240, 32, 0);
  DrawFontText(sprite, "Food", kPanelText, 160, 64, 0);
  const char* food = FoodName(player.favoriteFood);
  // A null food name is shown as "none".
  DrawFontText(sprite, food ? food : "none", kPanelText, 240, 64, 0);
  DrawFontText(sprite, "Bio", kPanelText, 160, 104, 0);
  // The biography wraps at 600 pixels.
  SetFontWrap(600);
  DrawFontText(sprite, player.bio.c_str(), kPanelText, 240, 104, 0);
  // Only the lobby shows the player and ready counts and the wins, losses and ties.
  if (menu.m_menuId == MENU_LOBBY) {
    DrawFontText(sprite, "Players", kPanelText, 640, 384, 0);
    DrawFontNumber(sprite, menu.m_players, kPanelText, 640, 416);
    DrawFontText(sprite, "Ready", kPanelText, 640, 480, 0);
    DrawFontNumber(sprite, menu.m_ready, kPanelText, 640, 512);
    DrawFontText(sprite, "Wins\n\nLosses\n\nTies", kPanelText, 16, 416, 0);
    // The three stats are drawn 32 pixels apart, starting level with the first label.
    for (int i = 0; i < 3; ++i) DrawFontNumber(sprite, menu.m_stats[i], kPanelText, 160, 416 + 32 * i);
  }
  // This undoes SelectFont and SetFontWrap, so later text uses the default font.
  ResetFont();
}
