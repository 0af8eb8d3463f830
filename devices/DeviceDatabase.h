#pragma once
// Access to the device database "QED.BIN" in the data folder. The file is opened afresh for
// every walk or lookup and closed again; nothing is cached. Only whole records count: a
// file that ends inside a record ends the walk before that record.

#include "buffer/BinStream.h"
#include "devices/DeviceRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class CDeviceDatabase {
public:
    static constexpr const char* kFileName = "QED.BIN";

    // The database's full path.
    static std::string GetPath();
    // The file's length in bytes; -1 with errno set when it is not a regular file one can
    // look at (no message).
    static long long MeasureLength();

    // Opens for a walk and checks the version. A file that cannot be opened gives message 407,
    // one that cannot be read "Can't read file", both with the path and why; a file whose
    // header is not version 1 (or is cut short) message 408, both with the path; the program
    // is then asked to close and false returned. A file without a device record says that it
    // holds none, with the path, and false is returned.
    bool OpenForWalk();
    // Opens to read known records, without the version check and without a message.
    bool OpenQuiet();
    void Close();
    bool IsOpen() const { return m_stream.is_open(); }

    // Whole device records in the file (the header not counted).
    uint32_t GetRecordCount() const { return m_records; }
    // Reads device record r (1 and up); false when the file holds no whole record r.
    bool ReadRecord(uint32_t r, DeviceRecord& record);
    // Reads the raw bytes of record r.
    bool ReadRawRecord(uint32_t r, uint8_t out[DeviceRecord::kSize]);
    // A read of the file failed (or met its end before its size): a walk that ended there
    // did not see every record. Says so, with the path and why, the first time it is asked.
    bool ReadFailed();

    // How the program is asked to close after a database failure; the shell installs its
    // own. Returns the previous handler.
    using CloseRequest = std::function<void()>;
    static CloseRequest SetCloseRequest(CloseRequest request);

private:
    bool Open();
    static void RequestClose();

    CBinInStream m_stream;
    uint32_t m_records = 0;
    uint32_t m_nextRecord = 0; // the record the stream stands at; 0 when unknown
    bool m_readFailureShown = false;
};
