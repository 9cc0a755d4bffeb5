// The menu overlay and its screens on the default data set and a real device: every screen
// builds and draws from the data set's pictures and texts, and the overlay's keys, typing,
// pop-ups, mouse, timers and drawing behave as a player meets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "engine/font.h"
#include "fixtures/broken_files.h"
#include "fixtures/media_files.h"
#include "fixtures/shadow_data.h"
#include "fixtures/temp_dir.h"
#include "match/menus/menu.h"
#include "match/menus/screens.h"
#include "platform/clock.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_ldf.h"

namespace {

class MenuOnDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    m_chdir = std::make_unique<fixtures::ScopedChdir>(dataset_test::DataDir());
    ASSERT_TRUE(m_devices.Open("menus"));
    ASSERT_TRUE(LoadFonts(m_devices.textures));
    platform::SetClockForTest(100000);
  }
  void TearDown() override { platform::ReleaseClockForTest(); }

  std::unique_ptr<Menu> Open(MenuId id) {
    auto menu = std::make_unique<Menu>(m_devices.gfx.m_device, 1);
    menu->SetMenu(id);
    return menu;
  }
  // The menu drawn alone on a black screen.
  std::vector<uint32_t> Draw(Menu& menu) {
    m_devices.gfx.Clear(0, 0, 0);
    {
      SpriteBatch sprite(m_devices.gfx.m_device);
      EXPECT_TRUE(sprite.Begin());
      menu.DrawContents(&sprite);
      menu.DrawHighlights(&sprite);
    }
    return m_devices.gfx.m_device->ReadPixels(0, 0, 800, 600);
  }
  std::vector<uint32_t> DrawText(const char* text, uint8_t size, int32_t x, int32_t y) {
    m_devices.gfx.Clear(0, 0, 0);
    {
      SpriteBatch sprite(m_devices.gfx.m_device);
      EXPECT_TRUE(sprite.Begin());
      DrawFontText(&sprite, text, size, x, y, 0);
    }
    return m_devices.gfx.m_device->ReadPixels(0, 0, 800, 600);
  }
  void Advance(Menu& menu, uint32_t ms) {
    platform::AdvanceClockForTest(ms);
    menu.Update();
  }

  std::unique_ptr<fixtures::ScopedChdir> m_chdir;
  dataset_test::GameDevices m_devices;
};

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1) {
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (a[y * 800 + x] & 0xFFFFFF) != (b[y * 800 + x] & 0xFFFFFF);
  return n;
}

TEST_F(MenuOnDataSet, EveryScreenBuildsAndDrawsFromTheDataSet) {
  const MenuId screens[] = {MENU_INTRO1,  MENU_INTRO2,     MENU_INTRO3, MENU_MAIN,      MENU_FIGHTER_SELECT,
                            MENU_LOBBY,   MENU_LOBBY_AGAIN, MENU_STORY,  MENU_OPTIONS,   MENU_CREDITS,
                            MENU_MULTIPLAYER, MENU_HOST,   MENU_RESULT, MENU_GAME_OVER, MENU_LADDER_END,
                            MENU_PAUSE,   MENU_LEVEL_POPUP, MENU_MODE_POPUP};
  for (MenuId id : screens) {
    SCOPED_TRACE(id);
    std::unique_ptr<Menu> menu;
    try {
      menu = Open(id);
    } catch (const ErrorMessage& message) {
      FAIL() << message.Text();
    }
    EXPECT_NE(menu->m_cursor, nullptr);
    for (const MenuGraphics& g : menu->m_graphics) {
      ASSERT_NE(g.m_picture, nullptr);
      if (g.m_picture->m_texture) EXPECT_GT(g.m_picture->m_cellHeight, 0u) << g.m_name;
    }
    // The fighter screens read the highlighted fighter's player file on every drawn frame.
    const int drawings = id == MENU_FIGHTER_SELECT || id == MENU_LOBBY || id == MENU_LOBBY_AGAIN ? 10 : 1;
    for (int e = 0; e < drawings; ++e) {
      menu->m_selected = static_cast<int16_t>(e);
      std::vector<uint32_t> pixels;
      try {
        pixels = Draw(*menu);
      } catch (const ErrorMessage& message) {
        FAIL() << message.Text();
      }
      if (e == 0) {
        fixtures::WritePicture(dataset_test::PictureDir() + "/menu_" + std::to_string(id) + ".bmp", pixels, 800, 600);
      }
    }
  }
  // The story and the credits come from their files, not the loader's fallback.
  EXPECT_NE(Open(MENU_STORY)->m_message.find("Quorvale"), std::string::npos);
  EXPECT_NE(Open(MENU_CREDITS)->m_message.find("QUORVALE"), std::string::npos);
  // The fighter icons hold two frames of 128 x 128.
  const auto select = Open(MENU_FIGHTER_SELECT);
  for (const MenuGraphics& g : select->m_graphics) {
    ASSERT_NE(g.m_picture->m_texture, nullptr);
    EXPECT_EQ(g.m_picture->m_texture->m_width, 128u);
    EXPECT_EQ(g.m_picture->m_texture->m_height, 256u);
  }
}

