// The typed-value dialogs' models without windows, over a controller that records what they
// ask of it and answers the special operations with given state bytes: which operation or
// special each Prog runs on each programmer, which entries are taken, what a refused entry
// puts back, and what the state lines show after a read.

#include "devices/DeviceTypeDlg.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "specials/Special14Dlg.h"
#include "specials/Special15Dlg.h"
#include "specials/Special23Dlg.h"
#include "specials/SpecialLaunch.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Lines = std::vector<std::string>;
// The programmer families.
enum { VIREO = FAMILY_VIREO, HALCYON = FAMILY_HALCYON, GARNET = FAMILY_GARNET };

// Stands in for a programmer. Flags and values have five slots reached through at(), which throws
// on an index outside 0 to 4, so a dialog that asks for a wrong slot fails its test instead of
// reading other memory.
class CValueController : public ISpecialController {
public:
    // Answers the programmer's family, which Open sets through model, and not the family of the
    // selected device.
    int SpecialFamily() const override { return model; }
    CDeviceTypeDlg& SpecialDevice() override { return device; }
    int GetSpecialFlag(int index) const override { return flags.at(static_cast<size_t>(index)); }
    // Stores the flag and records a line, while StoreSpecialFlag stores it silently. The AutoBoxes
    // test relies on this difference to tell a flag sent to the programmer from one that is only
    // kept.
    int SetSpecialEnable(int index, int on) override {
        flags.at(static_cast<size_t>(index)) = on;
        sent.push_back(Format("HML %d %d", index, on));
        return 1;
    }
    void StoreSpecialFlag(int index, int on) override { flags.at(static_cast<size_t>(index)) = on; }
    uint32_t GetSpecialValue(int index) const override {
        return values.at(static_cast<size_t>(index));
    }
    void SetSpecialValue(int index, uint32_t value) override {
        values.at(static_cast<size_t>(index)) = value;
    }
    // Records the index alone and reports success even when succeed is false. That member governs
    // RunSpecialOperation only.
    int RunSpecialFunction(int index, uint32_t, const uint8_t*) override {
        sent.push_back(Format("special %d", index));
        return 1;
    }
    // The Vireo fills the state bytes; the Garnet's answer has none.
    int RunSpecialOperation(int code, SpecialOpArgs& args) override {
        // Recorded before the result is decided, so a failing operation still counts as asked for.
        sent.push_back(Format("op%d %d", code, args.index));
        if (!succeed)
            return 0;
        // Stops at the shorter of the reply and the dialog's buffer, and leaves the bytes beyond
        // it as the dialog set them. For the Garnet nothing is copied, yet the operation succeeds.
        for (size_t i = 0; i < reply.size() && i < args.length && model != GARNET; ++i)
            args.data[i] = reply[i];
        return 1;
    }

    int model = VIREO;
    CDeviceTypeDlg device;
    std::array<int, 5> flags{};
    std::array<uint32_t, 5> values{};
    std::vector<uint8_t> reply;
    bool succeed = true;
    Lines sent;
};

class TypedValueDialogs : public ::testing::Test {
protected:
    // The device list is connected as the Vireo's for all tests. Which programmer a dialog
    // believes it is on comes from controller.model, set in Open.
    void SetUp() override {
        ResetSettings();
        ConnectModel(controller.device, MODEL_VIREO);
    }
    // A device of the family, variant and size in the socket.
    void Device(int family, int variant, uint32_t size) {
        // Code and name stay the same for all devices here. Family, variant and size are
        // overwritten below, so the 0x20000 given here does not reach the database.
        DeviceRecord r = MakeRecord(0x1234, 0x20000, "DEVICE");
        r.Family = static_cast<uint8_t>(family);
        r.Variant = static_cast<uint8_t>(variant);
        r.Size = size;
        data.WriteDatabase({r});
        controller.device.OpenDatabase();
        // A failed ASSERT leaves this helper only, and the calling test goes on, so later failures
        // in the same test may just follow from this one.
        ASSERT_NE(controller.device.SelectByCode(0x1234, 0), 0);
    }
    std::unique_ptr<CTypedValueDlg> Open(int idd, int model, int variant = 0) {
        controller.model = model;
        // The factory returns the general dialog type. The cast gives access to rows, boxes and
        // state lines, and yields null for an id whose dialog is not a typed-value one.
        auto dialog = std::unique_ptr<CTypedValueDlg>(
            dynamic_cast<CTypedValueDlg*>(CreateSpecialDialog(idd).release()));
        EXPECT_NE(dialog, nullptr) << idd;
        dialog->SetDialogOwner(&controller);
        // The kind is taken from the programmer's row in the family table, so the dialog and the
        // controller cannot disagree about the model. Owner, kind and variant are all in place
        // before OnInitDialog runs.
        dialog->SetDialogKind(CSpecialDlg::KindOfColumn(FamilyRow(model).specialColumn));
        dialog->SetDialogVariant(variant);
        dialog->OnInitDialog();
        return dialog;
    }
    static Lines StateTexts(const CTypedValueDlg& dialog) {
        Lines texts;
        for (const DeviceStateLine& line : dialog.StateLines())
            texts.push_back(line.text);
        return texts;
    }

