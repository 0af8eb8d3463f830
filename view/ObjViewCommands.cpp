/*
 * Carries out the Edit menu commands of one object view. A command gathers its input first, from a
 * dialog, the clipboard or a patch file, then hands it to m_edits, which works on the view's
 * model; a redraw brings the window into step with the result. m_edits also remembers how its
 * latest run went, and the messages about stopped work are built from that record. The Can rules
 * test only the state of the model, the clipboard and the find pattern, so they can be asked at
 * any time.
 */
#include "view/ObjViewCommands.h"

#include "buffer/BufferStrings.h"
#include "platform/FileUtil.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/ArrangeBitsDlg.h"
#include "view/ClipboardBlock.h"
#include "view/FillBlockDlg.h"
#include "view/GotoAddrDlg.h"
#include "view/IpsPatch.h"
#include "view/ObjView.h"
#include "view/PasteSpecialDlg.h"
#include "view/ui/ArrangeBitsWindow.h"
#include "view/ui/FillBlockWindow.h"
#include "view/ui/FindWindow.h"
#include "view/ui/GotoAddrWindow.h"
#include "view/ui/PasteSpecialWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <iterator>
#include <optional>

namespace {

enum : uint32_t {
    IDS_NOTHING_TO_PASTE = 440,
    IDS_OPEN_PATCH_FILE = 3907,
    IDS_FILE_PATCHED = 40000,
    IDS_BAD_PATCH_FILE = 40001,
    // The text for this one is formatted with two strings, the count written and then the length
    // of the patch, so a changed text must keep both places in that order.
    IDS_PATCH_STOPPED = 60705,
};

constexpr const char* kPatchFilter = "Patch Files (*.ips)|*.ips|All Files (*.*)|*.*||";

} // namespace

// The model must already exist here, because m_edits is built on it and it is given a pointer to
// m_progress. CObjView declares m_commands after m_model, so this object is destroyed while the
// model is still alive.
CObjViewCommands::CObjViewCommands(CObjView& view)
    : m_view(view), m_progress(&view), m_edits(view.Model()) {
    view.Model().SetProgress(&m_progress);
}

CObjViewCommands::~CObjViewCommands() {
    // The model holds a plain pointer to m_progress, which would dangle after this object. It is
    // cleared only if it is still ours, so a progress window set by someone else stays in place.
    if (m_view.Model().Progress() == &m_progress)
        m_view.Model().SetProgress(nullptr);
}

CObjViewModel& CObjViewCommands::Model() const { return m_view.Model(); }

// Reports on the latest run m_edits has recorded, so it belongs after the edit and before another
// one starts. A run that was not stopped gives no box.
void CObjViewCommands::SayIfStopped() {
    const CViewEdits::Run& run = m_edits.LastRun();
    if (!run.Stopped())
        return;
    MessageBoxText(run.StoppedText(), MsgButtons::Ok, MsgIcon::Exclamation);
}

int CObjViewCommands::ElementBits() const {
    // ElementSize is in bytes: a layout with 2-byte elements gives 8 * 2 = 16 bits.
    return static_cast<int>(8 * ViewGeometry::ElementSize(Model().Layout()));
}

// ---- Rules -------------------------------------------------------------------------------------

bool CObjViewCommands::CanCopy() const { return Model().IsBlockDefined(); }

// Paste needs that no block is marked and Pattern Paste needs one, so the two are never enabled
// together. The clipboard is asked last, so it is not read when the model already rules the
// command out.
bool CObjViewCommands::CanPaste() const {
    return Model().EditMode() && !Model().IsBlockDefined() && ClipboardHasValues();
}

bool CObjViewCommands::CanPatternPaste() const {
    return Model().EditMode() && Model().IsBlockDefined() && ClipboardHasValues();
}

bool CObjViewCommands::CanPatch() const { return Model().EditMode() && !Model().IsFuseMap(); }

bool CObjViewCommands::CanFill() const { return Model().IsBlockDefined() && Model().EditMode(); }

bool CObjViewCommands::CanRearrange() const {
    return Model().IsBlockDefined() && !Model().IsFuseMap() && Model().EditMode();
}

bool CObjViewCommands::CanChecksum() const {
    return Model().IsBlockDefined() && !Model().IsFuseMap();
}

bool CObjViewCommands::CanFind() const { return !Model().IsFuseMap(); }

