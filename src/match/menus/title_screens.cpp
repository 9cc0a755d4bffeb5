// The screens around the matches: intro pages, main menu, options, story, credits, pause, game
// over and the ladder's end.
#include <string>

#include "engine/font.h"
#include "match/menus/menu_actions.h"
#include "match/menus/screens.h"

namespace {

constexpr const char* kLogo = "images/interface/logo.png";
constexpr const char* kVolumeBar = "images/interface/bar.bmp";

struct TextPlace {
  const char* name;
  int32_t y;
};

// Text pictures of entries 0.. centred on x 400, after `first` pictures.
void CentredTexts(Menu& menu, uint32_t first, std::initializer_list<TextPlace> places) {
  uint8_t item = 0;
  for (const TextPlace& p : places) {
    menu.AddTextGraphic(first + item, p.name, item, 400, p.y, true);
    ++item;
  }
}

}  // namespace

void BuildTitleEntries(Menu& menu, MenuId id) {
  switch (id) {
    case MENU_INTRO3:
      MakeEntries(menu, 1, 0);
      menu.AddLink(0, "", MENU_MAIN);
      break;
    case MENU_MAIN:
      MakeEntries(menu, 5, 0);
      menu.AddLink(0, "SinglePlayer", MENU_FIGHTER_SELECT);
      menu.AddLink(1, "MultiPlayer", MENU_MULTIPLAYER);
      menu.AddLink(2, "Options", MENU_OPTIONS);
      menu.AddLink(3, "Credits", MENU_CREDITS);
      menu.AddAction(4, "Quit", MenuActionQuit);
      break;
    case MENU_STORY:
    case MENU_CREDITS: {
      const bool story = id == MENU_STORY;
      MakeEntries(menu, 1, 0);
      // A single text entry: on the story it starts the ladder, and on the credits it goes back.
      // The text itself is shown as the screen's message.
      menu.m_items[0].kind = ITEM_TEXT_ENTRY;
      menu.m_items[0].action = story ? MenuActionStartLadder : MenuActionBack;
      // A file that cannot be read shows "Error Loading Credits", on the story screen too.
      const std::string text = LoadTextFile(story ? "story.txt" : "credits.txt");
      // The story uses size 16 text wrapped at 500, and the credits size 32 text wrapped at 600.
      menu.SetMessage(text.c_str(), story ? 16 : 32, 600, 32);
      menu.m_messageWrap = story ? 500 : 600;
      break;
    }
    case MENU_OPTIONS:
      MakeEntries(menu, 4, 0);
      menu.AddAction(0, "Set Controls", MenuActionControls);
      menu.AddAction(1, "Sound Volume Control", MenuActionNone);
      menu.AddAction(2, "Music Volume Control", MenuActionNone);
      menu.AddLink(3, "Back", MENU_MAIN);
      // Left and right change the volume on the two volume entries; on the other two they run
      // MenuActionClear.
      menu.m_items[0].onLeft = menu.m_items[0].onRight = MenuActionClear;
      menu.m_items[1].onLeft = menu.m_items[1].onRight = MenuActionSoundVolume;
      menu.m_items[2].onLeft = menu.m_items[2].onRight = MenuActionMusicVolume;
      menu.m_items[3].onLeft = menu.m_items[3].onRight = MenuActionClear;
      break;
    case MENU_GAME_OVER:
      MakeEntries(menu, 1, 0);
      menu.m_items[0].textSize = 64;
      menu.AddLink(0, "Game Over", MENU_MAIN);
      break;
    case MENU_LADDER_END:
      MakeEntries(menu, 1, 0);
      menu.AddLink(0, "", MENU_MAIN);
      menu.m_messageWrap = 600;
      break;
    case MENU_PAUSE:
      MakeEntries(menu, 2, 0);
      menu.AddAction(0, "Resume", MenuActionResume);
      menu.AddAction(1, "Quit", MenuActionMainMenu);
      break;
    default:  // the first two intro pages and the closing screen have no entries
      break;
  }
}

void LoadTitlePictures(Menu& menu, MenuId id) {
  CTextureManager* textures = menu.Textures();
  // Taken after the entries were built, so it is one past this screen's last entry.
  const uint8_t none = NoEntry(menu);
  switch (id) {
    case MENU_INTRO1:
    case MENU_INTRO2:
    case MENU_INTRO3: {
      static constexpr const char* kPages[] = {"images/interface/intro1.bmp", "images/interface/intro2.png",
                                               "images/interface/intro3.bmp"};
      MakePictures(menu, 1);
      // Indexed by distance from MENU_INTRO1, so the three intro ids must stay consecutive and in
      // this order.
      menu.m_graphics[0].Set(kPages[id - MENU_INTRO1], textures, none, 0, 0, 1, "BACKGROUND");
      break;
    }
    case MENU_MAIN:
      MakePictures(menu, 6);
      menu.m_graphics[0].Set(kLogo, textures, none, 0, 0, 1, "GameLogo");
      CentredTexts(menu, 1,
                   {{"SinglePlayer", 320}, {"MultiPlayer", 360}, {"Options", 400}, {"Credits", 440}, {"Quit", 480}});
      menu.m_itemColor = kBlueItemColour;
      break;
    case MENU_OPTIONS:
      MakePictures(menu, 5);
      menu.m_graphics[0].Set(kLogo, textures, none, 0, 0, 1, "GameLogo");
      CentredTexts(menu, 1, {{"Adjust Controls", 320}, {"SFX", 360}, {"Music", 432}, {"Back", 504}});
      // The volume bar texture is kept as the panel, which DrawOptionsPanel draws twice.
      menu.m_panel = textures->AddTexture(kVolumeBar);
      menu.m_itemColor = kDimItemColour;
      break;
    case MENU_GAME_OVER:
      MakePictures(menu, 1);
      CentredTexts(menu, 0, {{"Game Over", 268}});
      break;
    case MENU_PAUSE:
      MakePictures(menu, 2);
      CentredTexts(menu, 0, {{"Resume", 440}, {"Quit", 480}});
      menu.m_itemColor = kDimItemColour;
      break;
    default:  // story, credits, ladder end and the closing screen show only their message
      break;
  }
}

// Each volume as a knob over its bar: 0 to 100 puts it between x 272 and 496.
int32_t VolumeKnobX(int32_t volume) { return 272 + static_cast<int32_t>(static_cast<double>(2.24f) * volume); }

void DrawOptionsPanel(Menu& menu, SpriteBatch* sprite) {
  if (menu.m_panel) {
    // The bars sit at y 400 and 472, and their knobs are drawn 8 pixels higher.
    DrawSprite(sprite, menu.m_panel->m_texture, nullptr, kOpaqueWhite, 272, 400, 1.0f, 1.0f);
    DrawSprite(sprite, menu.m_panel->m_texture, nullptr, kOpaqueWhite, 272, 472, 1.0f, 1.0f);
  }
  DrawFontText(sprite, "|", 32, VolumeKnobX(menu.m_soundVolume), 392, 0);
  DrawFontText(sprite, "|", 32, VolumeKnobX(menu.m_musicVolume), 464, 0);
}
