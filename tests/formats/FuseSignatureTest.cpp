// User signatures gathered from the fuses of JEDEC and POF files through the selected
// device's text map, when the file itself brings none.

#include "devices/TextMap.h"
#include "devices/TransformFileWriter.h"
#include "devices/XformTypes.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/formats/JedecTestFiles.h"

#include <cstdlib>
#include <string>

namespace {

using Lib = CTransformFileWriter;

// Fuse bits spelling the characters, most significant bit first.
std::string Spell(const std::string& text) {
    std::string bits;
    for (unsigned char c : text)
        for (int b = 7; b >= 0; --b)
            bits += (c >> b & 1) ? '1' : '0';
    return bits;
}

class FuseSignatureTest : public FormatFileTest {
protected:
    void SetUp() override {
        FormatFileTest::SetUp();
        std::string data = MakeTestFolder("data");
        setenv("QEL_DATA_DIR", data.c_str(), 1);
        // Transform 4 reads two characters from fuses 0 to 15, most significant bit first.
        std::vector<XformDescriptor> map;
        for (uint16_t bit = 0; bit < 16; ++bit)
            map.push_back({bit, 0});
        XformEntryMap entries = {
            {4, {{XF_GATHER, Lib::MapBody(2, 0, {})}, {XF_TEXT, Lib::MapBody(2, 2, map)}}}};
        ASSERT_TRUE(Lib::Save(data + kTransformLibraryFile, Lib::LibraryFile(entries, 4, true)));
        SetXformTextDeviceSource([this] { return device; });
    }
    void TearDown() override { SetXformTextDeviceSource({}); }

    XformTextDevice device{true, 16, 4};
};

TEST_F(FuseSignatureTest, JedecFileWithoutUField) {
    struct Case {
        const char* name;
        uint32_t deviceSize;
        std::string extraField;
        int flag;
        const char* text;
    };
    const Case cases[] = {
        {"gathered from the fuses", 16, "", 1, "KV"},
        {"the file's own signature wins", 16, "UAown*", 1, "own"},
        {"device of another size", 24, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.size = c.deviceSize;
        std::string fields = "QF16*L0 " + Spell("KV") + "*" + c.extraField;
        ASSERT_EQ(Read(jedec::File("", fields), FORMAT_JEDEC), READ_OPEN);
        EXPECT_EQ(m_buffer->GetUserSigBits(), c.flag);
        EXPECT_STREQ(m_buffer->GetHeaderText(), c.text);
    }
}

TEST_F(FuseSignatureTest, GatheredSignatureIsSavedAsAUField) {
    ASSERT_EQ(Read(jedec::File("", "QF16*L0 " + Spell("KV") + "*"), FORMAT_JEDEC), READ_OPEN);
    std::string saved = Save("sig.jed");
    EXPECT_NE(saved.find("\r\nUAKV*\r\n"), std::string::npos);
}

TEST_F(FuseSignatureTest, PofFileGathersItsTextFromTheFuseMap) {
    std::vector<uint8_t> bytes = jedec::PackFuses(Spell("Q7"));
    // "POF\0", byte order 0, word 1, two packets: the fuse map and the CRC, which is left 0.
    std::string file = std::string("POF\0\0\0\1\0\2\0\0\0", 12);
    file += std::string("\x11\0\x0E\0\0\0\0\0\0\0\0\0\x10\0\0\0\1\0", 18);
    file += std::string(bytes.begin(), bytes.end());
    file += std::string("\x08\0\x02\0\0\0\0\0", 8);
    ASSERT_EQ(Read(file, FORMAT_POF), READ_OPEN);
    EXPECT_EQ(m_buffer->GetUserSigBits(), 1);
    EXPECT_STREQ(m_buffer->GetHeaderText(), "Q7");
}

} // namespace
