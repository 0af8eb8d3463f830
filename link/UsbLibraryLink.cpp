/*
 * Loads the usb library at run time and wraps its C entry points as a link. Load searches the
 * folders, binds the entry points by name and hands out a link only when the required ones are all
 * there. The primitives then turn the library's answers into the port's result codes. m_open
 * remembers that an adapter was opened here; set against the library's own open index, it tells an
 * unplugged adapter from a silent one.
 */
#include "link/UsbLibraryLink.h"

#include "link/LinkTypes.h"
#include "platform/UiServices.h"

#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace {

// Looks a symbol up into a typed entry point; false when it is missing.
template <typename Fn> bool BindOne(void* library, const char* name, Fn& entry) {
    entry = reinterpret_cast<Fn>(dlsym(library, name));
    return entry != nullptr;
}

// Asks the kernel for the running program's path, so the working directory plays no part. An error
// gives an empty path, and DefaultFolders then returns no folders.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

} // namespace

// For /opt/app/bin/prog this gives /opt/app/lib, then /opt/app/bin.
std::vector<std::string> CUsbLibraryLink::DefaultFolders() {
    std::filesystem::path folder = ExecutableFolder();
    if (folder.empty())
        return {};
    return {(folder.parent_path() / "lib").string(), folder.string()};
}

// The first folder whose library loads decides: if that library lacks a required export, the
// result is null and later folders are not tried. Only a failed dlopen moves on to the next.
std::unique_ptr<CUsbLibraryLink> CUsbLibraryLink::Load(const std::string& folder) {
    std::vector<std::string> folders =
        folder.empty() ? DefaultFolders() : std::vector<std::string>{folder};
    for (const std::string& candidate : folders) {
        std::string path = (std::filesystem::path(candidate) / kLibraryName).string();
        // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL
        // keeps the library's symbols from resolving those of libraries loaded afterwards.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            continue;
        std::unique_ptr<CUsbLibraryLink> link(new CUsbLibraryLink());
        if (link->Bind(library)) {
            // The results are ignored on purpose: a missing optional export leaves its entry null,
            // which OpenSerial and DropWaiting test before calling.
            BindOne(library, "QelUsbDropInput", link->m_exports.DropInput);
            BindOne(library, "QelUsbOpenSerial", link->m_exports.OpenSerial);
            return link;
        }
        // A library without every export is not used at all.
        dlclose(library);
        return nullptr;
    }
    return nullptr;
}

// Stops at the first missing name and leaves the later entries null, so a link that fails here
// must not be used; Load discards it.
bool CUsbLibraryLink::Bind(void* library) {
    Exports& e = m_exports;
    return BindOne(library, "USB_GetPortName", e.GetPortName) &&
           BindOne(library, "USB_GetAdapterSerNum", e.GetAdapterSerNum) &&
           BindOne(library, "USB_DllGetVersion", e.DllGetVersion) &&
           BindOne(library, "USB_InitDll", e.InitDll) &&
           BindOne(library, "USB_TidyUpForExitDll", e.TidyUpForExitDll) &&
           BindOne(library, "USB_GetQtyOfProgrammers", e.GetQtyOfProgrammers) &&
           BindOne(library, "USB_GetIndexOpenAdapter", e.GetIndexOpenAdapter) &&
           BindOne(library, "USB_Open", e.Open) && BindOne(library, "USB_Close", e.Close) &&
           BindOne(library, "USB_BackgroundReading", e.BackgroundReading) &&
           BindOne(library, "USB_PutC", e.PutC) && BindOne(library, "USB_PutCFlush", e.PutCFlush) &&
           BindOne(library, "USB_PutCtrlAndFlush", e.PutCtrlAndFlush) &&
           BindOne(library, "USB_PutS", e.PutS) && BindOne(library, "USB_PutBuf", e.PutBuf) &&
           BindOne(library, "USB_GetC", e.GetC) && BindOne(library, "USB_IsC", e.IsC) &&
           BindOne(library, "USB_GetBuf", e.GetBuf) &&
           BindOne(library, "USB_ClearChecksum", e.ClearChecksum) &&
           BindOne(library, "USB_GetChecksum", e.GetChecksum);
}

int CUsbLibraryLink::Open() {
    m_open = m_exports.Open() != 0;
    return m_open ? 1 : 0;
}

