// The screens of the network game: join or host, the host's settings, and the two pop-up lists
// of levels and game modes.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "match/menus/menu_actions.h"
#include "match/net/server_history.h"
#include "match/menus/screens.h"
#include "match/run_game.h"
#include "world/fileio/fileio_ldf.h"

namespace {

constexpr const char* kTextBox = "images/interface/textbox.bmp";
constexpr const char* kNumberBox = "images/interface/numberbox.bmp";
constexpr const char* kWideNumberBox = "images/interface/numberbox2.bmp";
constexpr const char* kLogo = "images/interface/logo.png";
constexpr uint8_t kCaptionSize = 16;
// Caps the listed server addresses at ten, which keeps the multiplayer screen at no more than 13
// entries plus 2 labels and 16 pictures.
constexpr int32_t kHistoryMax = 10;

// The name a level shows: the name stored in its file, at most 63 characters.
std::string LevelDisplayName(const std::string& level) {
  // The file is named from the base name, so "Map1" reads "datafiles/ldf/Map1.ldf"; each call
  // reads the file again.
  const CFileioLDF file("datafiles/ldf/" + level + ".ldf");
  return std::string(file.m_levelName.view().substr(0, 63));
}

// Only the kind, text and action are set; filter, maxLength and editable keep the defaults
// MakeEntries gave, and callers set them afterwards.
void TextEntry(Menu& menu, uint32_t i, const char* text, MenuActionFn action) {
  MenuItem& item = menu.m_items[i];
  item.kind = ITEM_TEXT_ENTRY;
  item.text = text;
  item.action = action;
}

// A caption is a text entry that does nothing when activated, drawn at the caption size.
void Caption(Menu& menu, uint32_t i, const char* text) {
  TextEntry(menu, i, text, MenuActionNone);
  menu.m_items[i].textSize = kCaptionSize;
}

}  // namespace

// The order here is the index order used by the pop-ups and by MenuActionHost's mode search; the
// static_assert ties both counts to kLevelCount and kGameModeCount, so those loops stay in range.
const char* const LevelNames[] = {"Map1", "Map2", "Map3", "Map4", "Map5", "Map6", "Map7", "Map8"};
const char* const ModeNames[] = {"Survival", "Serial Killer"};
static_assert(std::size(LevelNames) == kLevelCount && std::size(ModeNames) == kGameModeCount);

