#include "buffer/FileCompare.h"

#include "buffer/BufferBytes.h"
#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/Progress.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t IDS_MERGE_SIZES_DIFFER = 125;
constexpr uint32_t IDS_NO_DATA_TO_MERGE = 60700;
constexpr uint32_t IDS_MERGE_TOO_BIG = 60701;
constexpr uint32_t IDS_COMPARE_STOPPED = 60704;
constexpr uint32_t IDS_COMPARE_UNREADABLE = 60706;
constexpr uint32_t IDS_COMPARE_REPORT_FULL = 60718;

// The merged file holds two bytes for every address of the larger file.
constexpr uint32_t kLargestMergeHigh = 0x7FFFFFFE;
// The bytes read from each buffer at a time.
constexpr uint64_t kChunk = 0x10000;

// The highest address of the document's data; false when the file could not be read or holds
// no data (its reading error, if any, has been shown).
bool DataHighAddress(CObjDoc& document, uint32_t& high) {
    CObjFileRead* reader = document.GetObjFile().GetReader();
    if (!reader)
        return false;
    uint32_t low = 0;
    const int state = reader->GetAddressRange(&low, &high);
    return state != READ_ERROR && state != READ_CANNOT_OPEN;
}

// The document's file failed to load part way: its window holds only part of it.
bool NotLoadedWhole(CObjDoc& document) {
    const CObjFileRead* reader = document.GetObjFile().GetReader();
    return reader && reader->IsLoadFailed() && !reader->HoldsNoData();
}

// The document can give every byte of its version (its file changed under its changes may
// have taken pages it had not read): false after one box that names the command.
bool ReadableWhole(CObjDoc& document, const char* command) {
    uint32_t failedAt = 0;
    std::string why;
    if (CanReadWhole(document.GetObjFile(), failedAt, why))
        return true;
    ErrorBoxFormatted(
        UnreadableText(document.GetTitle(), failedAt, command, &document.GetObjFile()));
    return false;
}

} // namespace

