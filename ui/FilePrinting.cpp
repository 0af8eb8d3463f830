#include "ui/FilePrinting.h"

#include "platform/FileUtil.h"
#include "platform/ForcedEnd.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "ui/PrintPreviewWindow.h"

#include <QPaintEngine>
#include <QPrinter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr uint32_t IDS_CANT_PRINT_TO_FILE = 60713;
constexpr uint32_t IDS_PRINTED_NOT_WHOLE = 60714;
constexpr uint32_t IDS_PRINTER_DID_NOT_END = 60715;
// The end of a PDF holds "startxref", the place of its cross-reference table, and "%%EOF".
constexpr size_t kTail = 1024;
// The least room looked for on a disk that may have filled up while a file was printed to it.
constexpr off_t kRoomProbe = 0x10000;

std::string ReadAt(int fd, off_t at, size_t count) {
    std::string bytes(count, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), count, at);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

// The PDF written is whole: it ends as a PDF ends, and its cross-reference table stands where
// its end says. A write that failed on the way (a full disk) leaves the end missing, or every
// place after the gap off by the bytes lost.
bool IsWholePdf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 16)
        return false;
    const size_t tail = std::min<size_t>(kTail, static_cast<size_t>(info.st_size));
    const std::string end = ReadAt(fd, info.st_size - static_cast<off_t>(tail), tail);
    const std::string_view trimmed = TrimRight(end);
    if (trimmed.size() < 5 || trimmed.substr(trimmed.size() - 5) != "%%EOF")
        return false;
    const size_t mark = end.rfind("startxref");
    if (mark == std::string::npos)
        return false;
    char* after = nullptr;
    const unsigned long long table = std::strtoull(end.c_str() + mark + 9, &after, 10);
    return after != end.c_str() + mark + 9 &&
           table < static_cast<unsigned long long>(info.st_size) &&
           ReadAt(fd, static_cast<off_t>(table), 4) == "xref";
}

// Why the file fd came out of the printer not whole: its disk is full, or the printer did not
// end. The printer does not say why a write failed; a disk that cannot take as much again as
// the file holds (a page's worth at least) had no room for the rest of it.
std::string WhyNotWhole(int fd, bool printed) {
    struct stat info {};
    const off_t size = ::fstat(fd, &info) == 0 ? info.st_size : 0;
    const int probe = ::posix_fallocate(fd, size, std::max<off_t>(size, kRoomProbe));
    if (probe == ENOSPC || probe == EDQUOT || probe == EFBIG)
        return FileErrorText(probe);
    return LoadString(printed ? IDS_PRINTED_NOT_WHOLE : IDS_PRINTER_DID_NOT_END);
}

// A printer of its own for one print to a file, set up as the user's: once a write of Qt's PDF
// engine has failed (a full disk) it writes nothing more, so no engine outlives its file.
std::unique_ptr<QPrinter> FilePrinter(const QPrinter& printer, const QString& file) {
    auto out = std::make_unique<QPrinter>(QPrinter::HighResolution);
    out->setOutputFormat(QPrinter::PdfFormat);
    out->setResolution(printer.resolution());
    out->setPageLayout(printer.pageLayout());
    out->setFullPage(printer.fullPage());
    out->setColorMode(printer.colorMode());
    out->setCopyCount(printer.copyCount());
    out->setCollateCopies(printer.collateCopies());
    out->setPageOrder(printer.pageOrder());
    out->setPrintRange(printer.printRange());
    out->setPageRanges(printer.pageRanges());
    out->setDocName(printer.docName());
    out->setCreator(printer.creator());
    out->setPdfVersion(printer.pdfVersion());
    out->setOutputFileName(file);
    return out;
}

bool Refuse(const std::string& path, const std::string& why) {
    ErrorBoxFormatted(
        Format(LoadString(IDS_CANT_PRINT_TO_FILE).c_str(), path.c_str(), why.c_str()));
    return false;
}

} // namespace

bool PrintKeepingTheOldFile(QPrinter& printer, const std::function<PrintEnd(QPrinter&)>& print) {
    const QString named = printer.outputFileName();
    if (named.isEmpty())
        return print(printer) == PrintEnd::Printed;
    const std::string path = named.toStdString();
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target)
        return Refuse(path, FileErrorText(errno));
    struct stat old {};
    const bool replacing = ::stat(target->c_str(), &old) == 0;
    if (replacing && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
        return Refuse(path, FileErrorText(errno));
    std::string temp;
    const int fd = MakeReplacementFile(*target, temp);
    if (fd < 0)
        return Refuse(path, FileErrorText(errno));
    // A program ended by force meanwhile leaves no new copy behind.
    RemoveAtForcedEnd(Leftover::Replacement, temp);
    struct Forget {
        ~Forget() { RemoveAtForcedEnd(Leftover::Replacement, {}); }
    } forget;
    const PrintEnd end = print(*FilePrinter(printer, QString::fromStdString(temp)));
    const bool printed = end == PrintEnd::Printed;
    const mode_t mode = replacing ? (old.st_mode & 07777) : NewFileMode();
    bool whole = printed && IsWholePdf(fd);
    std::string why = whole ? std::string() : WhyNotWhole(fd, printed);
    if (whole && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        whole = false;
        why = FileErrorText(errno);
    }
    ::close(fd);
    if (whole && std::rename(temp.c_str(), target->c_str()) != 0) {
        whole = false;
        why = FileErrorText(errno);
    }
    if (!whole) {
        ::unlink(temp.c_str());
        // A print that stopped has said why.
        return end == PrintEnd::Stopped ? false : Refuse(path, why);
    }
    SyncFolderOf(*target);
    return true;
}

void PreviewKeepingTheOldFile(QPrinter& printer, QWidget* parent,
                              const std::function<bool(QPrinter&)>& print,
                              const std::function<uint64_t(QPrinter&)>& pages,
                              const std::function<void(QPrinter&)>& printAll) {
    CPrintPreviewWindow preview(printer, parent, print, pages, printAll);
    preview.exec();
}
