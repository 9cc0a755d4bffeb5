#pragma once
#include <cstdint>
#include <string>

// The UDP transport under the network game: the local host's name and first IPv4 address, and
// sockets that are made, bound, unblocked, written and read by dotted address and port. Every
// failure of the socket layer apart from an empty socket throws an error message whose text
// names the failure.
class CNetwork {
 public:
  static constexpr int kNoSocket = -1;

  CNetwork() = default;
  virtual ~CNetwork() = default;
  CNetwork(const CNetwork&) = delete;
  CNetwork& operator=(const CNetwork&) = delete;

  // Checks the version asked for (2.0 only) and reads the local host. Throws
  // "(CNetwork::Init) WSAStartup not started up" for any other version.
  void Init(uint8_t major, uint8_t minor);
  bool StartWinsock(uint8_t major, uint8_t minor);

  int CreateSocket();
  void Bind(int socket, uint16_t port);
  void SetNonBlocking(int socket);
  void CloseSocket(int socket);
  // One datagram of `length` bytes (at most 255) to the dotted address and port; the bytes sent.
  int32_t Send(int socket, const char* address, uint16_t port, const uint8_t* buffer, uint8_t length);
  // One datagram of at most `length` bytes, or with peek a look at its head that leaves it
  // queued; false when nothing waits. A non-peeking read of a larger datagram throws 10040.
  bool Receive(uint8_t* buffer, int32_t length, char* sender, int socket, bool peek);
  // Takes the next datagram off the socket whole: its full length (the buffer holds at most
  // `capacity` bytes of it), or -1 when nothing waits. A datagram never stays at the head, so
  // the callers drop one whose length does not fit its header.
  int32_t ReceiveWhole(uint8_t* buffer, int32_t capacity, char* sender, int socket);
  // Waits up to `timeoutMs` for a datagram on the socket, without using the processor; true when
  // one waits.
  bool WaitForDatagram(int socket, uint32_t timeoutMs);
  // Throws the text of the last error when the result is -1.
  void CheckForError(int32_t result) const;
  static std::string ErrorText(int code);

  uint32_t m_localAddr = 0;  // network byte order
  char m_localIP[16] = {};
  char m_hostName[256] = {};

 protected:
  int m_lastError = 0;
};
