/*
 * Wraps IPv4 UDP sockets in POSIX calls that each return a UdpResult: a value on success, or -1
 * with errno turned into a Windows Sockets code by SocketsCode. The caller owns the plain
 * descriptor: it opens one, may bind it and make it non-blocking, then sends, waits and receives,
 * and finally closes it. Addresses cross the interface as dotted text, read by ParseDottedAddress
 * and written by Dotted into buffers of kDottedAddressSize bytes.
 */
#include "platform/udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The Windows Sockets code of a POSIX error.
int SocketsCode(int err) {
  // Several POSIX errors share one code, and any error not listed falls to the default.
  switch (err) {
    case EINTR:
      return 10004;
    case EACCES:
    case EPERM:
      return 10013;
    case EFAULT:
      return 10014;
    case EINVAL:
      return 10022;
    case EMFILE:
    case ENFILE:
      return 10024;
    case EAGAIN:
      return kWouldBlock;
    case EINPROGRESS:
      return 10036;
    case EALREADY:
      return 10037;
    case ENOTSOCK:
    case EBADF:
      return 10038;
    case EDESTADDRREQ:
      return 10039;
    case EMSGSIZE:
      return kMessageTooLong;
    case EPROTOTYPE:
      return 10041;
    case ENOPROTOOPT:
      return 10042;
    case EPROTONOSUPPORT:
      return 10043;
    case ESOCKTNOSUPPORT:
      return 10044;
    case EOPNOTSUPP:
      return 10045;
    case EPFNOSUPPORT:
      return 10046;
    case EAFNOSUPPORT:
      return 10047;
    case EADDRINUSE:
      return 10048;
    case EADDRNOTAVAIL:
      return 10049;
    case ENETDOWN:
      return 10050;
    case ENETUNREACH:
      return 10051;
    case ENETRESET:
      return 10052;
    case ECONNABORTED:
      return 10053;
    case ECONNRESET:
      return 10054;
    case ENOBUFS:
    case ENOMEM:
      return 10055;
    case EISCONN:
      return 10056;
    case ENOTCONN:
      return 10057;
    case ESHUTDOWN:
      return 10058;
    case ETIMEDOUT:
      return 10060;
    case ECONNREFUSED:
      return 10061;
    case EHOSTDOWN:
      return 10064;
    case EHOSTUNREACH:
      return 10065;
    default:
      return 10107;  // system call failure
  }
}

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
UdpResult Failed() { return UdpResult{-1, SocketsCode(errno)}; }
UdpResult Done(int32_t value) { return UdpResult{value, 0}; }

void Dotted(const in_addr& addr, char* out) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &addr, text, sizeof text);
  std::strncpy(out, text, kDottedAddressSize - 1);
  out[kDottedAddressSize - 1] = '\0';
}

}  // namespace

UdpResult OpenUdpSocket() {
  // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  return fd < 0 ? Failed() : Done(fd);
}

UdpResult BindUdpSocket(int socket, uint16_t port, const char* dottedAddress) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  // A null text keeps INADDR_ANY, but a text that does not parse fails with 10049 before bind is
  // called.
  if (dottedAddress && !ParseDottedAddress(dottedAddress, &addr.sin_addr.s_addr)) return UdpResult{-1, 10049};
  addr.sin_port = htons(port);
  return bind(socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) < 0 ? Failed() : Done(0);
}

UdpResult SetSocketNonBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL, 0);
  // The current flags are read first so that adding O_NONBLOCK keeps the others.
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return Failed();
  return Done(0);
}

void CloseUdpSocket(int socket) {
  if (socket >= 0) close(socket);
}

UdpResult SendUdp(int socket, const char* dottedAddress, uint16_t port, const uint8_t* data, size_t length) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // Unlike binding, a null address is an error here too.
  if (!dottedAddress || !ParseDottedAddress(dottedAddress, &addr.sin_addr.s_addr)) return UdpResult{-1, 10049};
  // MSG_NOSIGNAL makes a failed send come back as an error result instead of raising SIGPIPE.
  const ssize_t sent =
      sendto(socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  return sent < 0 ? Failed() : Done(static_cast<int32_t>(sent));
}

UdpResult ReceiveUdp(int socket, uint8_t* buffer, size_t capacity, bool peek, char* sender) {
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  // On Linux, MSG_TRUNC makes the result the datagram's full length: a 1500-byte datagram read
  // into 512 bytes returns 1500 with 512 bytes filled.
  const int flags = MSG_TRUNC | (peek ? MSG_PEEK : 0);
  const ssize_t got = recvfrom(socket, buffer, capacity, flags, reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (got < 0) return Failed();
  if (sender) Dotted(from.sin_addr, sender);
  // A peek reports only the length, so the caller can find a large enough buffer and read again.
  if (!peek && static_cast<size_t>(got) > capacity) return UdpResult{static_cast<int32_t>(got), kMessageTooLong};
  return Done(static_cast<int32_t>(got));
}

// A negative timeout becomes 0, a check without waiting, instead of poll's wait without end.
bool WaitForDatagram(int socket, int timeoutMs) {
  pollfd watched{};
  watched.fd = socket;
  watched.events = POLLIN;
  // An interrupted wait counts as none: the caller looks at its clock and waits again.
  return poll(&watched, 1, timeoutMs < 0 ? 0 : timeoutMs) > 0;
}

uint16_t BoundPort(int socket) {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return 0;
  return ntohs(addr.sin_port);
}

bool ParseDottedAddress(const char* text, uint32_t* networkOrder) {
  // Four decimal numbers 0..255 without leading signs or blanks; inet_pton accepts exactly that.
  in_addr addr{};
  if (!text || inet_pton(AF_INET, text, &addr) != 1) return false;
  if (networkOrder) *networkOrder = addr.s_addr;
  return true;
}

bool LocalHostName(char* name, size_t size) {
  if (size == 0 || gethostname(name, size) != 0) return false;
  // A name cut short by gethostname may lack its zero, so the last byte is set.
  name[size - 1] = '\0';
  return true;
}

bool FirstLocalAddress(uint32_t* networkOrder, char* dotted) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    const in_addr addr = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
    if ((ntohl(addr.s_addr) >> 24) == 127) continue;
    *networkOrder = addr.s_addr;
    Dotted(addr, dotted);
    found = true;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace platform
