/*
 * Tests the fixed-size error text the shell builds and throws. MakeErrorMessage starts a message,
 * AppendErrorLine adds an outer line after a line feed, and the text never grows past
 * ERROR_MESSAGE_SIZE - 1 characters. A message caught and passed to ShowFatalError must record
 * exactly one box captioned "Fatal Error", and repeated Shutdown calls must all return true.
 * FatalErrorOf must turn each kind of exception escaping a callable into one message, or no
 * message when nothing is thrown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "platform/message_box.h"
#include "shell/error_message.h"
#include "shell/fatal_error.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"

namespace {

// The innermost failure is made first and each caller adds its context below it, so the text reads
// from where it failed outwards, one line per level.
TEST(ErrorMessage, LinesAreAppendedInnermostFirst) {
  ErrorMessage message = MakeErrorMessage("(CTextureManager::AddTexture) Unable to Load Texture");
  AppendErrorLine("(MenuGraphics::Set) Error Loading CTexture", message);
  AppendErrorLine("(Menu::LoadMenuGFX) Couldn't load a menu image", message);
  EXPECT_STREQ(message.Text(),
               "(CTextureManager::AddTexture) Unable to Load Texture\n"
               "(MenuGraphics::Set) Error Loading CTexture\n"
               "(Menu::LoadMenuGFX) Couldn't load a menu image");
}

// AppendErrorLine puts a line feed before the new line even when the text is empty, so "" plus "x"
// gives "\nx" and not "x".
TEST(ErrorMessage, AppendingToAnEmptyTextStartsWithALineFeed) {
  ErrorMessage message = MakeErrorMessage("");
  AppendErrorLine("x", message);
  EXPECT_STREQ(message.Text(), "\nx");
}

TEST(ErrorMessage, TextsLongerThanTheBufferAreCut) {
  const std::string longName(ERROR_MESSAGE_SIZE + 100, 'n');
  ErrorMessage message = MakeErrorMessage("(Loader) File Not Found: " + longName);
  // The length counts the characters kept, not those given, and stays one below the buffer size;
  // appending to a full message adds nothing.
  EXPECT_EQ(message.Length(), ERROR_MESSAGE_SIZE - 1);
  EXPECT_EQ(std::string(message.Text()).size(), ERROR_MESSAGE_SIZE - 1);
  AppendErrorLine("(Outer) Error", message);
  EXPECT_EQ(std::string(message.Text()).size(), ERROR_MESSAGE_SIZE - 1);

  // Worked example: a text of ERROR_MESSAGE_SIZE - 10 characters leaves room for 9 more. The line
  // feed takes one, so only "01234567" of the sixteen characters fits, and the last 9 characters
  // are "\n01234567".
  ErrorMessage nearlyFull = MakeErrorMessage(std::string(ERROR_MESSAGE_SIZE - 10, 'a'));
  AppendErrorLine("0123456789ABCDEF", nearlyFull);
  const std::string text = nearlyFull.Text();
  EXPECT_EQ(text.size(), ERROR_MESSAGE_SIZE - 1);
  EXPECT_EQ(text.substr(ERROR_MESSAGE_SIZE - 10), "\n01234567");
}

TEST(ErrorMessage, ThrownMessageShowsOneFatalBoxThenShutdownRunsAgainHarmlessly) {
  platform::ClearRecordedMessageBoxes();
  {
    auto owner = std::make_unique<CGameObject>();  // far too large for the stack
    CGameObject& game = *owner;
    try {
      throw MakeErrorMessage("(Test) Broken");
    } catch (const ErrorMessage& message) {
      ShowFatalError(nullptr, message);
    }
    // Shutdown must return true when called again after it has already run.
    EXPECT_TRUE(game.Shutdown());
    EXPECT_TRUE(game.Shutdown());
  }  // the destructor shuts down once more
  // Checked after the block so that any box raised by the destructor's shutdown would be counted
  // too.
  ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Fatal Error");
  EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "(Test) Broken");
}

TEST(FatalError, WhateverEndsThePartBecomesOneMessageToShow) {
  struct Case {
    const char* what;
    std::function<void()> part;
    const char* text;
    bool released;  // what the game holds was given back before the message was made
  };
  // ErrorMessage keeps its own text, a ResultCode is shown as its 32-bit pattern in hexadecimal,
  // bad_alloc gives "Out of memory", system_error adds its what() text, and any other thrown value
  // gives a bare "Unexpected failure".
  const Case cases[] = {
      {"error message", [] { throw MakeErrorMessage("(Test) Broken\nsecond line"); }, "(Test) Broken\nsecond line",
       false},
      {"result code", [] { throw ResultCode{-2005401500}; }, "Unhandled result code 0x88780064", false},
      {"no memory", [] { throw std::bad_alloc(); }, "Out of memory", true},
      {"system error",
       [] { throw std::system_error(std::make_error_code(std::errc::permission_denied), "open"); },
       "Unexpected failure: open: Permission denied", false},
      {"anything else", [] { throw 42; }, "Unexpected failure", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool released = false;
    // The second argument is the callback that gives back what the game holds; only the
    // out-of-memory case expects it to have run.
    const std::optional<ErrorMessage> fatal = FatalErrorOf(c.part, [&] { released = true; });
    ASSERT_TRUE(fatal.has_value());
    EXPECT_STREQ(fatal->Text(), c.text);
    EXPECT_EQ(released, c.released);
    // The one-argument form must give the same text.
    EXPECT_STREQ(FatalErrorOf(c.part)->Text(), c.text);  // with nothing to give back
  }
  // A part that returns normally yields an empty optional.
  EXPECT_FALSE(FatalErrorOf([] {}).has_value());
}

}  // namespace