// The pattern is tied to the element width it was entered for. After a search in an 8-bit dump,
// switching to 16 bits disables Find Next until the widths match again.
bool CObjViewCommands::CanFindNext() const {
    return m_find.GetPatternLength() > 0 && m_find.GetElementBits() == ElementBits();
}

bool CObjViewCommands::CanGoto() const { return Model().IsDataFile() && Model().ReadRange(); }

// ---- Clipboard ---------------------------------------------------------------------------------

void CObjViewCommands::OnEditCopy() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<std::vector<uint8_t>> values = m_edits.CopyBlock();
    // With no values to copy, the clipboard is emptied, so that a later paste cannot bring in
    // older contents by mistake.
    if (!values) {
        clipboard->clear();
        return;
    }
    const std::vector<uint8_t> data = ClipboardBlock::Encode(*values);
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()),
                           static_cast<qsizetype>(data.size()));
    auto* mime = new QMimeData;
    // The same encoded bytes go under each format name, so a reader needs to recognise only one of
    // them.
    for (const char* name : ClipboardBlock::kFormatNames)
        mime->setData(name, bytes);
    // Text is added only up to kMaxTextValues values; a larger block travels in the private
    // formats alone.
    if (values->size() <= ClipboardBlock::kMaxTextValues)
        mime->setText(
            QString::fromLatin1(ClipboardBlock::Text(*values, Model().GetCaret().address).c_str()));
    // The clipboard takes ownership of mime, so it is not deleted here.
    clipboard->setMimeData(mime);
}

std::optional<std::vector<uint8_t>> CObjViewCommands::ReadClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return std::nullopt;
    for (const char* name : ClipboardBlock::kFormatNames)
        if (mime->hasFormat(name)) {
            const QByteArray data = mime->data(name);
            auto values = ClipboardBlock::Decode(std::vector<uint8_t>(data.begin(), data.end()));
            if (values && !values->empty())
                return values;
            // Only the first private format present is tried. If it does not decode, or holds no
            // values, the text below gets its chance.
            break;
        }
    // The text Qel puts beside its data, or hexadecimal bytes another program copied.
    if (mime->hasText())
        return ClipboardBlock::ParseText(mime->text().toStdString());
    return std::nullopt;
}

bool CObjViewCommands::ClipboardHasValues() {
    // The rules ask at every update: the clipboard is read once after each change of it.
    static std::optional<bool> pastable;
    // Being static, the cached answer and this connection are shared by all views, and the
    // connection is made once. An empty pastable means "not known yet", which differs from a
    // stored false.
    static const QMetaObject::Connection watch = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::dataChanged, [] { pastable.reset(); });
    (void)watch;
    if (!pastable)
        pastable = ReadClipboard().has_value();
    return *pastable;
}

// Reads the clipboard afresh instead of relying on the cached answer, which says only whether
// there are values.
std::optional<std::vector<uint8_t>> CObjViewCommands::ClipboardValues() {
    std::optional<std::vector<uint8_t>> values = ReadClipboard();
    if (!values)
        ErrorBox(IDS_NOTHING_TO_PASTE);
    return values;
}

void CObjViewCommands::OnEditPaste() {
    if (const auto values = ClipboardValues())
        m_edits.Paste(*values);
    // The redraw comes before the message, so the window behind the box already shows the buffer
    // as it now is.
    m_view.Redraw();
    SayIfStopped();
}

void CObjViewCommands::OnEditPatternPaste() {
    if (const auto values = ClipboardValues())
        m_edits.PatternPaste(*values);
    m_view.Redraw();
    SayIfStopped();
}

void CObjViewCommands::OnEditPasteSpecial() {
    CPasteSpecialDlg dialog;
    CPasteSpecialWindow window(dialog, &m_view);
    if (window.exec() != QDialog::Accepted)
        return;
    if (const auto values = ClipboardValues())
        m_edits.PasteSpecial(*values, dialog.GetSkip());
    m_view.Redraw();
    SayIfStopped();
}

