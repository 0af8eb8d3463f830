// A data file that fails one read while the program connects (the Vireo's device-data file, the
// device database) leaves the settings as they were stored: the programmer settings, the device
// in use and its display are saved back as they were read, never as the values the failure
// left in memory.

#include "app/MainFrame.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "tests/support/ConnectedFrameTest.h"

#include <cerrno>
#include <unistd.h>

namespace {

// The read number `which` of the file whose path ends with `name` fails with EIO, once.
class CFailingReadOnce {
public:
    CFailingReadOnce(std::string name, int which) {
        SetFileReadHook([this, name = std::move(name), which](int fd, void* data,
                                                              size_t size) -> ssize_t {
            char path[4096];
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
            const std::string opened(path, n > 0 ? static_cast<size_t>(n) : 0);
            const bool named = opened.size() >= name.size() &&
                               opened.compare(opened.size() - name.size(), name.size(), name) == 0;
            if (named && ++m_reads == which) {
                errno = EIO;
                return -1;
            }
            return ::read(fd, data, size);
        });
    }
    ~CFailingReadOnce() { SetFileReadHook({}); }
    CFailingReadOnce(const CFailingReadOnce&) = delete;
    CFailingReadOnce& operator=(const CFailingReadOnce&) = delete;
    int Reads() const { return m_reads; }

private:
    int m_reads = 0;
};

class SettingsFromData : public ConnectedFrameTest {
protected:
    const std::string m_key = std::string(kProgramKey) + "\\Vireo";
    std::optional<RegValue> Stored(const char* section, const char* name) {
        return Settings().Get(m_key + "\\" + section, name);
    }
};

TEST_F(SettingsFromData, AReadThatFailsOnceAtTheStartChangesNoSetting) {
    const struct {
        const char* file;
        int reads; // how many reads of the file to fail in turn, one per start
    } files[] = {{"QE4R.BIN", 6}, {"QED.BIN", 4}};
    for (const auto& f : files)
        for (int which = 1; which <= f.reads; ++which) {
            SCOPED_TRACE(std::string(f.file) + " read " + std::to_string(which));
            Settings().Set(m_key + "\\Type Settings", "KVXCode", RegValue::String("1512"));
            Settings().Set(m_key + "\\Type Settings", "DeviceName", RegValue::String("27C512"));
            Settings().Set(m_key + "\\Programmer Settings", "VfyHigh", RegValue::Dword(550));
            Settings().Set(m_key + "\\Programmer Settings", "VfyLow", RegValue::Dword(450));
            Settings().Set(m_key + "\\Programmer Settings", "JtagVcc", RegValue::Dword(330));
            m_ui.boxes.clear();
            CProgrammerEmulator emulator(MODEL_VIREO);
            {
                CFailingReadOnce failing(f.file, which);
                auto frame = Connect(emulator);
                // The read failed, and said so.
                if (failing.Reads() >= which) {
                    EXPECT_FALSE(m_ui.Errors().empty());
                }
                frame->close();
            }
            EXPECT_EQ(Stored("Programmer Settings", "VfyHigh"), RegValue::Dword(550));
            EXPECT_EQ(Stored("Programmer Settings", "VfyLow"), RegValue::Dword(450));
            EXPECT_EQ(Stored("Programmer Settings", "JtagVcc"), RegValue::Dword(330));
            EXPECT_EQ(Stored("Type Settings", "KVXCode"), RegValue::String("1512"));
        }
}

} // namespace
