#pragma once
// Reader of plain binary images (format 4): the file's bytes are the buffer's bytes, from the
// file address offset on. The first parse also looks at the start of the file and says in the
// file information what kind of file it seems to be.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CBinFileRead : public CObjFileRead {
public:
    CBinFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

    // The format the start of the source names (Intel hex, S-records...), without writing a
    // report or warning; 0 when it names none. Autoselect opens files by it. When the start
    // could not be read, ReportFailedRead says so.
    int DetectFormat();

    // Runs the recognisers in their fixed order over the first n bytes of the file until one
    // matches; each match appends its findings to the file information.
    void RecogniseFileType(const uint8_t* data, uint32_t n);

    // Recognisers: 1 when the data matched (and the report was written), else 0. Those of the
    // text record formats (Intel hex, S-records, Tektronix, extended Tektronix, TI-Tagged) ask
    // their readers' grammar over the source's text as the readers read it (CRecordText), from
    // its start and as far as it takes, not only the start handed in.
    int SniffPdf(const uint8_t* data, uint32_t n);
    int SniffIntelHex(const uint8_t* data, uint32_t n);
    int SniffMotorolaHex(const uint8_t* data, uint32_t n);
    int SniffIntel80Object(const uint8_t* data, uint32_t n);
    int SniffIntel86Object(const uint8_t* data, uint32_t n);
    int Sniff80286Object(const uint8_t* data, uint32_t n);
    int SniffTekHex(const uint8_t* data, uint32_t n);
    int SniffExtTekHex(const uint8_t* data, uint32_t n);
    int SniffTexasTags(const uint8_t* data, uint32_t n);
    int SniffPof(const uint8_t* data, uint32_t n);
    int SniffExecutable(const uint8_t* data, uint32_t n);
    int SniffWav(const uint8_t* data, uint32_t n);
    int SniffAvi(const uint8_t* data, uint32_t n);
    int SniffGif(const uint8_t* data, uint32_t n);
    int SniffMpeg(const uint8_t* data, uint32_t n);
    int SniffMp3(const uint8_t* data, uint32_t n);
    int SniffMidi(const uint8_t* data, uint32_t n);
    int SniffZip(const uint8_t* data, uint32_t n);
    int SniffWordDoc(const uint8_t* data, uint32_t n);
    int SniffRtf(const uint8_t* data, uint32_t n);
    int ReportGameBoyHeader(const uint8_t* data, uint32_t n);
    int ReportGbaHeader(const uint8_t* data, uint32_t n);
    int SniffIpsPatch(const uint8_t* data, uint32_t n);
    int SniffBmp(const uint8_t* data, uint32_t n);
    int SniffJpeg(const uint8_t* data, uint32_t n);
    int ClassifyText(const uint8_t* data, uint32_t n);

    // Four bytes at pos, low byte first, and pos advanced; false when they lie beyond n.
    bool TakeDwordLE(const uint8_t* data, uint32_t n, uint32_t& pos, uint32_t& value);

protected:
    // The first parse's report on the start of the file; a binary image runs the recognisers.
    virtual void ComposeStartOfFile() { RecogniseStartOfFile(); }

private:
    using Recogniser = int (CBinFileRead::*)(const uint8_t*, uint32_t);
    static const Recogniser kRecognisers[];

    // The count image bytes from image byte spanBase on into the span's data and mask.
    uint32_t ParseAlternateBytes(uint8_t* data, uint8_t* mask, uint64_t spanBase, uint32_t count);
    uint32_t ParseAllBytes(uint8_t* data, uint8_t* mask, uint64_t spanBase, uint32_t count);
    void RecogniseStartOfFile();
    // Reads the start of the source, up to most bytes, and recognises what kind of file it is.
    void SniffStart(uint32_t most);

    int ReportFormat(uint32_t nameId, const uint8_t* data, uint32_t n);
    int ReportText(uint32_t textId);
    void AppendDump(const uint8_t* data, uint32_t n);

    uint64_t m_sniffFileLength = 0;
    bool m_bDetectOnly = false;
    int m_nDetectedFormat = 0;
};