namespace FileCompare {

int CompareFiles(CObjDoc& firstDoc, CObjDoc& secondDoc,
                 const std::function<IReportDocument*()>& newReport, bool fromDevice) {
    // Nothing is listed from a window that cannot give every byte: a listing that stops part
    // way would pass for the differences of two files.
    if (!ReadableWhole(firstDoc, "Compare Files") || !ReadableWhole(secondDoc, "Compare Files"))
        return 0;
    IReportDocument* made = newReport();
    if (!made)
        return 0;
    IReportDocument& report = *made;
    std::string first = firstDoc.GetTitle();
    std::string second = secondDoc.GetTitle();
    if (fromDevice) {
        first += " (File)";
        second += " (Device)";
    }
    uint32_t firstHigh = 0;
    uint32_t secondHigh = 0;
    const bool firstHasData = DataHighAddress(firstDoc, firstHigh);
    const bool secondHasData = DataHighAddress(secondDoc, secondHigh);

    report.OpenForAppend();
    auto finish = [&report](int result) {
        report.CloseAppend();
        return result;
    };
    if (!report.Append(Format("Compare %s and %s\r\n", first.c_str(), second.c_str()), 1) ||
        !report.Append(std::string(48, '_') + "\r\n\r\n", 2))
        return finish(0);
    // The new report window paints before a long comparison; nothing the user does meanwhile
    // is handled (a save, a close or an exit would act on what the comparison still uses).
    PaintPending();

    // Without data there is no range to compare over: say so rather than guess one. A file not
    // loaded whole is not one without data: its window holds only part of it.
    if (!firstHasData || !secondHasData) {
        const bool firstFailed = NotLoadedWhole(firstDoc);
        const bool failed = firstFailed || NotLoadedWhole(secondDoc);
        const std::string& name =
            failed ? (firstFailed ? first : second) : (firstHasData ? second : first);
        const char* said = failed ? "%s was not loaded whole: nothing was compared. Open it again "
                                    "once the file is mended.\r\n"
                                  : "%s holds no data: nothing was compared.\r\n";
        return finish(report.Append(Format(said, name.c_str()), 1) ? 1 : 0);
    }

    if (firstHigh != secondHigh &&
        !report.Append(Format("Files are different sizes:\r\n"
                              "%s has hex addresses 00000000 - %08X\r\n"
                              "%s has hex addresses 00000000 - %08X\r\n\r\n",
                              first.c_str(), firstHigh, second.c_str(), secondHigh),
                       4))
        return finish(0);

    CWaitCursor wait;
    CObjFile& a = firstDoc.GetObjFile();
    CObjFile& b = secondDoc.GetObjFile();
    bool differs = false;
    // A window load at a time from each buffer, not a page check per byte.
    std::vector<uint8_t> x(kChunk), y(kChunk);
    const uint64_t end = static_cast<uint64_t>(std::min(firstHigh, secondHigh)) + 1;
    CProgressRun run(ProgressService(), "Compare Files", end);
    for (uint64_t from = 0; from < end; from += kChunk) {
        // Stopped: the report ends saying how far it came, never that nothing differed.
        if (!run.At(from))
            return finish(
                report.Append(
                    Format(LoadString(IDS_COMPARE_STOPPED).c_str(), static_cast<uint32_t>(from)), 1)
                    ? 1
                    : 0);
        const uint64_t n = std::min<uint64_t>(kChunk, end - from);
        // Fill where a page could not be read would list differences that are none: the
        // report ends where it could not, and one box says so.
        for (auto [doc, buffer, bytes] :
             {std::tuple{&firstDoc, &a, x.data()}, std::tuple{&secondDoc, &b, y.data()}}) {
            uint32_t failedAt = 0;
            if (!ReadBufferBytes(*buffer, static_cast<uint32_t>(from), n, bytes, &failedAt)) {
                report.Append(Format(LoadString(IDS_COMPARE_UNREADABLE).c_str(),
                                     doc->GetTitle().c_str(), failedAt),
                              1);
                run.End();
                finish(0);
                ErrorBoxFormatted(
                    UnreadableText(doc->GetTitle(), failedAt, "Compare Files", buffer));
                return 0;
            }
        }
        for (uint64_t i = 0; i < n; ++i) {
            if (x[i] == y[i])
                continue;
            differs = true;
            const auto at = static_cast<uint32_t>(from + i);
            // The report's last line says where the listing stops, and a box says it at once.
            if (report.LinesLeft() <= 1) {
                const std::string full = Format(LoadString(IDS_COMPARE_REPORT_FULL).c_str(), at);
                report.Append(full, 1);
                run.End();
                finish(0);
                MessageBoxText(std::string(TrimRight(full)), MsgButtons::Ok, MsgIcon::Exclamation);
                return 0;
            }
            if (!report.Append(Format("%08X: %02X %02X\r\n", at, x[i], y[i]), 1))
                return finish(0);
        }
    }
    if (!differs && !report.Append("No difference was found\r\n", 1))
        return finish(0);
    return finish(1);
}

bool GetMergeSize(CObjDoc& first, CObjDoc& second, uint32_t& size) {
    CObjDoc* documents[2] = {&first, &second};
    uint32_t highs[2] = {};
    for (int i = 0; i < 2; ++i)
        if (!DataHighAddress(*documents[i], highs[i])) {
            ErrorBoxText(IDS_NO_DATA_TO_MERGE, documents[i]->GetTitle());
            return false;
        }
    const uint32_t larger = std::max(highs[0], highs[1]);
    if (larger > kLargestMergeHigh) {
        ErrorBox(IDS_MERGE_TOO_BIG);
        return false;
    }
    size = 2 * (larger + 1);
    return true;
}

int MergeFiles(CObjDoc& firstDoc, CObjDoc& secondDoc, CObjDoc& target) {
    CObjFile& first = firstDoc.GetObjFile();
    CObjFile& second = secondDoc.GetObjFile();
    if (first.GetHighAddress() != second.GetHighAddress())
        MessageBoxId(IDS_MERGE_SIZES_DIFFER, MsgButtons::Ok, MsgIcon::Exclamation);
    CWaitCursor wait;
    CObjFile& out = target.GetObjFile();
    const CHeldPageMessages quiet(out);
    const uint64_t end =
        static_cast<uint64_t>(std::max(first.GetHighAddress(), second.GetHighAddress())) + 1;
    CProgressRun run(ProgressService(), "Merge Files", end);
    std::vector<uint8_t> x(kChunk), y(kChunk), merged(2 * kChunk);
    for (uint64_t from = 0; from < end; from += kChunk) {
        if (!run.At(from))
            return 0;
        const uint64_t n = std::min<uint64_t>(kChunk, end - from);
        // A page that could not be read gives no merged file, and says so.
        for (auto [doc, buffer, bytes] :
             {std::tuple{&firstDoc, &first, x.data()}, std::tuple{&secondDoc, &second, y.data()}}) {
            uint32_t failedAt = 0;
            if (!ReadBufferBytes(*buffer, static_cast<uint32_t>(from), n, bytes, &failedAt)) {
                run.End();
                ErrorBoxFormatted(UnreadableText(doc->GetTitle(), failedAt, "Merge Files", buffer));
                return 0;
            }
        }
        for (uint64_t i = 0; i < n; ++i) {
            merged[2 * i] = x[i];
            merged[2 * i + 1] = y[i];
        }
        uint32_t stopped = 0;
        if (!StoreBufferBytes(out, static_cast<uint32_t>(2 * from), merged.data(), 2 * n,
                              &stopped)) {
            run.End();
            ErrorBoxFormatted(NewWindowNotKeptText("Merge Files", stopped, out.NotKeptWhy()));
            return 0;
        }
    }
    return 1;
}

bool CopyBlock(CObjDoc& sourceDoc, uint32_t start, uint32_t end, CObjFile& target) {
    CWaitCursor wait;
    CObjFile& source = sourceDoc.GetObjFile();
    const CHeldPageMessages quiet(target);
    const uint64_t count = static_cast<uint64_t>(end) - start + 1;
    std::vector<uint8_t> bytes(kChunk);
    for (uint64_t done = 0; done < count; done += kChunk) {
        const uint64_t n = std::min<uint64_t>(kChunk, count - done);
        const auto at = static_cast<uint32_t>(start + done);
        uint32_t failedAt = at;
        if (!ReadBufferBytes(source, at, n, bytes.data(), &failedAt)) {
            ErrorBoxFormatted(
                UnreadableText(sourceDoc.GetTitle(), failedAt, "Block To New File", &source));
            return false;
        }
        uint32_t stopped = 0;
        if (!StoreBufferBytes(target, static_cast<uint32_t>(done), bytes.data(), n, &stopped)) {
            ErrorBoxFormatted(
                NewWindowNotKeptText("Block To New File", stopped, target.NotKeptWhy()));
            return false;
        }
    }
    return true;
}

} // namespace FileCompare
