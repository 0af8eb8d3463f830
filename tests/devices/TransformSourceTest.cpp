/*
 * Compiles small transform texts and checks either the library files that come out or the error
 * that stops them. Parse reads the text, WriteFiles puts the binary files into the test's own
 * folder, and the lookup classes then read them back and run them on a few bytes. Wrong wording or
 * numbers already stop Parse, while entries that read well but do not fit the file format stop
 * WriteFiles, so the two groups have separate tables.
 */
#include "tools/xformbuild/TransformSource.h"
#include "devices/BitMap.h"
#include "devices/TextMap.h"
#include "devices/TransformSelector.h"
#include "tests/devices/XformTestFiles.h"

#include <filesystem>

namespace {

class TransformSourceTest : public XformFilesTest {
protected:
    // A text that fails to parse writes nothing, because && stops there. On false the reason is in
    // source.Error().
    bool Compile(const std::string& text) {
        return source.Parse(text, "t.qxf") && source.WriteFiles(m_folder);
    }
    CTransformSource source;
};

// One list of statements describes the device bits from bit 0 upwards and yields both directions:
// gather builds the device byte from fuses, scatter puts the fuses back.
TEST_F(TransformSourceTest, MapsCompileToGatherAndScatterOfTheSameStream) {
    ASSERT_TRUE(Compile("transform 1\n"
                        "map\n"
                        "  run 8 4        # device bits 0-3 from fuses 8-11\n"
                        "  invert run 0 2 # bits 4-5 from fuses 0-1, inverted\n"
                        "  one 1\n"
                        "  pad\n"))
        << source.Error();
    const uint8_t fuses[2] = {0x01, 0x0A}; // fuse 0 set; fuses 9 and 11 set
    uint8_t device[2] = {}, back[2] = {};
    CXformRecord gather, scatter;
    ASSERT_EQ(CTransformLibrary::FindTransform(1, XF_GATHER, gather), XformLookup::Found);
    ASSERT_EQ(CBitMap::Apply(BitMapKind::Gather, gather, fuses, device, 2), 1);
    // bits 0-3: 0,1,0,1; bit 4: !1; bit 5: !0; bit 6: 1; bit 7: pad 0
    EXPECT_EQ(device[0], 0x6A);
    ASSERT_EQ(CTransformLibrary::FindTransform(1, XF_SCATTER, scatter), XformLookup::Found);
    // Scatter undoes the inversion: device bit 4 is 0, so fuse 0 comes back as 1; bit 5 is 1, so
    // fuse 1 comes back as 0. Bits 6 and 7 are constants with no fuse to return to.
    ASSERT_EQ(CBitMap::Apply(BitMapKind::Scatter, scatter, device, back, 2), 1);
    EXPECT_EQ(back[0], 0x01);
    EXPECT_EQ(back[1], 0x0A);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSourceTest, EntriesSpreadOverTheListedFiles) {
    // The numbers after "files" are the highest entry of each file: the first ends at transform 1,
    // the second at 3, so transform 3 must land in QE4T2.BIN.
    ASSERT_TRUE(Compile("files 1 3\n"
                        "transform 1\nselector\n  END\n"
                        "transform 3\nselector\n  SET_PARAM_A 7\n  END 0\n"
                        "emap 2\nmap format 3\n  grid 0 2 4 1 2\n"))
        << source.Error();
    EXPECT_TRUE(std::filesystem::exists(Path("QE4T1.BIN")));
    EXPECT_TRUE(std::filesystem::exists(Path("QE4T2.BIN")));
    CXformRecord record;
    ASSERT_EQ(CTransformLibrary::FindTransform(3, XF_SELECTOR, record), XformLookup::Found);
    EXPECT_EQ(record.Path(), Path("QE4T2.BIN"));
    SelectorInputs in;
    SelectorOutputs out;
    EXPECT_EQ(CTransformSelector::Run(record, in, out), 1);
    EXPECT_EQ(out.paramA, 7u);
    CXformRecord eMap;
    EXPECT_EQ(CTransformLibrary::FindEMap(2, XF_E_SCATTER, eMap), XformLookup::Found);
}

TEST_F(TransformSourceTest, FaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // 0x100000000 needs 33 bits and is refused as a number, while 0x10000000 is read as one and
    // refused for the size of the map.
    const Case cases[] = {
        {"", "no entries"},
        {"map\n", "t.qxf:1: \"map\" outside an entry"},
        {"transform 0\n", "t.qxf:1: entry numbers run from 1 to 255"},
        {"transform 256\n", "t.qxf:1: entry numbers"},
        {"transform 2\ntransform 2\n", "t.qxf:2: transform 2 given twice"},
        {"transform 1\nmap format 4\n", "t.qxf:2: expected"},
        {"transform 1\nmap\nrun 1\n", "t.qxf:3: \"run\" takes 2 numbers"},
        {"transform 1\nmap\nrun -1 2\n", "t.qxf:3: \"-1\" is no number"},
        {"transform 1\nmap\ninvert zero 8\n", "t.qxf:3: constants cannot be inverted"},
        {"transform 1\nmap\nrun 0 0x100000000\n", "is no number"},
        {"transform 1\nmap\nrun 0 0x10000000\n", "the map grows beyond the buffers"},
        {"transform 1\nselector\nJUMP 3\n", "t.qxf:3: unknown selector statement \"JUMP\""},
        {"transform 1\nchecksum 0\nblock 1 2\n", "t.qxf:3: expected \"block ROWS BYTES MASK\""},
        {"emap 1\ntext\n", "t.qxf:2: text maps belong to the transform library"},
        {"emap 1\nselector\n", "selector belongs to the transform library"},
        {"transform 1\nfiles 1\n", "\"files\" must come before the entries"},
        {"files 3 2\n", "file limits must rise"},
        {"frobnicate\n", "\"frobnicate\" outside an entry"},
        {"transform 1\nmap\nwiggle 1\n", "unknown bit statement"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(source.Parse(c.text, "t.qxf")) << c.text;
        EXPECT_NE(source.Error().find(c.error), std::string::npos)
            << c.text << " gave " << source.Error();
    }
}

TEST_F(TransformSourceTest, EntriesThatCannotBeEncoded) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A run of 8 from 0x1FFF covers bits 8191 to 8198, so its second bit, 8192, is the one the
    // message names.
    const Case cases[] = {
        {"transform 1\nmap\nrun 0 7\n", "needs a whole number of bytes"},
        {"transform 1\nmap\nrun 0x1FFF 8\n", "names bit 8192, beyond format 2"},
        {"transform 1\nmap format 3\nrun 0xFFF0 8\n", "beyond format 3"},
        {"transform 1\nselector\nNOP\n", "must end with END"},
        {"transform 1\nchecksum 5\n", "has no blocks"},
        {"files 1\ntransform 2\nselector\nEND\n", "transform 2 lies beyond the last library file"},
        {"transform 70\nselector\nEND\n", "continuation list beyond offset 255"},
    };
    // source is reused, so Parse has to drop what the previous text left; otherwise the repeated
    // "transform 1" would be refused as given twice.
    for (const Case& c : cases) {
        ASSERT_TRUE(source.Parse(c.text, "t.qxf")) << c.text << source.Error();
        EXPECT_FALSE(source.WriteFiles(m_folder)) << c.text;
        EXPECT_NE(source.Error().find(c.error), std::string::npos)
            << c.text << " gave " << source.Error();
        EXPECT_FALSE(std::filesystem::exists(Path("QE4T1.BIN"))) << c.text;
    }
}

TEST_F(TransformSourceTest, TextMapsSpellFromFuses) {
    ASSERT_TRUE(Compile("transform 1\ntext\n  run 0 16\n")) << source.Error();
    // The first fuse is bit 0 of its byte: 0x82 read from bit 0 upwards is 0,1,0,0,0,0,0,1, which
    // taken most significant first is 0x41, 'A'.
    const uint8_t fuses[2] = {0x82, 0xC2}; // first fuse most significant: 0x41, 0x43
    std::string text;
    EXPECT_EQ(CTextMap::Extract(XformTextKind::Pof, 1, fuses, 2, text), 1);
    EXPECT_EQ(text, "AC");
}

} // namespace