void BuildNetworkEntries(Menu& menu, MenuId id) {
  switch (id) {
    // Layout: entries 0 to 2 are Host, the address box and Back; 3 to n+2 are remembered
    // addresses; n+3 and n+4 are the two labels. With four addresses this is MakeEntries(7, 2),
    // with labels at 7 and 8. LoadNetworkPictures recovers n as m_itemCount - 3, so both must keep
    // this layout.
    case MENU_MULTIPLAYER: {
      LoadServerHistory();
      // A negative count lists nothing, and more than ten lists only the first ten.
      const int32_t n = std::clamp(GetServerHistoryCount(), 0, kHistoryMax);
      MakeEntries(menu, static_cast<uint8_t>(n + 3), 2);
      menu.AddLink(0, "Host", MENU_HOST);
      TextEntry(menu, 1, "", MenuActionJoin);
      menu.m_items[1].filter = FILTER_ADDRESS;
      menu.m_items[1].maxLength = 15;
      menu.AddAction(2, "Back", MenuActionBack);
      for (int32_t k = 0; k < n; ++k) {
        const char* address = GetServerHistory(k);
        // A missing address shows as empty text, but the entry still joins.
        menu.AddAction(static_cast<uint32_t>(3 + k), address ? address : "", MenuActionJoin);
      }
      // Both labels lie past m_itemCount, in the label part of the array; they are made as actions
      // that do nothing.
      menu.AddAction(static_cast<uint32_t>(n + 3), "Join Host:", MenuActionNone);
      menu.m_items[n + 3].textSize = kCaptionSize;
      menu.AddAction(static_cast<uint32_t>(n + 4), "Server History", MenuActionNone);
      break;
    }
    case MENU_HOST: {
      // Six entries (Host, mode, level, bots, players, lives) and six labels (the address line and
      // five captions). MenuActionHost reads entries 1 to 5 in this order.
      MakeEntries(menu, 6, 6);
      menu.AddAction(0, "Host", MenuActionHost);
      TextEntry(menu, 1, ModeNames[0], MenuActionModePopup);
      // Not editable, so mode and level text change only through their pop-ups and stay names from
      // the tables.
      menu.m_items[1].editable = 0;
      TextEntry(menu, 2, LevelNames[0], MenuActionLevelPopup);
      menu.m_items[2].editable = 0;
      // The entry shows the level's stored name, while its text keeps the base name that
      // MenuActionHost copies into m_level.
      menu.m_items[2].displayText = LevelDisplayName(LevelNames[0]);
      const struct {
        const char* text;
        int8_t most;
        InputFilter filter;
      } numbers[] = {{"0", 1, FILTER_BOTS}, {"8", 1, FILTER_PLAYERS}, {"4", 2, FILTER_DIGITS}};
      for (uint32_t i = 0; i < 3; ++i) {
        TextEntry(menu, 3 + i, numbers[i].text, MenuActionNone);
        menu.m_items[3 + i].maxLength = numbers[i].most;
        menu.m_items[3 + i].filter = numbers[i].filter;
      }
      // "Server IP\n" is 10 characters, so cutting the whole line at 25 leaves at most 15
      // characters of address.
      TextEntry(menu, 6, (std::string("Server IP\n") + menu.m_address).substr(0, 25).c_str(), MenuActionNone);
      Caption(menu, 7, "Mode:");
      Caption(menu, 8, "Level:");
      Caption(menu, 9, "Number of\nAI Bots:");
      Caption(menu, 10, "Max\nPlayers:");
      Caption(menu, 11, "Number of\nLives:");
      break;
    }
    case MENU_LEVEL_POPUP:
      MakeEntries(menu, kLevelCount, 0);
      for (uint32_t k = 0; k < kLevelCount; ++k) {
        menu.AddAction(k, LevelNames[k], MenuActionNone);
        menu.m_items[k].displayText = LevelDisplayName(LevelNames[k]);
      }
      break;
    case MENU_MODE_POPUP:
      MakeEntries(menu, kGameModeCount, 0);
      for (uint32_t k = 0; k < kGameModeCount; ++k) menu.AddAction(k, ModeNames[k], MenuActionNone);
      break;
    default:
      break;
  }
}

