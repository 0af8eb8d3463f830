/*
 * Drives one buffer, m_buffer, through loading and saving for the format tests. A load replaces
 * the buffer, opens the file, puts the settings on the reader and then asks for the address range,
 * whose result is the state handed back; Defined turns the outcome into a map of address to byte.
 * MakeImage goes the other way, filling a buffer that has no file so that Save can write it. The
 * srecord helpers work on files alone, through S3 records coded and decoded here, and so do not
 * depend on the buffer's own readers and writers.
 */
#include "tests/formats/DataFormatFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int DataFormatTest::Load(int format, const std::string& contents, FileSettings settings) {
    std::string path = Path("source.in");
    WriteFileText(path, contents);
    return LoadFile(format, path, settings);
}

int DataFormatTest::LoadFile(int format, const std::string& path, FileSettings settings) {
    m_buffer = std::make_unique<CObjFile>();
    m_buffer->Open(format, path.c_str());
    CObjFileRead* reader = m_buffer->GetReader();
    // These come after Open, as they need the reader, and before GetAddressRange, so that the
    // parse sees them.
    reader->SetByteSelect(settings.byteSelect);
    reader->SetPolarity(settings.polarity);
    reader->SetFileAddress(settings.fileAddress);
    uint32_t low = 0, high = 0;
    return reader->GetAddressRange(&low, &high);
}

int DataFormatTest::Reparse() {
    CObjFileRead* reader = m_buffer->GetReader();
    // Drops what the earlier parse left, swapped pages and range, while the reader and its
    // settings stay.
    reader->DiscardSwappedPages();
    reader->ResetRange();
    uint32_t low = 0, high = 0;
    return reader->GetAddressRange(&low, &high);
}

ByteMap DataFormatTest::Defined() {
    if (!m_buffer->IsRangeValid())
        return {};
    return Defined(m_buffer->GetLowAddress(), m_buffer->GetHighAddress());
}

ByteMap DataFormatTest::Defined(uint32_t low, uint32_t high) {
    ByteMap bytes;
    // Counted in 64 bits: with high at 0xFFFFFFFF a 32-bit counter would wrap to 0 and the loop
    // would not end.
    for (uint64_t a = low; a <= high; ++a) {
        int defined = 0;
        uint8_t value = m_buffer->GetByte(static_cast<uint32_t>(a), &defined);
        if (defined)
            bytes[static_cast<uint32_t>(a)] = value;
    }
    return bytes;
}

void DataFormatTest::MakeImage(const ByteMap& bytes, int format) {
    // The map must hold at least one byte, as its first and last entries are read here.
    MakeImage(bytes, bytes.begin()->first, bytes.rbegin()->first, format);
}

void DataFormatTest::MakeImage(const ByteMap& bytes, uint32_t low, uint32_t high, int format) {
    m_buffer = std::make_unique<CObjFile>();
    m_buffer->Open(format, nullptr);
    m_buffer->SetFillMode(1);
    m_buffer->SetFillValue(0xFFFF);
    for (const auto& [address, value] : bytes)
        EXPECT_TRUE(m_buffer->SetByte(address, value, 1));
    m_buffer->SetRange(low, high);
}

bool DataFormatTest::Save(int format, std::string& text, const std::string& name) {
    m_buffer->SetFormat(format);
    bool saved = m_buffer->Save(SavedPath(name).c_str()) != 0;
    text = ReadFileText(SavedPath(name));
    return saved;
}

int DataFormatTest::Run(const std::string& command) const {
    // The command's output is thrown away and its errors replace those of the run before, so
    // srec.err must be read before the next Run.
    std::string line = "cd '" + m_folder + "' && " + command + " >/dev/null 2>srec.err";
    return std::system(line.c_str());
}

ByteMap DataFormatTest::ReadWithSrecord(const std::string& path, const std::string& format) const {
    // srecord converts the file to plain Motorola S3 records, which list exactly the bytes
    // that exist; they are decoded here.
    std::string srec = Path("srec-read.s37");
    EXPECT_EQ(Run("srec_cat '" + path + "' " + format + " -o '" + srec +
                  "' -motorola -address-length=4 -disable=header -disable=exec-start-address "
                  "-disable=data-count"),
              0)
        << ReadFileText(Path("srec.err"));
    auto hex = [](const std::string& s, size_t at, size_t n) {
        return static_cast<uint32_t>(std::stoul(s.substr(at, n), nullptr, 16));
    };
    ByteMap bytes;
    std::ifstream in(srec);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 12 || line.compare(0, 2, "S3") != 0)
            continue;
        uint32_t count = hex(line, 2, 2);
        uint32_t address = hex(line, 4, 8);
        // The count takes in four address bytes and the checksum, so 0x15 means 21 - 5 = 16 data
        // bytes. Adding 5 to i instead of subtracting it from the unsigned count keeps a count
        // below 5 from wrapping.
        for (uint32_t i = 0; i + 5 < count; ++i)
            bytes[address + i] = static_cast<uint8_t>(hex(line, 12 + 2 * i, 2));
    }
    return bytes;
}

std::string DataFormatTest::WriteWithSrecord(const ByteMap& bytes, const std::string& format,
                                             const std::string& extra) const {
    // srecord reads the bytes from a Motorola file written here, whose records are plain.
    std::string source = Path("srec-source.s37");
    std::string text;
    for (auto it = bytes.begin(); it != bytes.end();) {
        uint32_t start = it->first;
        std::vector<uint8_t> run;
        // A record ends at a gap or at 32 bytes: addresses 0 to 39 and 50 give records of 32, 8
        // and 1.
        while (it != bytes.end() && it->first == start + run.size() && run.size() < 32)
            run.push_back((it++)->second);
        char head[16];
        std::snprintf(head, sizeof head, "S3%02X%08X", static_cast<unsigned>(run.size() + 5),
                      start);
        unsigned sum = static_cast<unsigned>(run.size() + 5) + (start >> 24) +
                       ((start >> 16) & 0xFF) + ((start >> 8) & 0xFF) + (start & 0xFF);
        text += head;
        for (uint8_t b : run) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", b);
            text += hex;
            sum += b;
        }
        char check[8];
        // Ones' complement of the sum: a single byte 01 at address 0 has count 6, sum 7 and
        // checksum F8.
        std::snprintf(check, sizeof check, "%02X\n", ~sum & 0xFF);
        text += check;
    }
    WriteFileText(source, text);
    // The name is fixed, so another call in the same test overwrites the file whose path was
    // returned before.
    std::string out = Path("srec-written.out");
    EXPECT_EQ(Run("srec_cat '" + source + "' -motorola -o '" + out + "' " + format + " " + extra),
              0)
        << ReadFileText(Path("srec.err"));
    return out;
}

ByteMap BytesAt(uint32_t start, const std::vector<uint8_t>& values) {
    ByteMap bytes;
    for (size_t i = 0; i < values.size(); ++i)
        bytes[start + static_cast<uint32_t>(i)] = values[i];
    return bytes;
}

ByteMap Ramp(uint32_t start, uint32_t count, uint8_t seed) {
    ByteMap bytes;
    // Seven is odd, so the values repeat only after 256 addresses and a byte moved by less shows
    // up as wrong; address 0x10 with seed 0 gives 0x70.
    for (uint32_t i = 0; i < count; ++i)
        bytes[start + i] = static_cast<uint8_t>((start + i) * 7 + seed);
    return bytes;
}

ByteMap Join(ByteMap a, const ByteMap& b) {
    for (const auto& [address, value] : b)
        a[address] = value;
    return a;
}