TEST_F(MenuOnDataSet, ABrokenPlayerFileOnTheFighterScreenIsNamed) {
  fixtures::ShadowData data(dataset_test::DataDir());
  const std::string player = "datafiles/pdf/Kadrel.pdf";
  fixtures::MakeBroken(data / player, fixtures::Broken::Cut, dataset_test::ReadBytes(data / player));
  fixtures::ScopedChdir here(data.Path());
  const auto select = Open(MENU_FIGHTER_SELECT);
  select->m_selected = 0;
  try {
    Draw(*select);
    ADD_FAILURE() << "the panel drew a broken file";
  } catch (const ErrorMessage& message) {
    EXPECT_EQ(std::string(message.Text()), "(CFileioODF::Load) Invalid Object Data File\n" + player);
  }
}

TEST_F(MenuOnDataSet, ScreensThatDoNotExistAreErrors) {
  const auto menu = Open(MENU_MAIN);
  for (int id : {11, 13, 14}) {
    try {
      menu->SetMenu(static_cast<MenuId>(id));
      ADD_FAILURE() << id;
    } catch (const ErrorMessage& message) {
      EXPECT_NE(std::string(message.Text()).find("(Menu::LoadMenuGFX) Went to a menu that doesn't exist"),
                std::string::npos);
      EXPECT_NE(std::string(message.Text()).find("(Menu::LoadMenuGFX) Couldn't load a menu image"), std::string::npos);
    }
  }
  try {
    menu->SetMenu(static_cast<MenuId>(24));
    ADD_FAILURE();
  } catch (const ErrorMessage& message) {
    EXPECT_STREQ(message.Text(), "(Menu::SetMenu) Error has occurred within Menu");
  }
}

TEST_F(MenuOnDataSet, TextEntriesTakeWhatTheirFilterAcceptsUpToTheirLength) {
  struct Case {
    MenuId screen;
    int16_t entry;
    std::string typed;  // '\b' is backspace
    std::string expected;
  } cases[] = {
      {MENU_HOST, 4, "5", "5"},     // a full one-character entry has its character replaced
      {MENU_HOST, 3, "9", "0"},     // the computer players take 0 to 7
      {MENU_HOST, 4, "1", "8"},     // the most players take 2 to 8
      {MENU_HOST, 5, "\b12", "12"},  // two characters of lives
      {MENU_HOST, 5, "23", "43"},    // the second replaced once full
      {MENU_HOST, 5, "\b\b\b", ""},  // backspace on an empty entry changes nothing
      {MENU_HOST, 1, "x\b", "Survival"},  // the mode is chosen, not typed
      {MENU_MULTIPLAYER, 1, "192.168.100.2003", "192.168.100.203"},
      {MENU_MULTIPLAYER, 1, "ab10.0.0.1", "10.0.0.1"},
      {MENU_MULTIPLAYER, 0, "7", "Host"},  // a link takes no typing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto menu = Open(c.screen);
    menu->m_selected = c.entry;
    for (char ch : c.typed) {
      if (ch == '\b') {
        menu->DeleteChar();
      } else {
        menu->InsertChar(ch);
      }
    }
    EXPECT_EQ(menu->m_items[c.entry].text, c.expected);
  }
}