void LoadNetworkPictures(Menu& menu, MenuId id) {
  CTextureManager* textures = menu.Textures();
  switch (id) {
    case MENU_MULTIPLAYER: {
      // n is the number of listed addresses. Pictures: 0 logo, 1 Host, 2 address box, 3 Back, 4 to
      // n+3 one box per address, n+4 and n+5 the labels, so n+6 in all.
      const uint32_t n = menu.m_itemCount - 3u;
      MakePictures(menu, n + 6);
      // NoEntry is one past the last entry, so the logo belongs to no entry.
      menu.m_graphics[0].Set(kLogo, textures, NoEntry(menu), 0, 0, 1, "GameLogo");
      menu.AddTextGraphic(1, "Host", 0, 192, 288, false);
      menu.m_graphics[2].Set(kTextBox, textures, 1, 192, 324, 2, "Join Game");
      menu.AddTextGraphic(3, "Back", 2, 192, 360, false);
      for (uint32_t k = 0; k < n; ++k) {
        // Address boxes step 36 pixels down from 432: with two addresses they sit at 432 and 468.
        menu.m_graphics[4 + k].Set(kTextBox, textures, static_cast<uint8_t>(3 + k), 224,
                                   static_cast<uint16_t>(432 + 36 * k), 2, "Join Game");
      }
      menu.AddTextGraphic(4 + n, "TextJoin", static_cast<uint8_t>(n + 3), 32, 332, false);
      menu.AddTextGraphic(5 + n, "TextHist", static_cast<uint8_t>(n + 4), 224, 400, false);
      menu.m_itemColor = kBlueItemColour;
      break;
    }
    case MENU_HOST:
      // One picture per entry; picture i carries entry i.
      MakePictures(menu, 12);
      menu.AddTextGraphic(0, "Host", 0, 192, 256, false);
      menu.m_graphics[1].Set(kTextBox, textures, 1, 192, 320, 2, "Mode");
      menu.m_graphics[2].Set(kTextBox, textures, 2, 192, 384, 2, "Level");
      menu.m_graphics[3].Set(kNumberBox, textures, 3, 192, 448, 2, "NumBots");
      menu.m_graphics[4].Set(kNumberBox, textures, 4, 192, 488, 2, "MaxPlayers");
      menu.m_graphics[5].Set(kWideNumberBox, textures, 5, 192, 528, 2, "NumLives");
      menu.AddTextGraphic(6, "HostIP", 6, 192, 168, false);
      menu.AddTextGraphic(7, "Mode", 7, 96, 336, false);
      menu.AddTextGraphic(8, "Level", 8, 96, 392, false);
      menu.AddTextGraphic(9, "BotNum", 9, 48, 448, false);
      menu.AddTextGraphic(10, "MaxPlayers", 10, 48, 488, false);
      menu.AddTextGraphic(11, "LivesNum", 11, 48, 528, false);
      menu.m_itemColor = kBlueItemColour;
      break;
    case MENU_LEVEL_POPUP:
    case MENU_MODE_POPUP: {
      const char* name = id == MENU_LEVEL_POPUP ? "Level" : "Mode";
      MakePictures(menu, menu.m_itemCount);
      for (uint8_t k = 0; k < menu.m_itemCount; ++k) {
        // Box k sits at y 32·(k+1), so the eight levels run from 32 to 256.
        menu.m_graphics[k].Set(kTextBox, textures, k, 0, static_cast<uint16_t>(32 * (k + 1)), 2, name);
      }
      menu.m_itemColor = kBlueItemColour;
      break;
    }
    default:
      break;
  }
}

// The selection is moved down after Host and the selected entry's text is read each time. The
// values are therefore taken in the order the host screen's entries were built: mode, level, bots,
// players, lives.
void MenuActionHost(Menu& menu) {
  menu.m_command = MENUCMD_HOST;
  auto text = [&menu]() -> const std::string& { return menu.m_items[menu.m_selected].text; };
  menu.MoveDown();
  for (uint32_t mode = 0; mode < kGameModeCount; ++mode) {
    // Text matching no mode name leaves m_argMode unchanged.
    if (text() == ModeNames[mode]) menu.m_argMode = mode;
  }
  menu.MoveDown();
  // Zeroing first terminates the name, because std::string::copy writes no terminator and copies
  // at most one byte less than the buffer.
  std::fill(std::begin(menu.m_level), std::end(menu.m_level), '\0');
  text().copy(menu.m_level, sizeof menu.m_level - 1);
  menu.MoveDown();
  // Only a first character 0 to 7 counts; "9" or empty text leaves m_argBots unchanged.
  if (!text().empty() && text()[0] >= '0' && text()[0] <= '7') menu.m_argBots = text()[0] - '0';
  menu.MoveDown();
  // Here 0 to 8 is accepted, so "8" gives 8 players.
  if (!text().empty() && text()[0] >= '0' && text()[0] <= '8') menu.m_arg = text()[0] - '0';
  menu.MoveDown();
  const std::string& lives = text();
  // One or two leading digits: "4" gives 4, "12" gives 12, "4x" gives 4. Other text leaves
  // m_argLives unchanged.
  if (!lives.empty() && lives[0] >= '0' && lives[0] <= '9') {
    menu.m_argLives = lives[0] - '0';
    if (lives.size() > 1 && lives[1] >= '0' && lives[1] <= '9') menu.m_argLives = 10 * (lives[0] - '0') + lives[1] - '0';
  }
}
