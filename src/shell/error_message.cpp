/*
 * Builds and extends the text an ErrorMessage owns: each message has its own zeroed buffer of
 * ERROR_MESSAGE_SIZE bytes, and MakeErrorMessage and AppendErrorLine write at m_length, always
 * keeping the last byte for the terminator.
 */
#include "shell/error_message.h"

#include <algorithm>
#include <cstring>

ErrorMessage::ErrorMessage() : m_buffer(new char[ERROR_MESSAGE_SIZE]()) {}

ErrorMessage::ErrorMessage(const ErrorMessage& other) : ErrorMessage() {
  // A moved-from source has no buffer; the copy then keeps its own zeroed one.
  if (other.m_buffer) std::memcpy(m_buffer.get(), other.m_buffer.get(), ERROR_MESSAGE_SIZE);
  m_length = other.m_length;
}

ErrorMessage& ErrorMessage::operator=(const ErrorMessage& other) {
  if (this != &other) {
    // Copying first and moving in after leaves this message untouched when the copy's allocation
    // throws.
    ErrorMessage copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ErrorMessage MakeErrorMessage(std::string_view text) {
  ErrorMessage message;
  const std::size_t n = std::min(text.size(), ERROR_MESSAGE_SIZE - 1);
  std::memcpy(message.m_buffer.get(), text.data(), n);
  message.m_buffer[n] = '\0';
  message.m_length = n;
  return message;
}

ErrorMessage MakeErrorMessage(std::string_view text, std::string_view detail) {
  ErrorMessage message = MakeErrorMessage(text);
  if (!detail.empty()) AppendErrorLine(detail, message);
  return message;
}

ErrorMessage& AppendErrorLine(std::string_view text, ErrorMessage& message) {
  if (!message.m_buffer) message = ErrorMessage();
  char* buffer = message.m_buffer.get();
  std::size_t length = message.m_length;
  // A full buffer takes no line feed; n below is then 0 and only the terminator is rewritten.
  if (length < ERROR_MESSAGE_SIZE - 1) buffer[length++] = '\n';
  const std::size_t n = std::min(text.size(), ERROR_MESSAGE_SIZE - 1 - length);
  std::memcpy(buffer + length, text.data(), n);
  length += n;
  buffer[length] = '\0';
  message.m_length = length;
  return message;
}
