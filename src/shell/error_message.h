#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// A failure the game cannot continue from is thrown as an ErrorMessage: a text of at most
// ERROR_MESSAGE_SIZE - 1 characters, usually beginning with "(Class::Method)". Layers on the
// way may append a line and throw the same message again; its buffer is freed with the last owner.
constexpr std::size_t ERROR_MESSAGE_SIZE = 16384;

class ErrorMessage {
 public:
  ErrorMessage();
  ErrorMessage(const ErrorMessage& other);
  ErrorMessage& operator=(const ErrorMessage& other);
  ErrorMessage(ErrorMessage&&) noexcept = default;
  ErrorMessage& operator=(ErrorMessage&&) noexcept = default;

  const char* Text() const { return m_buffer.get(); }
  std::size_t Length() const { return m_length; }

 private:
  friend ErrorMessage MakeErrorMessage(std::string_view text);
  friend ErrorMessage& AppendErrorLine(std::string_view text, ErrorMessage& message);
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_length = 0;
};

// Makes a message of the text, cut at ERROR_MESSAGE_SIZE - 1 characters.
ErrorMessage MakeErrorMessage(std::string_view text);
// Makes a message of the text with the detail as its second line; without a second line when
// the detail is empty.
ErrorMessage MakeErrorMessage(std::string_view text, std::string_view detail);
// Appends a line feed and the text; what does not fit in the buffer is cut.
ErrorMessage& AppendErrorLine(std::string_view text, ErrorMessage& message);

// The sound system throws the 32-bit result code of a failed call unchanged: not a message.
struct ResultCode {
  int32_t code;
};