    // Members are built from the top down and destroyed in reverse, so the recorder and the data
    // folder exist before the controller and outlast it.
    CRecordingUi ui;
    CScopedDataFolder data{"typed-values"};
    CValueController controller;
};

// The Vireo and the Garnet run numbered operations, and the Halcyon runs specials counted from 0.
// Row and operation need not match: in dialog 165 on the Vireo, row 1 runs op21 2 and row 4 runs
// op21 1, and the Garnet swaps the first two rows of dialog 163.
TEST_F(TypedValueDialogs, EachProgRunsItsOperationOrSpecial) {
    const struct {
        int idd, family, model, variant;
        Lines sent; // rows 1 to 5 pressed in turn
    } cases[] = {
        {146, 14, VIREO, 0, {"op16 1", "op16 2"}},
        {146, 14, HALCYON, 0, {"special 0", "special 1"}},
        {163, 15, VIREO, 0, {"op17 1", "op17 2", "op17 3"}},
        {163, 15, GARNET, 0, {"op17 2", "op17 1", "op17 3"}},
        {165, 23, VIREO, 2, {"op21 2", "op21 3", "op21 4", "op21 1", "op21 5"}},
        {165, 23, HALCYON, 2, {"special 0", "special 1", "special 2", "special 3", "special 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.idd << " model " << c.model);
        Device(c.family, c.variant, 8192);
        // Small numbers that every dialog in the table accepts, set before Open. A refused entry
        // would stop the Prog and leave its line out of sent.
        controller.values = {1, 2, 3, 0, 0};
        controller.sent.clear();
        auto dialog = Open(c.idd, c.model, c.variant);
        // Hidden rows are skipped, so the list compared below also shows that no unexpected row
        // was visible and sent something.
        for (int row = 1; row <= 5; ++row)
            if (dialog->Row(row).visible)
                dialog->OnProg(row);
        EXPECT_EQ(controller.sent, c.sent);
        EXPECT_TRUE(ui.Errors().empty());
    }
}

// A refusal can cover one box or a pair. In dialog 146, 10 with 6 is taken, but 10 with 7 puts
// both boxes back to 15 and 0. In dialog 165 the good 5A is stored although G beside it is refused
// and returns to FC. A typed 1A5 is stored there as A5.
TEST_F(TypedValueDialogs, EntriesAreTakenOrPutBack) {
    const struct {
        int idd, family;
        std::vector<std::pair<int, const char*>> typed;
        int row; // whose Prog uses them
        bool taken;
        std::array<uint32_t, 3> values;                 // special values 0 to 2 afterwards
        std::vector<std::pair<int, const char*>> shown; // the boxes afterwards
    } cases[] = {
        {146, 14, {{1138, "15"}}, 1, true, {15, 15, 0}, {{1138, "15"}}},
        {146, 14, {{1138, "16"}}, 1, false, {15, 15, 0}, {{1138, "15"}}},
        {146, 14, {{1138, "3x"}}, 1, false, {15, 15, 0}, {{1138, "15"}}},
        {146, 14, {{1140, "10"}, {1139, "6"}}, 2, true, {15, 10, 6}, {}},
        {146, 14, {{1140, "10"}, {1139, "7"}}, 2, false, {15, 15, 0}, {{1140, "15"}, {1139, "0"}}},
        // 8192 bytes: half of them, 1000h, is the highest entry.
        {163, 15, {{1178, "1000"}}, 2, true, {0x1000, 0, 0}, {}},
        {163, 15, {{1178, "1001"}}, 2, false, {0xFFF, 0, 0}, {{1178, "FFF"}}},
        {163, 15, {{1178, ""}}, 2, false, {0xFFF, 0, 0}, {{1178, "FFF"}}},
        {165, 23, {{1428, "1A5"}, {1429, "F0"}}, 4, true, {0xA5, 0xF0, 0}, {}},
        {165, 23, {{1428, "5A"}, {1429, "G"}}, 4, false, {0x5A, 0xFC, 0}, {{1429, "FC"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.idd << " " << c.typed.front().second);
        Device(c.family, 0, 8192);
        const bool family15 = c.family == 15;
        // The values a refused entry must fall back to, set before the dialog opens: FFF for the
        // address of family 15, 15 twice for family 14, and FC in the second slot for family 23.
        controller.values = {family15 ? 0xFFFu : 15u, family15 ? 0u : 15u, 0, 0, 0};
        if (c.family == 23)
            controller.values = {0, 0xFC, 0, 0, 0};
        controller.sent.clear();
        ui.boxes.clear();
        auto dialog = Open(c.idd, VIREO);
        for (const auto& [box, text] : c.typed)
            dialog->OnBoxEdited(box, text);
        dialog->OnProg(c.row);
        // A taken entry sends exactly one command, and a refused one sends none.
        EXPECT_EQ(controller.sent.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(ui.Errors(), c.taken ? Lines{} : Lines{"Invalid entry"});
        EXPECT_EQ(controller.values[0], c.values[0]);
        EXPECT_EQ(controller.values[1], c.values[1]);
        EXPECT_EQ(controller.values[2], c.values[2]);
        for (const auto& [box, text] : c.shown)
            EXPECT_EQ(dialog->BoxText(box), text) << box;
        // After a refusal the focus goes to the box at fault, so the first box listed in shown has
        // to be that one. With 10 and 7 it is 1140, not 1139. A result of 0 means that no box asks
        // for the focus.
        EXPECT_EQ(dialog->TakeFocusBox(), c.taken ? 0 : c.shown.front().first);
        // Done checks the same entries: typed again, it closes exactly when they are taken.
        for (const auto& [box, text] : c.typed)
            dialog->OnBoxEdited(box, text);
        // Without the second typing, a refused box would hold the value put back, and OnOK would
        // judge that instead of the bad entry.
        EXPECT_EQ(dialog->OnOK(), c.taken);
    }
}

// The bytes are not shown as they come: F7 gives 7, F3 with F2 gives 3-5, F3 with F0 gives None,
// and 12 34 gives 234h without its leading 1. A dash stands for a line without a value, as after a
// failed read or for variant 1 of family 23.
TEST_F(TypedValueDialogs, ReadShowsWhatTheDeviceGaveBack) {
    const struct {
        int idd, family, model, variant;
        std::vector<uint8_t> reply;
        bool succeed;
        Lines texts;
        bool progEnabled;
    } cases[] = {
        {146, 14, VIREO, 0, {0xF7, 0xF3, 0xF2}, true, {"7", "3-5"}, true},
        {146, 14, VIREO, 0, {0xF7, 0xF3, 0xF0}, true, {"7", "None"}, true},
        {146, 14, VIREO, 0, {0xF7, 0xF3, 0xF2}, false, {"-", "-"}, false},
        {163, 15, VIREO, 0, {0x12, 0x34}, true, {"234h"}, true},
        {163, 15, GARNET, 0, {0x12, 0x34}, true, {"-"}, true},
        {165, 23, VIREO, 0, {0x00, 0xFC, 0xFE, 0x12}, true, {"00h", "FCh", "FEh"}, false},
        {165, 23, VIREO, 2, {0x00, 0xFC, 0xFE, 0x12}, true, {"00h", "FCh", "FEh", "12h"}, false},
        {165, 23, VIREO, 1, {0x00, 0xFC, 0xFE, 0x12}, true, {"-", "-", "-"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.idd << " model " << c.model << " variant "
                                          << c.variant << (c.succeed ? "" : " failing"));
        Device(c.family, c.variant, 8192);
        controller.reply = c.reply;
        controller.succeed = c.succeed;
        auto dialog = Open(c.idd, c.model, c.variant);
        dialog->OnRead();
        EXPECT_EQ(StateTexts(*dialog), c.texts);
        for (const DeviceStateLine& line : dialog->StateLines())
            EXPECT_EQ(line.filled, line.text != "-");
        // The progEnabled column is not compared for dialog 165. For the others a successful read
        // enables Prog even where no bytes came back, as on the Garnet, and a failed one leaves it
        // disabled.
        if (c.idd != 165) {
            EXPECT_EQ(dialog->Row(1).progEnabled, c.progEnabled);
        }
    }
}

TEST_F(TypedValueDialogs, AutoBoxes) {
    // The protect register's flags are stored without a command.
    Device(15, 0, 128);
    auto dialog = Open(163, VIREO);
    // Ticked by hand first, as a click would do, because OnAuto acts on the state the box already
    // has. Row 2 belongs to flag 1, one lower than the row.
    dialog->Row(2).autoChecked = true;
    dialog->OnAuto(2);
    EXPECT_EQ(controller.flags[1], 1);
    EXPECT_TRUE(controller.sent.empty());

    // Variant 1 of family 23 takes one lock level: the Vireo clears the others' flags
    // directly, the Halcyon through the programmer.
    Device(23, 1, 0x4000);
    for (int model : {VIREO, HALCYON}) {
        SCOPED_TRACE(model);
        // Levels 1 and 3 are on, and so is row 4. The flags are set before Open because the dialog
        // takes its ticks from them: row 4 is expected to be ticked below although the test never
        // ticks it.
        controller.flags = {1, 0, 1, 1, 0};
        controller.sent.clear();
        dialog = Open(165, model, 1);
        dialog->Row(2).autoChecked = true;
        dialog->OnAuto(2);
        EXPECT_FALSE(dialog->Row(1).autoChecked);
        EXPECT_FALSE(dialog->Row(3).autoChecked);
        EXPECT_TRUE(dialog->Row(4).autoChecked) << "not a lock level";
        EXPECT_EQ(controller.flags, (std::array<int, 5>{0, 1, 0, 1, 0}));
        // Both programmers end with the same flags. Only the Halcyon has to be told about the two
        // that went off, after the one that went on.
        const Lines sent =
            model == VIREO ? Lines{"HML 1 1"} : Lines{"HML 1 1", "HML 0 0", "HML 2 0"};
        EXPECT_EQ(controller.sent, sent);
    }
    // Other variants keep the levels apart.
    controller.flags = {1, 0, 0, 0, 0};
    dialog = Open(165, VIREO, 0);
    dialog->Row(2).autoChecked = true;
    dialog->OnAuto(2);
    // Flag 0 was on and stays on beside the new one, where variant 1 would have cleared it.
    EXPECT_EQ(controller.flags, (std::array<int, 5>{1, 1, 0, 0, 0}));
}

TEST_F(TypedValueDialogs, WhatEachProgrammerShows) {
    Device(14, 0, 8192);
    auto halcyon = Open(146, HALCYON);
    // On the Halcyon this dialog has nothing to type or read back, so Prog is available at once
    // and OnOK has no entry to refuse. The Vireo has three boxes and keeps Prog disabled until a
    // read succeeds.
    EXPECT_TRUE(halcyon->Boxes().empty());
    EXPECT_FALSE(halcyon->ShowsState());
    EXPECT_TRUE(halcyon->Row(1).progEnabled);
    EXPECT_TRUE(halcyon->OnOK());
    auto vireo = Open(146, VIREO);
    EXPECT_EQ(vireo->Boxes().size(), 3u);
    EXPECT_FALSE(vireo->Row(2).progEnabled);

    // The address box takes as many digits as the highest address has.
    for (const auto& [size, digits] : {std::pair{128u, 2}, {8192u, 4}, {1024u, 3}}) {
        Device(15, 0, size);
        EXPECT_EQ(Open(163, VIREO)->Boxes().front().maxLength, digits) << size;
    }
    auto garnet = Open(163, GARNET);
    EXPECT_FALSE(garnet->ShowsAutoGroup());
    EXPECT_EQ(garnet->Row(1).progTip, "SPECIAL MANUAL 1");

    for (int variant : {0, 1, 2}) {
        Device(23, variant, 0x10000);
        auto dialog = Open(165, VIREO, variant);
        // Variant 2 alone has a fifth row and a fourth state line.
        EXPECT_EQ(dialog->Row(5).visible, variant == 2);
        EXPECT_EQ(dialog->StateLines().size(), variant == 2 ? 4u : 3u);
        EXPECT_TRUE(dialog->HasHelp());
    }
}

} // namespace
