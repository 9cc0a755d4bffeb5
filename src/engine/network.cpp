/*
 * Wraps the platform UDP calls for the game. Each call stores the returned error code in
 * m_lastError, then hands its value to CheckForError, which throws the text that ErrorText gives
 * for that code when the value is -1. Init must run first: it accepts only version 2.0, reads the
 * host name and the first local address, and does not throw when the name cannot be read. Receive
 * and ReceiveWhole treat the would-block code as "nothing waiting", not as an error.
 */
#include "engine/network.h"

#include <algorithm>

#include "platform/message_box.h"
#include "platform/udp.h"
#include "shell/error_message.h"

void CNetwork::Init(uint8_t major, uint8_t minor) {
  // StartWinsock only compares the version numbers, so any version other than 2.0 throws here
  // before the host is read.
  if (!StartWinsock(major, minor)) throw MakeErrorMessage("(CNetwork::Init) WSAStartup not started up");
  // The box shows the text of code 10107 with this function's line appended, and start-up goes on.
  if (!platform::LocalHostName(m_hostName, sizeof m_hostName)) {
    // Shown at once; the start-up goes on.
    ErrorMessage message = MakeErrorMessage(ErrorText(10107));
    AppendErrorLine("(CNetwork::Init) Error in Constructor", message);
    platform::ShowMessageBox(nullptr, message.Text(), "Fatal Error");
  }
  // Without an address of its own the host still plays single-player matches; "Server IP" is empty.
  platform::FirstLocalAddress(&m_localAddr, m_localIP);
}

bool CNetwork::StartWinsock(uint8_t major, uint8_t minor) { return major == 2 && minor == 0; }

int CNetwork::CreateSocket() {
  const platform::UdpResult r = platform::OpenUdpSocket();
  m_lastError = r.error;
  CheckForError(r.value);
  return r.value;
}

void CNetwork::Bind(int socket, uint16_t port) {
  const platform::UdpResult r = platform::BindUdpSocket(socket, port);
  m_lastError = r.error;
  CheckForError(r.value);
}

void CNetwork::SetNonBlocking(int socket) {
  const platform::UdpResult r = platform::SetSocketNonBlocking(socket);
  m_lastError = r.error;
  CheckForError(r.value);
}

void CNetwork::CloseSocket(int socket) { platform::CloseUdpSocket(socket); }

int32_t CNetwork::Send(int socket, const char* address, uint16_t port, const uint8_t* buffer, uint8_t length) {
  const platform::UdpResult r = platform::SendUdp(socket, address, port, buffer, length);
  m_lastError = r.error;
  CheckForError(r.value);
  return r.value;
}

bool CNetwork::Receive(uint8_t* buffer, int32_t length, char* sender, int socket, bool peek) {
  const platform::UdpResult r =
      platform::ReceiveUdp(socket, buffer, length > 0 ? static_cast<size_t>(length) : 0, peek, sender);
  // When nothing waits, this returns false without touching m_lastError or throwing.
  if (r.error == platform::kWouldBlock) return false;
  // A peek returns true whatever error came back; only a non-peeking read records the error and
  // throws it.
  if (r.error != 0 && !peek) {
    m_lastError = r.error;
    CheckForError(-1);
  }
  return true;
}

int32_t CNetwork::ReceiveWhole(uint8_t* buffer, int32_t capacity, char* sender, int socket) {
  const platform::UdpResult r =
      platform::ReceiveUdp(socket, buffer, capacity > 0 ? static_cast<size_t>(capacity) : 0, false, sender);
  if (r.error == platform::kWouldBlock) return -1;
  // Too long for the buffer: already taken off the socket; the caller sees the length and drops it.
  if (r.error == platform::kMessageTooLong) return r.value;
  m_lastError = r.error;
  CheckForError(r.value);
  return r.value;
}

bool CNetwork::WaitForDatagram(int socket, uint32_t timeoutMs) {
  constexpr uint32_t kLongestWaitMs = 60000;  // a caller's clock is looked at again after a minute
  // Taking the minimum before the cast to int keeps a large uint32_t from turning negative. For
  // example, a timeoutMs of 90000 waits 60000.
  return platform::WaitForDatagram(socket, static_cast<int>(std::min(timeoutMs, kLongestWaitMs)));
}

void CNetwork::CheckForError(int32_t result) const {
  // When m_lastError holds a code missing from the table, such as 0, the thrown text is the
  // "Unknown error" line.
  if (result == -1) throw MakeErrorMessage(ErrorText(m_lastError));
}
