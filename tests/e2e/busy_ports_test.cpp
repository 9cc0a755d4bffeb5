// The real game asked to host while another program holds one of its ports: it ends with the
// system's reason in its "Fatal Error" box and a failing exit code. The test holds the port in a
// network namespace of its own, where the game runs too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/media_files.h"
#include "fixtures/own_network.h"
#include "fixtures/temp_dir.h"
#include "match/net/quor_net.h"
#include "platform/udp.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// The screen once it has stayed the same for `still`.
std::vector<uint32_t> Settled(e2e::Display& display, Window window, std::chrono::milliseconds still) {
  std::vector<uint32_t> shown = display.Grab(window, kWidth, kHeight);
  auto since = std::chrono::steady_clock::now();
  const auto end = since + 60s;
  while (std::chrono::steady_clock::now() - since < still && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    std::vector<uint32_t> now = display.Grab(window, kWidth, kHeight);
    if (Differences(shown, now) > 0) {
      shown = std::move(now);
      since = std::chrono::steady_clock::now();
    }
  }
  return shown;
}

// A key held until the screen changes, however slowly the game runs. A failure keeps the screen
// as it was for a person to look at.
void Key(e2e::Display& display, Window window, const std::string& key) {
  const std::vector<uint32_t> before = Settled(display, window, 300ms);
  EXPECT_TRUE(e2e::SendKey("keydown", window, key)) << key;
  bool changed = false;
  for (const auto end = std::chrono::steady_clock::now() + 20s; !changed && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    changed = Differences(before, display.Grab(window, kWidth, kHeight)) > 200;
  }
  EXPECT_TRUE(e2e::SendKey("keyup", window, key)) << key;
  if (changed) return;
  const std::string dir = e2e::BinaryDir() + "/e2e_output";
  std::filesystem::create_directories(dir);
  const std::string kept = dir + "/busy_ports_before_" + key + ".bmp";
  fixtures::WritePicture(kept, before, kWidth, kHeight);
  ADD_FAILURE() << "the screen did not change on " << key << "; it is kept as " << kept;
}

TEST(BusyPorts, HostingWhileAnotherProgramHoldsAPortEndsTheGameWithTheFatalBox) {
  if (fixtures::RanInOwnNetwork()) return;
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
  const int holder = platform::OpenUdpSocket().value;
  ASSERT_EQ(platform::BindUdpSocket(holder, SNAPSHOT_PORT).error, 0);

  fixtures::TempDir home;
  e2e::GameProcess game(e2e::Launch{e2e::DataDir(), {{"XDG_CONFIG_HOME", home.Path()}}, home / "stderr.txt", ""}, {});
  const Window window = display.Find("Halvorn's: Quorvale V1.0", 20s);
  ASSERT_NE(window, 0u) << "the game's window never appeared";
  ASSERT_GE(e2e::WaitForIntroPages(display, window, kWidth, kHeight).size(), 2u) << "the intro pages";
  // The main menu, "MultiPlayer", its "Host" and the host screen.
  for (const char* key : {"Return", "Down", "Return", "Return"}) {
    Key(display, window, key);
    if (HasFailure()) return;
  }
  // "Host" on the host screen binds the game's ports; the window goes before the key comes up.
  Settled(display, window, 300ms);
  e2e::SendKey("keydown", window, "Return");
  const std::optional<int> code = game.Wait(120s);
  platform::CloseUdpSocket(holder);
  ASSERT_TRUE(code.has_value()) << "the game went on";
  EXPECT_EQ(*code, 1);
  std::ifstream file(home / "stderr.txt");
  std::stringstream output;
  output << file.rdbuf();
  EXPECT_NE(output.str().find("[Fatal Error] (CNetwork::CheckForError) Address already in use. "), std::string::npos)
      << output.str();
}

}  // namespace