void CObjViewCommands::OnEditPatch() {
    FileChoice choice;
    choice.open = true;
    choice.title = LoadString(IDS_OPEN_PATCH_FILE);
    choice.filter = kPatchFilter;
    choice.filterIndex = 1;
    if (!ChooseFile(choice) || choice.fileName.empty())
        return;
    // The whole file or none: a FIFO would hold the window, and a patch cut short would be
    // applied in part.
    const std::optional<std::string> file = ReadRegularFile(choice.fileName);
    if (!file) {
        ErrorBoxText(IDS_CANT_OPEN_FILE, choice.fileName + " (" + FileErrorText(errno) + ")");
        return;
    }
    // The patch is parsed completely before ApplyPatch is called, so a file that does not parse
    // leaves the buffer untouched.
    const std::optional<IpsPatch::Patch> patch =
        IpsPatch::Parse(std::vector<uint8_t>(file->begin(), file->end()));
    if (!patch) {
        ErrorBoxText(IDS_BAD_PATCH_FILE, choice.fileName);
        return;
    }
    uint64_t written = 0;
    if (!m_edits.ApplyPatch(*patch, written))
        return;
    // Three outcomes, tested in this order: something in notKept, which has its own text; fewer
    // written than the patch holds, for example 100 of 250, which names both numbers; and a
    // complete patch.
    if (!m_edits.LastRun().notKept.empty())
        MessageBoxText(m_edits.LastRun().StoppedText(), MsgButtons::Ok, MsgIcon::Exclamation);
    else if (written < patch->Length())
        MessageBoxText(Format(LoadString(IDS_PATCH_STOPPED).c_str(),
                              std::to_string(written).c_str(),
                              std::to_string(patch->Length()).c_str()),
                       MsgButtons::Ok, MsgIcon::Exclamation);
    else
        MessageBoxId(IDS_FILE_PATCHED, MsgButtons::Ok, MsgIcon::None);
    m_view.Redraw();
}

// ---- Block commands ----------------------------------------------------------------------------

void CObjViewCommands::OnEditFillBlock() {
    // Asked before the dialog opens, so the user is not made to enter a value for a fill that
    // cannot go ahead.
    if (!m_edits.ReserveBlock(CUndoRing::KIND_FILL))
        return;
    CFillBlockDlg dialog(ElementBits(), Model().IsFuseMap());
    CFillBlockWindow window(dialog, &m_view);
    if (window.exec() != QDialog::Accepted)
        return;
    m_edits.Fill(dialog.GetValue());
    m_view.Redraw();
    SayIfStopped();
}

void CObjViewCommands::OnEditReverseValues() {
    if (!m_edits.ReserveBlock(CUndoRing::KIND_REVERSE))
        return;
    if (m_edits.Reverse())
        SayIfStopped();
    m_view.Redraw();
}

void CObjViewCommands::OnEditArrangeBits() {
    if (!m_edits.ReserveBlock(CUndoRing::KIND_ARRANGE))
        return;
    CArrangeBitsDlg dialog(ElementBits());
    CArrangeBitsWindow window(dialog, &m_view);
    if (window.exec() != QDialog::Accepted)
        return;
    // Arrange takes the dialog object itself, which outlives its window and holds the chosen
    // arrangement.
    if (m_edits.Arrange(dialog))
        SayIfStopped();
    m_view.Redraw();
}

void CObjViewCommands::OnEditChecksumBlock() {
    if (const std::optional<std::string> text = m_edits.ChecksumText())
        MessageBoxText(*text, MsgButtons::Ok, MsgIcon::Information);
}

// ---- Find and go to ----------------------------------------------------------------------------

void CObjViewCommands::OnEditFind() {
    // Must come before the window is built, so that the window opens on the preloaded pattern.
    m_edits.PreloadPattern(m_find);
    CFindWindow window(m_find, &m_view);
    if (window.exec() != QDialog::Accepted)
        return;
    // A block holds the pattern itself: the search looks past it.
    m_edits.Search(m_find, !Model().IsBlockDefined());
    m_view.Redraw();
}

void CObjViewCommands::OnEditFindNext() {
    // Passes false, as Find does when a block is marked, so that the search looks past the present
    // place.
    m_edits.Search(m_find, false);
    m_view.Redraw();
}

void CObjViewCommands::OnEditGoto() {
    const uint32_t size = ViewGeometry::ElementSize(Model().Layout());
    Model().ReadRange();
    // The caret holds a byte address while the dialog counts elements, hence the division: with
    // 2-byte elements, byte address 18 is shown as element 9.
    CGotoAddrDlg dialog(Model().MaxElement(), Model().GetCaret().address / size,
                        Model().GetCaret().column);
    CGotoAddrWindow window(dialog, &m_view);
    // Cancelling leaves the caret where it was and scrolls it into view; both ways end in the
    // redraw.
    if (window.exec() == QDialog::Accepted)
        Model().GoTo(dialog.GetAddress(), dialog.GetColumn());
    else
        Model().ScrollToCaret();
    m_view.Redraw();
}
