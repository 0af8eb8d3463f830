// The undo ring: groups put back newest record first, reservations that leave the history
// alone until a change, groups too big for the ring, and the oldest groups giving way.

#include "view/UndoRing.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs CUndoRing against a real CObjFile and compares the buffer's bytes, defined bits and fuses
// after Undo with what they were. Each command follows one order: Reserve with the number of
// changes, then Record for an address before that address is written. The Change helper wraps that
// order for commands that fit the ring. Tests of refusals, repeated addresses and fuses call the
// ring directly. SetUp leaves address a holding 0x10 + a for the first sixteen bytes and does not
// write the rest of the range.
class UndoRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_buffer.AttachReader(std::make_unique<CObjFileRead>(&m_buffer, nullptr));
        m_buffer.SetFormat(FORMAT_BINARY);
        ASSERT_TRUE(m_buffer.AllocWindow(FORMAT_BINARY, false, 0));
        m_buffer.SetRange(0, 0xFFFF);
        for (uint32_t a = 0; a < 16; ++a)
            EXPECT_TRUE(m_buffer.SetByte(a, static_cast<uint8_t>(0x10 + a), 1));
    }

    // A command that writes each address once, as typing or a fill would.
    void Change(int kind, std::initializer_list<std::pair<uint32_t, uint8_t>> writes) {
        ASSERT_EQ(m_ring.Reserve(kind, writes.size()), 1);
        for (const auto& [address, value] : writes) {
            // Record reads the current value out of the buffer. After SetByte it would save the
            // new value, and Undo would change nothing.
            m_ring.Record(m_buffer, false, address);
            EXPECT_TRUE(m_buffer.SetByte(address, value, 1));
        }
    }
    uint8_t Byte(uint32_t address, int* defined = nullptr) {
        return m_buffer.GetByte(address, defined);
    }

    // Declared first, so it exists before the buffer and the ring are built and until both are
    // gone.
    CRecordingUi m_ui;
    CObjFile m_buffer;
    CUndoRing m_ring;
};

TEST_F(UndoRingTest, UndoPutsBackValuesAndDefinedBitsOneCommandAtATime) {
    Change(CUndoRing::KIND_TYPED, {{0x20, 0xA0}}); // an undefined byte becomes defined
    Change(CUndoRing::KIND_TYPED, {{0x00, 0xA5}});
    EXPECT_EQ(m_ring.GroupCount(), 2u);
    // A group takes one record for itself besides those of its changes, so two commands of one
    // byte each use 2 * (1 + 1) = 4.
    EXPECT_EQ(m_ring.UsedRecords(), 4u);
    uint32_t address = 0;
    ASSERT_TRUE(m_ring.Undo(m_buffer, false, &address));
    EXPECT_EQ(Byte(0), 0x10);
    EXPECT_EQ(Byte(0x20), 0xA0);
    ASSERT_TRUE(m_ring.Undo(m_buffer, false, &address));
    EXPECT_EQ(address, 0x20u);
    int defined = 1;
    Byte(0x20, &defined);
    // Going back to the old value is not enough: the byte was undefined before the command and has
    // to be so again.
    EXPECT_EQ(defined, 0);
    EXPECT_TRUE(m_ring.IsEmpty());
    EXPECT_FALSE(m_ring.Undo(m_buffer, false, &address));
}

TEST_F(UndoRingTest, AnAddressChangedTwiceInOneCommandGetsItsFirstValueBack) {
    ASSERT_EQ(m_ring.Reserve(CUndoRing::KIND_FILL, 3), 1);
    m_ring.Record(m_buffer, false, 5);
    EXPECT_TRUE(m_buffer.SetByte(5, 0x22, 1));
    m_ring.Record(m_buffer, false, 6);
    EXPECT_TRUE(m_buffer.SetByte(6, 0x44, 0));
    m_ring.Record(m_buffer, false, 5);
    EXPECT_TRUE(m_buffer.SetByte(5, 0x33, 1));
    uint32_t address = 0;
    // The records are 5 with 0x15, 6 with 0x16 and 5 with 0x22. Played newest first, address 5
    // gets 0x22 and then 0x15; in the other order it would end on 0x22.
    ASSERT_TRUE(m_ring.Undo(m_buffer, false, &address));
    EXPECT_EQ(Byte(5), 0x15);
    EXPECT_EQ(Byte(6), 0x16);
    EXPECT_EQ(address, 5u); // the command's first change
}

