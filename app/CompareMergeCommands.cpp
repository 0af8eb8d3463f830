/*
 * Connects the compare and merge menu commands to the buffer routines. Each handler lets the user
 * pick two documents, creates the window for the result, then runs the work under a progress
 * window. Registration pairs each handler with a test that more than one data document is open.
 */
#include "app/CompareMergeCommands.h"

#include "app/CompareFiles.h"
#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "buffer/ObjDoc.h"
#include "view/CompareObjDlg.h"
#include "view/MergeDlg.h"
#include "view/ui/CompareObjWindow.h"
#include "view/ui/MergeWindow.h"
#include "view/ui/ProgressWindow.h"

#include <algorithm>

namespace {

// More than one data document is open.
bool TwoDataDocuments(CMainFrame& frame) {
    return DataDocuments(frame.Documents().ObjectDocuments()).size() > 1;
}

void OnCompareFiles(CMainFrame& frame) {
    CCompareObjDlg dialog(frame.Documents().ObjectDocuments());
    CCompareObjWindow window(dialog, &frame);
    if (window.exec() != QDialog::Accepted)
        return;
    // The report is made only after the dialog is accepted, so a cancelled choice leaves no empty
    // window behind.
    CRprtDoc* report = frame.Documents().CreateReportDocument();
    if (!report)
        return;
    CProgressWindow progress(&frame);
    CompareFiles(*dialog.GetFirst(), *dialog.GetSecond(), *report, false, &progress);
}

void OnMergeFiles(CMainFrame& frame) {
    CMergeDlg dialog(frame.Documents().ObjectDocuments());
    CMergeWindow window(dialog, &frame);
    if (window.exec() != QDialog::Accepted)
        return;
    CObjDoc& first = *dialog.GetFirst();
    CObjDoc& second = *dialog.GetSecond();
    // The size is needed before the target exists. Two full buffers give 2^32, which the cast
    // could not hold, so it is first limited to FFFFFFFF.
    const uint64_t size = MergedSize(first, second);
    CObjDoc* target = frame.Documents().CreateObjectDocument(
        true, static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFF)),
        first.GetObjFile().GetReaderFormat());
    if (!target)
        return;
    // A merge over the whole address space is one byte larger than a size can say.
    if (size > 0xFFFFFFFF)
        target->GetObjFile().IncludeRange(0, 0xFFFFFFFF);
    CProgressWindow progress(&frame);
    MergeFiles(first, second, *target, &progress);
    // The target's window is already on screen while the bytes are written, so its views are
    // redrawn at the end.
    target->UpdateAllViews();
}

} // namespace

void RegisterCompareMergeCommands(CMainFrame& frame) {
    frame.SetHandler(
        ID_EDIT_COMPARE_FILES, [&frame] { OnCompareFiles(frame); },
        [&frame] { return TwoDataDocuments(frame); });
    frame.SetHandler(
        ID_EDIT_MERGE_FILES, [&frame] { OnMergeFiles(frame); },
        [&frame] { return TwoDataDocuments(frame); });
}
