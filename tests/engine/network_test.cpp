#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/network.h"
#include "platform/udp.h"
#include "shell/error_message.h"

namespace {

// Two sockets of the transport on ports the system picks, talking over loopback only.
class Transport : public testing::Test {
 protected:
  void SetUp() override {
    net.Init(2, 0);
    receiver = net.CreateSocket();
    net.Bind(receiver, 0);
    net.SetNonBlocking(receiver);
    port = platform::BoundPort(receiver);
    ASSERT_NE(port, 0);
    sender = net.CreateSocket();
  }
  void TearDown() override {
    net.CloseSocket(receiver);
    net.CloseSocket(sender);
  }
  // Runs the call and returns the text of any ErrorMessage it throws; an empty string means
  // nothing was thrown, so comparing with "" also proves the call did not fail.
  std::string Thrown(const std::function<void()>& call) {
    try {
      call();
    } catch (const ErrorMessage& message) {
      return message.Text();
    }
    return "";
  }

  CNetwork net;
  int receiver = -1;
  int sender = -1;
  uint16_t port = 0;
};

TEST_F(Transport, ReceivesWholeDatagramsOrPeeksAtTheirHeads) {
  uint8_t buffer[64] = {};
  char from[16] = {};
  // With nothing queued, the non-blocking receiver makes plain and peeking reads return false and
  // a whole read return -1 instead of waiting.
  EXPECT_FALSE(net.Receive(buffer, 8, from, receiver, false));
  EXPECT_FALSE(net.Receive(buffer, 8, from, receiver, true));
  EXPECT_EQ(net.ReceiveWhole(buffer, 8, from, receiver), -1);

  std::vector<uint8_t> forty(40);
  // Bytes hold i + 1, so byte 7 reads 8 and the last of the 40 reads 40.
  for (size_t i = 0; i < forty.size(); ++i) forty[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(net.Send(sender, "127.0.0.1", port, forty.data(), 40), 40);
  // A look at the first 8 bytes leaves the datagram queued for the whole read.
  EXPECT_TRUE(net.Receive(buffer, 8, from, receiver, true));
  EXPECT_EQ(buffer[7], 8);
  EXPECT_STREQ(from, "127.0.0.1");
  EXPECT_TRUE(net.Receive(buffer, 40, from, receiver, false));
  EXPECT_EQ(buffer[39], 40);
  // The full read consumed the datagram, so the queue is empty again.
  EXPECT_FALSE(net.Receive(buffer, 40, from, receiver, false));

  // Too long for the buffer: a plain read throws, a whole read reports the length; both take it.
  net.Send(sender, "127.0.0.1", port, forty.data(), 40);
  const std::string text = Thrown([&] { net.Receive(buffer, 8, from, receiver, false); });
  EXPECT_EQ(text.rfind("(CNetwork::CheckForError) Message too long. \n", 0), 0u) << text;
  net.Send(sender, "127.0.0.1", port, forty.data(), 40);
  // The whole read copies what fits into 8 bytes yet returns the full length 40, and drops the
  // datagram, as the -1 after it shows.
  EXPECT_EQ(net.ReceiveWhole(buffer, 8, from, receiver), 40);
  EXPECT_EQ(net.ReceiveWhole(buffer, 8, from, receiver), -1);

  // Lengths travel as one byte: 255 at most.
  std::vector<uint8_t> big(300, 7);
  EXPECT_EQ(net.Send(sender, "127.0.0.1", port, big.data(), 255), 255);
  // The length parameter is one byte, so 300 wraps to 300 - 256 = 44 and only 44 bytes go out.
  EXPECT_EQ(net.Send(sender, "127.0.0.1", port, big.data(), static_cast<uint8_t>(300)), 44);
}

TEST_F(Transport, FailuresThrowTheirTexts) {
  // CheckForError throws nothing for these two values.
  EXPECT_EQ(Thrown([&] { net.CheckForError(0); }), "");
  EXPECT_EQ(Thrown([&] { net.CheckForError(5); }), "");
  // A code without a known text falls back to the bare prefix and Unknown error.
  EXPECT_EQ(CNetwork::ErrorText(12345), "(CNetwork::CheckForError) Unknown error");
  EXPECT_EQ(CNetwork::ErrorText(10065),
            "(CNetwork::CheckForError) No route to host. \nA socket operation was attempted to an unreachable host. "
            "See WSAENETUNREACH.");
  EXPECT_EQ(CNetwork::ErrorText(10013).rfind("(CNetwork::CheckForError) Permission denied.\n", 0), 0u);
  // A port already bound; an address that is not dotted IPv4; a version other than 2.0.
  const int other = net.CreateSocket();
  // The fixture's receiver already holds this port, so binding a second socket to it fails.
  EXPECT_EQ(Thrown([&] { net.Bind(other, port); }).rfind("(CNetwork::CheckForError) Address already in use. ", 0), 0u);
  net.CloseSocket(other);
  const uint8_t byte = 1;
  // Send takes only dotted IPv4 text, so a host name is refused rather than looked up.
  EXPECT_EQ(Thrown([&] { net.Send(sender, "localhost", port, &byte, 1); })
                .rfind("(CNetwork::CheckForError) Cannot assign requested address. ", 0),
            0u);
  CNetwork old;
  // Asking for version 1.1 makes Init throw with its own prefix rather than the CheckForError one.
  EXPECT_EQ(Thrown([&] { old.Init(1, 1); }), "(CNetwork::Init) WSAStartup not started up");
}

TEST(LocalAddress, IsTheFirstAddressThatIsNotLoopback) {
  CNetwork net;
  net.Init(2, 0);
  EXPECT_NE(net.m_hostName[0], '\0');
  // A host may have no address besides loopback, so the address checks run only when one was
  // found.
  if (net.m_localIP[0] != '\0') {
    EXPECT_NE(std::string(net.m_localIP).rfind("127.", 0), 0u);
    uint32_t parsed = 0;
    EXPECT_TRUE(platform::ParseDottedAddress(net.m_localIP, &parsed));
    // The stored number must equal what the dotted text parses to.
    EXPECT_EQ(parsed, net.m_localAddr);
  }
  // Wrong part counts, a part over 255, surrounding spaces, letters and trailing characters all
  // fail, and a null output pointer is accepted.
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", " 1.2.3.4", "1.2.3.4 ", "a.b.c.d", "01.2.3.4x"}) {
    EXPECT_FALSE(platform::ParseDottedAddress(bad, nullptr)) << bad;
  }
  EXPECT_TRUE(platform::ParseDottedAddress("10.77.0.255", nullptr));
}

}  // namespace
