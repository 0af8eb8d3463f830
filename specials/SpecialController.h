#pragma once
// What a special-function dialog asks of the controller that opened it. The Vireo, Halcyon
// and Garnet controllers implement it; a dialog keeps no state of its own, so everything it
// shows or changes lives behind this interface: the selected device, the five Auto flags and
// five special values, the special operations and, for the dialogs that edit special data,
// the object window (Vireo) or the programmer's RAM (Halcyon) the data lives in.
//
// Special functions are numbered 1 to 5 for the user and carry the index 0 to 4 here.

#include <cstdint>

class CDeviceTypeDlg;
class ISpecialWindow;

// The arguments of a per-family special operation (codes 14 to 29): the function index the
// dialog passes, a buffer the operation sends from or reads back into (length bytes), a value.
// What the Vireo's operations take (data: the state bytes read back after the step):
//   14, 15, 24, 25 to 29  index only (the bytes come from the active object window)
//   16  data: 3 bytes (the high-endurance byte, then the two protected-block bytes)
//   17  data: 2 bytes (the lowest locked address, high byte first); special value 0 is written
//   18  data: 1 byte, the status byte sent
//   19  data: length bytes of sector data, sent by index 1 and read back
//   20  data: 5 option bytes; value: the option word index 1 writes
//   21  data: 3 or 4 state bytes by variant; special values 0 and 1 written by index 1
//   22  data: 1 byte; value: the byte index 1 writes
//   23  data: 2 bytes (fuse and lock); value: the byte indexes 1 and 2 write
// The Garnet's 17 and 18 take the same as the Vireo's.
struct SpecialOpArgs {
    int index = 0;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t value = 0;
    uint32_t extra = 0;
};

class ISpecialController {
public:
    static constexpr int kSpecials = 5;

    virtual ~ISpecialController() = default;
    // The programmer family (ShellState.h): its row says which dialogs open and their kind.
    virtual int SpecialFamily() const = 0;
    virtual CDeviceTypeDlg& SpecialDevice() = 0;

    // Auto flag of index 0 to 4 (0 for other indexes).
    virtual int GetSpecialFlag(int index) const = 0;
    // The usual form of an Auto box: the flag stored and sent to the programmer ("HML"); 1
    // when the programmer took it. The Garnet keeps no flags and does nothing.
    virtual int SetSpecialEnable(int index, int on) = 0;
    // The direct-store form: the flag stored without a host command.
    virtual void StoreSpecialFlag(int index, int on) = 0;
    virtual uint32_t GetSpecialValue(int index) const = 0;
    virtual void SetSpecialValue(int index, uint32_t value) = 0;

    // The generic special operation (code 30): special index with length data bytes, in the
    // "Special Function Report". 1 once the report was shown, 0 when refused (not on line: a
    // beep; no type: message 168; data too long for a packet: message 109).
    virtual int RunSpecialFunction(int index, uint32_t length, const uint8_t* data) = 0;
    // A per-family special operation (Vireo 14 to 29, Garnet 17 and 18); 0 when the
    // controller has none of that code or the programmer's status was bad at its start.
    virtual int RunSpecialOperation(int /*code*/, SpecialOpArgs& /*args*/) { return 0; }
    // The Prog buttons of the Vireo's family-19, 36, 43 and 51 dialog: the family's operation
    // for function index; 0 for a family without one.
    virtual int RunSpecialByFamily(int /*family*/, int /*index*/) { return 0; }

    // Special data in an object window (Vireo): the window the data lives in, found by the
    // kinds of the operation frame (2 the active object window only, 3 File > Open first);
    // null when there is none. The Read command into a new window: 1 when it ran.
    virtual ISpecialWindow* SpecialWindow(int /*kind*/) { return nullptr; }
    virtual int ReadDeviceForSpecials() { return 0; }
    // Special data in the programmer's RAM (Halcyon): 1 when the bytes moved.
    virtual int ReadSpecialBytes(uint32_t /*address*/, uint32_t /*count*/, uint8_t* /*out*/) {
        return 0;
    }
    virtual int ProgramSpecialBytes(uint32_t /*address*/, uint32_t /*count*/,
                                    const uint8_t* /*bytes*/) {
        return 0;
    }
};
