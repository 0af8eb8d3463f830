// Serial-number control files (".sno") as the serial-numbering model reads them. The first
// byte answers the question whether an old file is converted and chooses what is done with a
// file that was read: nothing, the next number handed out (as after each Program), the
// number's bytes rebuilt, a format chosen in the window or a next number typed to fill its
// field (the next byte says which format or digit); the rest is the file. A file that is read
// must hold a number its format can program, and still hold one after the action. Typing a
// number must change no entry's length or address. A file that was read is then saved under
// another name and read again, which must give a current file with the same contents without
// a question or a message.

#include "controllers/SerialNumDlg.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingUi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFormats = SERIAL_UNICODE_HEX + 1;

void Fail(const char* what) {
    std::fprintf(stderr, "sno: %s\n", what);
    std::abort();
}

// What the window and the operations read of a loaded file.
void ReadModel(const CSerialNumDlg& serial) {
    std::string text;
    serial.GetNextSerial(text);
    serial.HintText();
    serial.LengthItems();
    serial.AddressText(1);
    serial.AddressText(2);
    serial.GetAdjustLength();
    serial.HasWordOrder();
}

// The model holds a number its format can program: as many bytes as the format takes, a
// text of exactly the digits of its base those bytes need, and the bytes built from that
// text.
void CheckNumber(const CSerialNumDlg& serial) {
    const CSerialEncoding encoding = serial.Encoding();
    const std::string text = serial.GetText();
    const int n = serial.GetSerialLength();
    std::vector<uint8_t> bytes;
    if (n < 1 || n > encoding.GetMaxLength() ||
        static_cast<int>(text.size()) != encoding.GetTextLength(n) ||
        !encoding.IsTextValid(text, static_cast<int>(text.size())) ||
        !encoding.Encode(text, n, bytes) ||
        !std::equal(bytes.begin(), bytes.end(), serial.GetSerialBytes()))
        Fail("the model holds a number its format cannot program");
}

// A number typed to fill the "Next Serial Number" field, of one digit throughout.
void TypeNumber(CSerialNumDlg& serial, uint8_t digit) {
    const SnoContents before = serial.Contents();
    serial.EnterNextSerial(std::string(static_cast<size_t>(std::max(serial.GetTextLength(), 0)),
                                       "0123456789ABCDEF"[digit & 15]));
    const SnoContents& after = serial.Contents();
    for (size_t i = 0; i < SnoContents::kMaxEntries; ++i)
        if (after.entries[i].length != before.entries[i].length ||
            after.entries[i].address != before.entries[i].address)
            Fail("a typed number changed an entry's length or address");
}

bool SameEntries(const SnoContents& a, const SnoContents& b) {
    for (size_t i = 0; i < a.entryCount && i < SnoContents::kMaxEntries; ++i) {
        const SerialEntry& x = a.entries[i];
        const SerialEntry& y = b.entries[i];
        if (x.kind != y.kind || x.reserved != y.reserved || x.length != y.length ||
            x.address != y.address)
            return false;
        for (size_t k = 0; k < x.length && k < SerialEntry::kDataSize; ++k)
            if (x.data[k] != y.data[k])
                return false;
    }
    return true;
}

bool SameContents(const SnoContents& a, const SnoContents& b) {
    return a.description == b.description && a.programVersion == b.programVersion &&
           a.fileVersion == b.fileVersion && a.settings == b.settings && a.mode == b.mode &&
           a.magic == b.magic && a.reserved == b.reserved && a.entryCount == b.entryCount &&
           SameEntries(a, b);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = FuzzFolder("sno");
    CFuzzInput input(data, size);
    const uint8_t setup = input.Byte();
    const int action = (setup >> 1) & 7;
    const uint8_t choice = action >= 3 ? input.Byte() : 0;
    const std::string path = folder + "input.sno";
    FuzzWriteFile(path, input.Rest());

    CRecordingUi ui;
    Shell() = CShellState{};
    Shell().model = MODEL_VIREO;
    Shell().family = FAMILY_VIREO;
    ui.answers.push_back((setup & 1) ? IDYES : IDNO);
    CSerialNumDlg serial;
    serial.SetModel(MODEL_VIREO);
    serial.SetFamily(FAMILY_VIREO);
    if (serial.LoadFile(path)) {
        CheckNumber(serial);
        ReadModel(serial);
        switch (action) {
        case 1: serial.AdvanceSerial(); break;
        case 2: serial.FormatSerial(); break;
        case 3: serial.ChooseFormat(choice % kFormats); break;
        case 4: TypeNumber(serial, choice); break;
        default: break;
        }
        ReadModel(serial);
        CheckNumber(serial);
        if (!serial.SaveFileAs(folder + "copy"))
            Fail("a file that was read could not be saved");
        ui.boxes.clear();
        ui.answers.clear();
        CSerialNumDlg again;
        again.SetModel(MODEL_VIREO);
        again.SetFamily(FAMILY_VIREO);
        if (!again.LoadFile(serial.GetFileName()) || !ui.boxes.empty())
            Fail("a saved file was not read back as it stands");
        if (!SameContents(serial.Contents(), again.Contents()))
            Fail("a saved file read back differs");
    }
    Shell() = CShellState{};
    return 0;
}
