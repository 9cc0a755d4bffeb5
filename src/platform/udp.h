#pragma once
#include <cstddef>
#include <cstdint>

// UDP over IPv4 with POSIX sockets. A socket is a plain descriptor; failures report the socket
// layer's error as its Windows Sockets code (10035 for an empty non-blocking socket, 10040 for a
// datagram larger than the buffer, ...), the numbers the game's error texts are keyed by.
namespace platform {

constexpr int kInvalidSocket = -1;
constexpr int kWouldBlock = 10035;
constexpr int kMessageTooLong = 10040;
constexpr size_t kDottedAddressSize = 16;

// The calls' common result: a value (descriptor or byte count) or -1 with the error code.
struct UdpResult {
  int32_t value = -1;
  int error = 0;
};

UdpResult OpenUdpSocket();
// Any local address, or only the dotted one given.
UdpResult BindUdpSocket(int socket, uint16_t port, const char* dottedAddress = nullptr);
UdpResult SetSocketNonBlocking(int socket);
void CloseUdpSocket(int socket);
// One datagram to a dotted IPv4 address ("a.b.c.d", nothing else) and port. A text that is not
// such an address fails with 10049 (cannot assign requested address).
UdpResult SendUdp(int socket, const char* dottedAddress, uint16_t port, const uint8_t* data, size_t length);
// One datagram, or with peek a look at it that leaves it queued. The value is the datagram's
// whole length, which may exceed the buffer (only `capacity` bytes are filled); a non-peeking
// read of a larger datagram still removes it and reports 10040 with the length. The sender's
// dotted address goes into `sender` (16 characters with the zero).
UdpResult ReceiveUdp(int socket, uint8_t* buffer, size_t capacity, bool peek, char* sender);

// Waits up to `timeoutMs` for a datagram on the socket without using the processor (poll); true
// when one waits, or the socket has an error that the next read reports.
bool WaitForDatagram(int socket, int timeoutMs);

// The port a socket is bound to (one the system chose after binding to port 0); 0 when unknown.
uint16_t BoundPort(int socket);

// True when the text is exactly a dotted IPv4 address of four decimal numbers 0..255.
bool ParseDottedAddress(const char* text, uint32_t* networkOrder);
// The host's name, and its first IPv4 address that is not a loopback one (network byte order
// and dotted); false and nothing written when it has none.
bool LocalHostName(char* name, size_t size);
bool FirstLocalAddress(uint32_t* networkOrder, char* dotted);

}  // namespace platform
