#pragma once
// The base of every format writer. A writer lives only while a buffer is saved: the save
// loop drives it through BeginData / WriteData / End (data formats, in chunks with a
// defined-byte mask) or BeginFuses / WriteFuses / End (fuse maps). The base gives the output
// stream, put operations that write numbers as hexadecimal text or binary bytes while
// keeping a running checksum modulo 256, and the byte-pair swap of word-wide Intel hex.

#include "buffer/BinStream.h"
#include "buffer/ObjFileTypes.h"

#include <cstdint>
#include <string>

class CObjFile;

class CObjFileWrite {
public:
    explicit CObjFileWrite(CObjFile* buffer);
    // Closes the output when it is still open.
    virtual ~CObjFileWrite();
    CObjFileWrite(const CObjFileWrite&) = delete;
    CObjFileWrite& operator=(const CObjFileWrite&) = delete;

    // The save loop's operations; the base versions do nothing and fail (0).
    // Opens the output for a fuse-map save and writes what comes before the fuses.
    virtual int BeginFuses();
    // Opens the output for a data save and writes any header; low and high are the range.
    virtual int BeginData(uint32_t lowAddress, uint32_t highAddress);
    // Writes the whole fuse map from the buffer's window and fields.
    virtual int WriteFuses();
    // count consecutive bytes; bit i of the mask (bit i mod 8 of byte i / 8) tells whether
    // data byte i is defined; a null mask means every byte is.
    virtual int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count);
    // Writes the trailer and closes the output; nonzero on success.
    virtual int End();
    // Passes over count bytes none of which is defined, as WriteData would write them; false
    // when the format writes undefined bytes too, which must then go through WriteData.
    virtual bool SkipHoles(uint32_t count);

    // Word-wide Intel hex: exchanges the bytes of every pair of the window, and their mask
    // bits; nothing for other formats and widths.
    void SwapBytePairs();

    // ---- Put operations (each adds to the checksum modulo 256) -------------------------------
    bool PutHexByte(uint32_t b);
    bool PutHexWord(uint32_t w);
    bool PutHex24(uint32_t v);
    bool PutHex32(uint32_t v);
    bool PutCrLf();
    bool PutBinByte(uint32_t b);
    bool PutBinWord(uint32_t w);
    bool PutBin24(uint32_t v);
    bool PutBin32(uint32_t v);
    // The two's complement of the checksum as one binary byte; the checksum is then 0.
    bool PutChecksum();
    // An Intel hex record: ':', the count, the address, the type, count data bytes, the
    // checksum of them all and the line end.
    void PutIntelHexRecord(uint32_t type, uint32_t address, const uint8_t* data, uint32_t count);
    void ResetChecksum() { m_nChecksum = 0; }
    int GetChecksum() const { return m_nChecksum; }

    // ---- Accessors -----------------------------------------------------------------------------
    CObjFile* GetBuffer() const { return m_pBuffer; }
    uint8_t* GetDataBuffer() const;
    uint8_t* GetMaskBuffer() const;
    char* GetDescription() const;
    char* GetHeaderText() const;
    char* GetCreatorText() const;
    char* GetDeviceNameText() const;
    char* GetCommentText() const;
    int GetDataWidth() const;
    int GetFormat() const { return m_nFormat; }
    int GetSaveVariant() const { return m_nSaveVariant; }
    void SetSaveVariant(int variant) { m_nSaveVariant = variant; }
    const char* GetPath() const { return m_sPath.c_str(); }
    void SetOutputPath(const char* path) { m_sPath = path ? path : ""; }
    // The output is the file a save made for it (its descriptor, which the writer closes),
    // and its messages name the file the user saves, not the temporary one it writes.
    void SetOutputFile(int fd, const std::string& shownName);
    CBinOutStream& GetStream() { return m_Out; }

protected:
    // Sets the format and the save variant together; derived constructors call it.
    void SetFormat(int format) { m_nFormat = m_nSaveVariant = format; }

    // The opening every Begin follows: closes the stream if open, clears its state, opens the
    // output path for writing, truncating, binary; message 402 and false when that fails.
    // The messages of the output (402, 124) name the file and the system's reason.
    bool OpenOutput();
    // OpenOutput, then message 405 and false when the high address is at or above limit: the
    // file is left empty.
    bool OpenOutputBelow(uint64_t limit, uint32_t highAddress);
    // 1 while the output has not failed; message 124 and 0 once it has.
    int CheckOutput();
    // The closing every End follows: closes the stream; message 124 and 0 when the stream
    // failed, else 1.
    int CloseOutput();

    CObjFile* m_pBuffer;
    std::string m_sPath;
    int m_nFormat = FORMAT_NONE;
    int m_nSaveVariant = FORMAT_NONE;
    CBinOutStream m_Out;
    int m_nChecksum = 0;

private:
    int m_nOutputFd = -1;
    std::string m_sShownName;
    // What follows the output's messages: ": " the path, and the reason when there is one.
    std::string OutputDetail() const;
};