TEST_F(MenuOnDataSet, TheLevelPopUpLendsItsChoiceToTheEntryThatOpenedIt) {
  const auto host = Open(MENU_HOST);
  EXPECT_EQ(host->m_items[2].displayText, CFileioLDF("datafiles/ldf/Map1.ldf").m_levelName.c_str());
  host->m_selected = 2;
  host->Select();
  ASSERT_NE(host->m_popup, nullptr);
  EXPECT_EQ(host->m_popup->m_menuId, MENU_LEVEL_POPUP);
  EXPECT_EQ(host->m_popup->m_graphics[0].m_picture->m_pos.y, 384 + 32);
  host->m_command = MENUCMD_MOUSE;
  host->MoveDown();
  host->MoveDown();
  EXPECT_EQ(host->m_selected, 2) << "the keys move only the pop-up";
  EXPECT_EQ(host->m_popup->m_selected, 2);
  host->InsertChar('1');  // typing goes to the pop-up, whose entries take none
  host->Select();
  EXPECT_EQ(host->m_popup, nullptr);
  EXPECT_EQ(host->m_items[2].text, "Map3");
  EXPECT_EQ(host->m_items[2].displayText, CFileioLDF("datafiles/ldf/Map3.ldf").m_levelName.c_str());
  EXPECT_EQ(host->m_command, MENUCMD_MOUSE);

  // The menu key closes the pop-up and nothing else.
  host->m_selected = 1;
  host->Select();
  ASSERT_NE(host->m_popup, nullptr);
  host->Back();
  EXPECT_EQ(host->m_popup, nullptr);
  EXPECT_EQ(host->m_menuId, MENU_HOST);
  EXPECT_EQ(host->m_items[1].text, "Survival");
}

TEST_F(MenuOnDataSet, TheHostScreenIsReadIntoTheCommand) {
  const auto host = Open(MENU_HOST);
  host->Select();
  EXPECT_EQ(host->m_command, MENUCMD_HOST);
  EXPECT_EQ(host->m_argMode, 0u);
  EXPECT_STREQ(host->m_level, "Map1");
  EXPECT_EQ(host->m_argBots, 0);
  EXPECT_EQ(host->m_arg, 8);
  EXPECT_EQ(host->m_argLives, 4);
  EXPECT_EQ(host->m_selected, 5);

  host->m_items[1].text = "Serial Killer";
  host->m_items[3].text.clear();  // an emptied entry leaves its value
  host->m_items[5].text = "12";
  host->m_argBots = 3;
  host->m_selected = 0;
  host->Select();
  EXPECT_EQ(host->m_argMode, 1u);
  EXPECT_EQ(host->m_argBots, 3);
  EXPECT_EQ(host->m_argLives, 12);
}

TEST_F(MenuOnDataSet, KeysMoveOverTheGridWithoutLeavingItAndWrapElsewhere) {
  const auto grid = Open(MENU_FIGHTER_SELECT);
  struct Move {
    int16_t from;
    void (Menu::*key)();
    int16_t to;
  } moves[] = {
      {0, &Menu::MoveUp, 0},    {1, &Menu::MoveUp, 0},    {0, &Menu::MoveDown, 1},  {1, &Menu::MoveDown, 1},
      {0, &Menu::MoveLeft, 0},  {1, &Menu::MoveLeft, 1},  {2, &Menu::MoveLeft, 0},  {8, &Menu::MoveRight, 8},
      {9, &Menu::MoveRight, 9}, {7, &Menu::MoveRight, 9}, {6, &Menu::MoveRight, 8},
  };
  for (const Move& m : moves) {
    grid->m_selected = m.from;
    (grid.get()->*m.key)();
    EXPECT_EQ(grid->m_selected, m.to) << "from " << m.from;
  }
  const auto main = Open(MENU_MAIN);
  main->MoveUp();
  EXPECT_EQ(main->m_selected, 4);
  main->MoveDown();
  EXPECT_EQ(main->m_selected, 0);
  // On the multiplayer screen the two captions are never reached.
  const auto multi = Open(MENU_MULTIPLAYER);
  for (int i = 0; i < 12; ++i) {
    multi->MoveDown();
    EXPECT_LT(multi->m_selected, multi->m_itemCount);
  }
  // Accept on the intro pages does nothing.
  const auto intro = Open(MENU_INTRO1);
  intro->m_command = MENUCMD_MOUSE;
  intro->Select();
  EXPECT_EQ(intro->m_command, MENUCMD_MOUSE);
  EXPECT_EQ(intro->m_menuId, MENU_INTRO1);
}

