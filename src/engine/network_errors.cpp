// The socket layer's error texts by Windows Sockets code: a title, then the standard description.
#include <cstddef>
#include <string>

#include "engine/network.h"

namespace {

// Pairs a socket error code with the two parts of its text. Both pointers refer to string
// literals, so entries live for the whole program.
struct SocketError {
  int code;
  const char* title;
  const char* description;
};

// Most codes lie between 10004 and 11004, with a few small codes placed after them, so the table
// is not sorted. Each code appears once, which makes the first match in ErrorText the only one.
// Most titles keep a trailing space, which ends up just before the newline in the built text.
const SocketError kSocketErrors[] = {
    {10004, "Interrupted function call.", "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {10013, "Permission denied.", "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10014, "Bad address. ", "The system detected an invalid pointer address in attempting to use a pointer argument of a call."},
    {10022, "Invalid argument.", "Some invalid argument was supplied (for example, an invalid level to the setsockopt function)."},
    {10024, "Too many open files. ", "Too many open sockets. Each implementation may have a maximum number of socket handles available."},
    {10035, "Resource temporarily unavailable. ", "This error is returned from operations on nonblocking sockets that cannot be completed immediately."},
    {10036, "Operation now in progress. ", "A blocking operation is currently executing."},
    {10037, "Operation already in progress. ", "An operation was attempted on a nonblocking socket with an operation already in progress."},
    {10038, "Socket operation on nonsocket. ", "An operation was attempted on something that is not a socket."},
    {10039, "Destination address required. ", "A required address was omitted from an operation on a socket."},
    {10040, "Message too long. ", "A message sent on a datagram socket was larger than the internal message buffer or some other network limit, or the buffer used to receive a datagram was smaller than the datagram itself."},
    {10041, "Protocol wrong type for socket. ", "A protocol was specified in the socket function call that does not support the semantics of the socket type requested."},
    {10042, "Bad protocol option. ", "An unknown, invalid or unsupported option or level was specified in a getsockopt or setsockopt call."},
    {10043, "Protocol not supported. ", "The requested protocol has not been configured into the system, or no implementation for it exists."},
    {10044, "Socket type not supported. ", "The support for the specified socket type does not exist in this address family."},
    {10045, "Operation not supported. ", "The attempted operation is not supported for the type of object referenced."},
    {10046, "Protocol family not supported. ", "The protocol family has not been configured into the system or no implementation for it exists."},
    {10047, "Address family not supported by protocol family. ", "An address incompatible with the requested protocol was used."},
    {10048, "Address already in use. ", "Typically, only one usage of each socket address (protocol/IP address/port) is permitted."},
    {10049, "Cannot assign requested address. ", "The requested address is not valid in its context."},
    {10050, "Network is down. ", "A socket operation encountered a dead network."},
    {10051, "Network is unreachable. ", "A socket operation was attempted to an unreachable network."},
    {10052, "Network dropped connection on reset. ", "The connection has been broken due to keep-alive activity detecting a failure while the operation was in progress."},
    {10053, "Software caused connection abort. ", "An established connection was aborted by the software in your host computer."},
    {10054, "Connection reset by peer. ", "An existing connection was forcibly closed by the remote host."},
    {10055, "No buffer space available. ", "An operation on a socket could not be performed because the system lacked sufficient buffer space or because a queue was full."},
    {10056, "Socket is already connected. ", "A connect request was made on an already-connected socket."},
    {10057, "Socket is not connected. ", "A request to send or receive data was disallowed because the socket is not connected and no address was supplied."},
    {10058, "Cannot send after socket shutdown. ", "A request to send or receive data was disallowed because the socket had already been shut down."},
    {10060, "Connection timed out. ", "A connection attempt failed because the connected party did not properly respond after a period of time."},
    {10061, "Connection refused. ", "No connection could be made because the target computer actively refused it."},
    {10064, "Host is down. ", "A socket operation failed because the destination host is down."},
    {10065, "No route to host. ", "A socket operation was attempted to an unreachable host. See WSAENETUNREACH."},
    {10067, "Too many processes. ", "A Windows Sockets implementation may have a limit on the number of applications that can use it simultaneously."},
    {10091, "Network subsystem is unavailable. ", "The underlying system to provide network services is currently unavailable."},
    {10092, "Winsock.dll version out of range. ", "The Windows Sockets implementation does not support the requested version."},
    {10093, "Successful WSAStartup not yet performed. ", "The application has not called WSAStartup, or WSAStartup failed."},
    {10101, "Graceful shutdown in progress. ", "The remote party has initiated a graceful shutdown sequence."},
    {10109, "Class type not found. ", "The specified class was not found."},
    {11001, "Host not found. ", "No such host is known. The name is not an official host name or alias."},
    {11002, "Nonauthoritative host not found. ", "This is usually a temporary error during host name resolution; retrying later may succeed."},
    {11003, "This is a nonrecoverable error. ", "A nonrecoverable error occurred during a database lookup."},
    {11004, "Valid name, no data record of requested type. ", "The requested name is valid and was found in the database, but it does not have the correct associated data being resolved for."},
    {6, "Specified event object handle is invalid. ", "An application attempts to use an event object, but the specified handle is not valid."},
    {87, "One or more parameters are invalid. ", "An application used a function that directly maps to a system function and the function found a problem with one or more parameters."},
    {996, "Overlapped I/O event object not in signaled state. ", "The application has tried to determine the status of an overlapped operation which is not yet completed."},
    {997, "Overlapped operations will complete later. ", "The application has initiated an overlapped operation that cannot be completed immediately."},
    {8, "Insufficient memory available. ", "An application used a function that directly maps to a system function and the function indicates a lack of required memory resources."},
    {995, "Overlapped operation aborted. ", "An overlapped operation was canceled due to the closure of the socket."},
    {10107, "System call failure. ", "A system call that should never fail has failed."},
};

}  // namespace

// The scan is linear and does not depend on table order. For example, ErrorText(10040) gives
// "(CNetwork::CheckForError) Message too long. " and then a newline and that entry's description.
// The prefix is the same whatever the caller, so the text Init shows for 10107 also begins with
// it.
std::string CNetwork::ErrorText(int code) {
  for (const SocketError& e : kSocketErrors) {
    if (e.code == code) return std::string("(CNetwork::CheckForError) ") + e.title + "\n" + e.description;
  }
  // A code not in the table, such as 0 when no error has been recorded, gets this line alone, with
  // no description.
  return "(CNetwork::CheckForError) Unknown error";
}