// A failed open closed whatever the library had open: the adapter that was open here counts
// as gone, as after an unplug, until the host closes it.
int CUsbLibraryLink::OpenSerial(uint32_t serial) {
    if (!m_exports.OpenSerial || m_exports.OpenSerial(serial) == 0)
        return 0;
    m_open = true;
    return 1;
}

void CUsbLibraryLink::CloseAdapter() {
    m_exports.Close();
    m_open = false;
}

// A negative index alone could also mean that nothing was opened yet; m_open rules that out.
bool CUsbLibraryLink::AdapterGone() const { return m_open && m_exports.GetIndexOpenAdapter() < 0; }

bool CUsbLibraryLink::IsAdapterPresent(uint32_t serial) {
    // The library's table has 32 slots, and a slot freed by an unplug stays free until the
    // next arrival: every slot is looked at.
    constexpr int kSlots = 32;
    // A slot named "none" is passed over before its serial number is asked for, so an empty slot
    // cannot match.
    for (int slot = 0; slot < kSlots; ++slot)
        if (GetPortName(slot) != "none" && m_exports.GetAdapterSerNum(slot) == serial)
            return true;
    return false;
}

bool CUsbLibraryLink::Succeeded(int answer) { return answer != 0; }

int CUsbLibraryLink::PutC(uint8_t byte) {
    return Succeeded(m_exports.PutC(byte)) ? kPutOk : kPutFailed;
}

int CUsbLibraryLink::PutCFlush() { return Succeeded(m_exports.PutCFlush()) ? kPutOk : kPutFailed; }

// Answers plain 1 or 0, unlike PutC, PutCFlush and PutS with their kPutOk and kPutFailed.
int CUsbLibraryLink::PutCtrlAndFlush(int code) {
    return Succeeded(m_exports.PutCtrlAndFlush(code)) ? 1 : 0;
}

int CUsbLibraryLink::PutS(const char* text) {
    return Succeeded(m_exports.PutS(text)) ? kPutOk : kPutFailed;
}

// The library answers -1 both while nothing has come yet and once its adapter is gone; the
// adapter is gone when the library has no open adapter any more.
int CUsbLibraryLink::GetC() {
    const int c = m_exports.GetC();
    return c < 0 && AdapterGone() ? kGetLinkGone : c;
}

int CUsbLibraryLink::IsC() { return m_exports.IsC(); }

// The limit goes only to the fallback; the library's own call takes none. A negative answer
// becomes kGetLinkGone if the adapter was unplugged, else 0 dropped.
int CUsbLibraryLink::DropWaiting(size_t limit) {
    if (!m_exports.DropInput)
        return ILinkTransport::DropWaiting(limit);
    const int dropped = m_exports.DropInput();
    if (dropped >= 0)
        return dropped;
    return AdapterGone() ? kGetLinkGone : 0;
}

int CUsbLibraryLink::PutBuf(const uint8_t* data, uint32_t& count) {
    int n = static_cast<int>(count);
    return Succeeded(m_exports.PutBuf(reinterpret_cast<const char*>(data), &n)) ? kBufOk
                                                                                : kBufFailed;
}

// n goes in as the room in data and comes back as the library's count; on failure count becomes 0,
// whatever n holds.
int CUsbLibraryLink::GetBuf(uint8_t* data, uint32_t& count) {
    unsigned n = count;
    int result = m_exports.GetBuf(reinterpret_cast<char*>(data), &n);
    count = result ? n : 0;
    return Succeeded(result) ? kBufOk : kBufFailed;
}

int CUsbLibraryLink::ClearChecksum() { return m_exports.ClearChecksum() ? 1 : 0; }

uint32_t CUsbLibraryLink::GetChecksum() { return m_exports.GetChecksum(); }

int CUsbLibraryLink::SetBackgroundReading(int on) { return m_exports.BackgroundReading(on); }

int CUsbLibraryLink::GetAdapterSerial() {
    return static_cast<int>(m_exports.GetAdapterSerNum(m_exports.GetIndexOpenAdapter()));
}

// A null name also reads as "none", so callers have one value to test and no null to handle.
std::string CUsbLibraryLink::GetPortName(int slot) {
    const char* name = m_exports.GetPortName(slot);
    return name ? name : "none";
}

// The match is exact: a newer library is refused just as an older one is.
int CheckUsbDllVersion(IUsbLink& usb) {
    if (usb.DllGetVersion() == kUsbLibraryVersion)
        return 1;
    ErrorBox(IDS_USB_WRONG_VERSION);
    return 0;
}