TEST_F(UndoRingTest, AReservationWithoutChangesLeavesTheHistory) {
    Change(CUndoRing::KIND_TYPED, {{3, 0x99}});
    // A command that takes the whole ring, then is cancelled in its own dialog.
    ASSERT_EQ(m_ring.Reserve(CUndoRing::KIND_PASTE, CUndoRing::kRecords - 2), 1);
    // Reserving so much would push out the older group if room were made at once. It is still
    // there because that waits for the first Record.
    EXPECT_EQ(m_ring.GroupCount(), 1u);
    uint32_t address = 0;
    ASSERT_TRUE(m_ring.Undo(m_buffer, false, &address));
    EXPECT_EQ(Byte(3), 0x13);
    // Records without a reservation of their own are not kept.
    EXPECT_EQ(m_ring.Record(m_buffer, false, 4), 0);
    EXPECT_TRUE(m_ring.IsEmpty());
}

TEST_F(UndoRingTest, AGroupNeverHoldsMoreThanItReserved) {
    ASSERT_EQ(m_ring.Reserve(CUndoRing::KIND_TYPED, 1), 1);
    EXPECT_EQ(m_ring.Record(m_buffer, false, 1), 1);
    EXPECT_EQ(m_ring.Record(m_buffer, false, 2), 0);
    // One record for the group and one for address 1; the second Record took no place.
    EXPECT_EQ(m_ring.UsedRecords(), 2u);
}

TEST_F(UndoRingTest, GroupsTooBigForTheRingAsk) {
    struct Case {
        const char* name;
        uint64_t count;
        int answer;
        int reserved;
        bool historyAfterChange;
    };
    // The group's own record counts too: kRecords - 2 changes were taken without a question in the
    // test above, and one more makes the ring ask.
    const Case cases[] = {
        {"No cancels the command", CUndoRing::kRecords - 1, IDNO, 0, true},
        {"Yes runs it without undo", CUndoRing::kRecords - 1, IDYES, 1, false},
        // The whole address space as a count of bytes: 2^32 records, not 0.
        {"a block over the whole space", uint64_t{1} << 32, IDNO, 0, true},
        {"a block over the whole space, Yes", uint64_t{1} << 32, IDYES, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ring.Clear();
        m_ui.boxes.clear();
        Change(CUndoRing::KIND_TYPED, {{3, 0x99}});
        m_ui.answers = {c.answer};
        EXPECT_EQ(m_ring.Reserve(CUndoRing::KIND_FILL, c.count), c.reserved);
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text,
                  "Insufficient room in undo buffer to be able to undo this command. Do you wish "
                  "to continue?");
        EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::YesNo);
        // Until the command changes something the history stands.
        EXPECT_FALSE(m_ring.IsEmpty());
        if (c.reserved) {
            // Record returns 0 because this command has no room, but the call still clears the
            // history. Older groups must not be put back over a change that was not recorded.
            EXPECT_EQ(m_ring.Record(m_buffer, false, 7), 0);
            EXPECT_TRUE(m_buffer.SetByte(7, 0, 1));
        }
        EXPECT_EQ(!m_ring.IsEmpty(), c.historyAfterChange);
    }
}

TEST_F(UndoRingTest, TheRingKeepsTheLast32768TypedCharacters) {
    // One more than the ring holds. At two records for each character, 32768 groups use 65536
    // records, and the next one pushes out the group for 0x100.
    const uint32_t typed = 32769;
    for (uint32_t a = 0; a < typed; ++a)
        Change(CUndoRing::KIND_TYPED, {{0x100 + a, 0x01}});
    EXPECT_EQ(m_ring.GroupCount(), 32768u);
    uint32_t address = 0;
    int undone = 0;
    while (m_ring.Undo(m_buffer, false, &address))
        ++undone;
    EXPECT_EQ(undone, 32768);
    // The last Undo that worked reports the oldest group left, which is the second character
    // typed.
    EXPECT_EQ(address, 0x101u);
    EXPECT_EQ(Byte(0x100), 0x01); // the oldest character gave way
    int defined = 1;
    EXPECT_NE(Byte(0x101, &defined), 0x01);
    EXPECT_EQ(defined, 0);
}

TEST_F(UndoRingTest, FusesAreRecordedAndPutBack) {
    m_buffer.SetFuse(9, 1);
    ASSERT_EQ(m_ring.Reserve(CUndoRing::KIND_TYPED, 2), 1);
    // The second argument selects fuses instead of bytes, and Undo has to be given the same
    // choice, since the address is then a fuse number.
    m_ring.Record(m_buffer, true, 9);
    m_buffer.SetFuse(9, 0);
    m_ring.Record(m_buffer, true, 10);
    m_buffer.SetFuse(10, 1);
    uint32_t address = 0;
    ASSERT_TRUE(m_ring.Undo(m_buffer, true, &address));
    EXPECT_EQ(m_buffer.GetFuse(9), 1);
    EXPECT_EQ(m_buffer.GetFuse(10), 0);
}

} // namespace