TEST_F(MenuOnDataSet, AClickSelectsTheEntryItLandsOnAndNothingElse) {
  const auto main = Open(MENU_MAIN);
  EXPECT_FALSE(main->HandleMouse(400, 410, 0));
  EXPECT_EQ(main->m_selected, 0) << "moving the mouse selects nothing";
  EXPECT_TRUE(main->HandleMouse(400, 410, 1));
  EXPECT_EQ(main->m_selected, 2);
  EXPECT_EQ(main->m_command, MENUCMD_MOUSE);
  EXPECT_FALSE(main->HandleMouse(20, 580, 1));

  // Fighter icons answer where they are drawn (shrunk to 64 x 64 about their cells' centres):
  // a click on the visible icon 2 never selects its neighbour 0.
  const auto grid = Open(MENU_FIGHTER_SELECT);
  struct Click {
    int16_t x, y;
    int16_t selected;
  } clicks[] = {{320, 420, 2}, {250, 410, 0}, {250, 470, 1}, {540, 500, 9}, {300, 400, -1}, {215, 375, -1}};
  for (const Click& c : clicks) {
    grid->m_selected = 5;
    const bool hit = grid->HandleMouse(c.x, c.y, 1);
    EXPECT_EQ(hit, c.selected >= 0) << c.x << ", " << c.y;
    EXPECT_EQ(grid->m_selected, c.selected >= 0 ? c.selected : 5) << c.x << ", " << c.y;
  }
  // A caption of the host screen is no entry.
  const auto host = Open(MENU_HOST);
  EXPECT_FALSE(host->HandleMouse(60, 400, 1));
}

TEST_F(MenuOnDataSet, TheViewFollowsTheSelectionOffThePageAndBack) {
  const auto main = Open(MENU_MAIN);
  DisplayInfo& picture = *main->m_graphics[1].m_picture;  // "SinglePlayer", selected
  picture.m_pos.y = 600;
  Advance(*main, 100);
  EXPECT_FLOAT_EQ(main->m_viewY, 10.0f);
  for (int i = 0; i < 20; ++i) Advance(*main, 100);
  EXPECT_FLOAT_EQ(main->m_viewY, 50.0f) << "within 552 px of the view's top it stays";
  picture.m_pos.y = 320;
  Advance(*main, 300);
  EXPECT_FLOAT_EQ(main->m_viewY, 20.0f);
  Advance(*main, 300);
  EXPECT_FLOAT_EQ(main->m_viewY, 0.0f);
}

TEST_F(MenuOnDataSet, TimedEntriesLinkOnceAndActOnce) {
  const auto menu = Open(MENU_INTRO1);
  Advance(*menu, 1999);
  EXPECT_EQ(menu->m_menuId, MENU_INTRO1);
  Advance(*menu, 1);
  EXPECT_EQ(menu->m_menuId, MENU_INTRO2);
  EXPECT_EQ(menu->m_screenMs, 0.0);
  Advance(*menu, 2000);
  EXPECT_EQ(menu->m_menuId, MENU_INTRO3);
  EXPECT_EQ(menu->m_history, (std::vector<MenuId>{MENU_NONE, MENU_MAIN, MENU_INTRO1, MENU_INTRO2}));
  Advance(*menu, 100000);
  EXPECT_EQ(menu->m_menuId, MENU_INTRO3) << "the third page waits";

  // The main menu builds itself again every 30 s.
  menu->SetMenu(MENU_MAIN);
  menu->MoveDown();
  Advance(*menu, 30000);
  EXPECT_EQ(menu->m_selected, 0);

  // The fighter choice runs out once: its timed action fires on one frame only, and again after
  // the countdown restarts.
  menu->SetMenu(MENU_FIGHTER_SELECT);
  menu->m_selected = 4;
  Advance(*menu, 60000);
  EXPECT_EQ(menu->m_activate, 1);
  EXPECT_EQ(menu->m_command, MENUCMD_LADDER_FIGHTER);
  EXPECT_EQ(menu->m_arg, 4);
  menu->m_activate = 0;
  menu->m_command = MENUCMD_NONE;
  Advance(*menu, 20);
  EXPECT_EQ(menu->m_activate, 0);
  EXPECT_EQ(menu->m_command, MENUCMD_NONE);
  menu->m_screenMs = 0.0;  // a newcomer in the lobby
  Advance(*menu, 60000);
  EXPECT_EQ(menu->m_activate, 1);
}

