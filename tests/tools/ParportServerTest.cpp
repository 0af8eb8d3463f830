// The emulated parallel port's socket, from the port object's side: the registers of a port
// claimed over the socket, and every way a claim or an access is refused.

#include "tools/qel-emulator/ParportServer.h"
#include "link/RemoteParport.h"
#include "tests/support/TestEnvironment.h"
#include "tools/qel-emulator/EmulatedPelican.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

class ParportServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<CParportServer>(MakeTestFolder("lpt") + "lpt.sock", 1 | 2);
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(server->Plug(1, pelican));
    }
    void TearDown() override { server->Stop(); }

    std::shared_ptr<CEmulatedPelican> pelican = std::make_shared<CEmulatedPelican>();
    std::unique_ptr<CParportServer> server;
};

TEST_F(ParportServerTest, AClaimedPortCarriesThePelicansRegisters) {
    CRemoteParport port(server->SocketPath());
    unsigned ports = 0;
    ASSERT_TRUE(port.ListPorts(ports));
    EXPECT_EQ(ports, 3u);
    ASSERT_TRUE(port.Claim(1));
    ASSERT_TRUE(port.Write(PP_REG_CONTROL, kPpControlInit | kPpControlSelect));
    ASSERT_TRUE(port.Write(PP_REG_DATA, 0xB0));
    uint8_t value = 0;
    ASSERT_TRUE(port.Read(PP_REG_DATA, value));
    EXPECT_EQ(value, 0xB0);
    pelican->With([](CPelicanParport& parport, CSerialEeprom&) {
        EXPECT_EQ(parport.GetClaimedLpt(), 1);
        EXPECT_TRUE(parport.IsPowered());
    });
    ASSERT_TRUE(port.Release());
    pelican->With(
        [](CPelicanParport& parport, CSerialEeprom&) { EXPECT_EQ(parport.GetClaimedLpt(), 0); });
    // Released, the port can be claimed by another.
    CRemoteParport other(server->SocketPath());
    EXPECT_TRUE(other.Claim(1));
}

TEST_F(ParportServerTest, RefusalsCarryTheirReason) {
    CRemoteParport holder(server->SocketPath());
    ASSERT_TRUE(holder.Claim(1));
    const struct {
        const char* name;
        std::function<bool(CRemoteParport&)> step;
        int error;
    } cases[] = {
        {"an LPT not served", [](CRemoteParport& p) { return p.Claim(3); }, ENODEV},
        {"an LPT without a Pelican", [](CRemoteParport& p) { return p.Claim(2); }, ENXIO},
        {"an LPT claimed by another", [](CRemoteParport& p) { return p.Claim(1); }, EBUSY},
        {"an access without a claim",
         [](CRemoteParport& p) {
             uint8_t v = 0;
             return p.Read(PP_REG_STATUS, v);
         },
         EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRemoteParport port(server->SocketPath());
        errno = 0;
        EXPECT_FALSE(c.step(port));
        EXPECT_EQ(errno, c.error);
    }
    errno = 0;
    EXPECT_FALSE(holder.Write(PP_REG_STATUS, 0));
    EXPECT_EQ(errno, EINVAL);
}

// Pulled off while claimed, the Pelican leaves open lines: the status reads high and the
// PC's own registers keep what it writes.
TEST_F(ParportServerTest, APelicanPulledOffLeavesTheLinesOpen) {
    CRemoteParport port(server->SocketPath());
    ASSERT_TRUE(port.Claim(1));
    ASSERT_TRUE(server->Unplug(1));
    uint8_t status = 0, data = 0;
    ASSERT_TRUE(port.Read(PP_REG_STATUS, status));
    EXPECT_EQ(status, CParportServer::kOpenStatus);
    ASSERT_TRUE(port.Write(PP_REG_DATA, 0x90));
    ASSERT_TRUE(port.Read(PP_REG_DATA, data));
    EXPECT_EQ(data, 0x90);
}

// A server that has gone fails every access; the claims went with it, so a release has
// nothing left to fail on.
TEST_F(ParportServerTest, AServerThatIsGoneHasNoPorts) {
    ASSERT_TRUE(server->Plug(2, std::make_shared<CEmulatedPelican>()));
    CRemoteParport reading(server->SocketPath()), releasing(server->SocketPath());
    ASSERT_TRUE(reading.Claim(1));
    ASSERT_TRUE(releasing.Claim(2));
    server->Stop();
    uint8_t value = 0;
    errno = 0;
    EXPECT_FALSE(reading.Read(PP_REG_STATUS, value));
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(releasing.Release());
    unsigned ports = 7;
    EXPECT_TRUE(reading.ListPorts(ports));
    EXPECT_EQ(ports, 0u);
    EXPECT_FALSE(reading.Claim(1));
}

} // namespace
