/*
 * Reads and writes one parallel port's registers through ppdev requests on a single descriptor,
 * which is -1 while no port is claimed. Claim must succeed before Read or Write, which otherwise
 * fail with EBADF.
 */
#include "link/ParportRegisters.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

CPpdevRegisters::~CPpdevRegisters() { Release(); }

bool CPpdevRegisters::Claim(int lptNumber) {
    // Gives up the port held before, so a failed claim leaves none held.
    Release();
    // Device files count from 0: LPT1 is /dev/parport0.
    const std::string path = "/dev/parport" + std::to_string(lptNumber - 1);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::ioctl(fd, PPCLAIM) != 0) {
        // Closing may overwrite errno, and the caller needs the reason the claim failed.
        int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    return true;
}

bool CPpdevRegisters::Release() {
    if (m_fd < 0)
        return true;
    bool ok = ::ioctl(m_fd, PPRELEASE) == 0;
    ::close(m_fd);
    m_fd = -1;
    return ok;
}

bool CPpdevRegisters::Read(uint32_t reg, uint8_t& value) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    unsigned char v = 0;
    int request = reg == PP_REG_DATA ? PPRDATA : reg == PP_REG_STATUS ? PPRSTATUS : PPRCONTROL;
    // The selection above maps every number past 1 to the control register, so larger ones must be
    // refused before the request.
    if (reg > PP_REG_CONTROL) {
        errno = EINVAL;
        return false;
    }
    if (::ioctl(m_fd, request, &v) != 0)
        return false;
    value = v;
    return true;
}

bool CPpdevRegisters::Write(uint32_t reg, uint8_t value) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    unsigned char v = value;
    if (reg == PP_REG_DATA)
        return ::ioctl(m_fd, PPWDATA, &v) == 0;
    if (reg == PP_REG_CONTROL)
        return ::ioctl(m_fd, PPWCONTROL, &v) == 0;
    errno = EINVAL; // the status register is read-only
    return false;
}