TEST_F(MenuOnDataSet, TheCountdownShowsSixtyAtFirstAndStopsAtZero) {
  const auto select = Open(MENU_FIGHTER_SELECT);
  const auto region = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    return Differences(a, b, 600, 24, 800, 100);
  };
  EXPECT_EQ(region(Draw(*select), DrawText("60", 64, 640, 32)), 0u);
  select->m_screenMs = 1500;
  EXPECT_EQ(region(Draw(*select), DrawText("58", 64, 640, 32)), 0u);
  select->m_screenMs = 61500;
  EXPECT_EQ(region(Draw(*select), DrawText("00", 64, 640, 32)), 0u);
}

TEST_F(MenuOnDataSet, TheVolumeKnobsSitOverTheirBars) {
  const auto options = Open(MENU_OPTIONS);
  options->m_selected = 3;
  for (int32_t volume : {0, 25, 50, 99, 100}) {
    SCOPED_TRACE(volume);
    EXPECT_EQ(VolumeKnobX(volume), 272 + static_cast<int32_t>(2.24 * volume));
    options->m_soundVolume = volume;
    options->m_musicVolume = 100 - volume;
    const std::vector<uint32_t> drawn = Draw(*options);
    // Above the bars only the knobs are drawn.
    ASSERT_GT(Differences(DrawText("|", 32, 272, 392), DrawText("", 32, 272, 392), 0, 392, 800, 400), 0u);
    EXPECT_EQ(Differences(drawn, DrawText("|", 32, VolumeKnobX(volume), 392), 0, 392, 800, 400), 0u);
    EXPECT_EQ(Differences(drawn, DrawText("|", 32, VolumeKnobX(100 - volume), 464), 0, 464, 800, 472), 0u);
  }
}

TEST_F(MenuOnDataSet, TheMenuKeyFollowsTheHistoryOrTheWayBack) {
  const auto menu = Open(MENU_MAIN);
  menu->SetMenu(MENU_MULTIPLAYER);
  menu->SetMenu(MENU_LOBBY_AGAIN);
  EXPECT_EQ(menu->m_menuId, MENU_LOBBY);
  EXPECT_FALSE(menu->m_graphics.empty()) << "the lobby's own pictures";
  menu->Back();
  EXPECT_EQ(menu->m_menuId, MENU_MULTIPLAYER);
  menu->Back();
  EXPECT_EQ(menu->m_menuId, MENU_MAIN);

  // A lobby entered from the host screen goes back there.
  menu->SetMenu(MENU_HOST);
  menu->SetMenu(MENU_LOBBY);
  menu->Back();
  EXPECT_EQ(menu->m_menuId, MENU_HOST);

  for (MenuId id : {MENU_MAIN, MENU_RESULT, MENU_GAME_OVER, MENU_LADDER_END, MENU_PAUSE, MENU_INTRO2}) {
    menu->SetMenu(id);
    menu->Back();
    EXPECT_EQ(menu->m_menuId, id);
  }
}

// The counters behind the result table are bytes: a count of deaths past 127 (an idle player in a
// long kill race) is drawn as it stands, exactly as the same number drawn alone.
TEST_F(MenuOnDataSet, TheResultTableShowsCountsUpToTheCountersLimit) {
  const auto menu = Open(MENU_RESULT);
  menu->m_stats[1] = menu->m_stats[2] = -1;  // no row highlighted
  for (const int deaths : {5, 127, 128, 157, 255}) {
    SCOPED_TRACE(deaths);
    menu->m_rowCount = 0;
    m_devices.gfx.Clear(0, 0, 0);
    {
      SpriteBatch sprite(m_devices.gfx.m_device);
      ASSERT_TRUE(sprite.Begin());
      menu->DrawContents(&sprite);
      SelectFont(1);
      DrawFontText(&sprite, std::to_string(deaths).c_str(), 16, 400, 232, 0);
      ResetFont();
    }
    const std::vector<uint32_t> expected = m_devices.gfx.m_device->ReadPixels(0, 0, 800, 600);
    menu->m_rowCount = 1;
    menu->m_rows[0].deaths = static_cast<uint8_t>(deaths);
    const std::vector<uint32_t> drawn = Draw(*menu);
    // The deaths column of the first row, clear of the kills and suicides beside it.
    EXPECT_EQ(Differences(drawn, expected, 396, 226, 520, 266), 0u);
    EXPECT_GT(Differences(drawn, Draw(*Open(MENU_RESULT)), 396, 226, 520, 266), 0u) << "nothing drawn";
  }
}

}  // namespace
