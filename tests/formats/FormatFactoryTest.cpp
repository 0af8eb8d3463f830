// The factory table: each row makes the reader and writer of its own format.

#include "formats/FormatFactory.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "tests/formats/FormatTestSupport.h"

namespace {

using FormatFactoryTest = FormatTest;

// Asks the factory about codes one by one and holds what it makes against HasReader and HasWriter,
// so a null pointer is right just where the query says there is no class. A reader or writer that
// is made must also report the code it was asked for, which catches a row wired to another
// format's class.
TEST_F(FormatFactoryTest, EveryRowMakesTheClassesOfItsFormat) {
    CObjFile buffer;
    int readers = 0, writers = 0;
    for (int code = 0; code <= 30; ++code) {
        std::unique_ptr<CObjFileRead> reader = CFormatFactory::CreateReader(code, &buffer, nullptr);
        EXPECT_EQ(reader != nullptr, CFormatFactory::HasReader(code)) << code;
        if (reader) {
            ++readers;
            // The POF variants are read by the POF reader, which keeps the variant.
            EXPECT_EQ(reader->GetFormatVariant(), code) << code;
            EXPECT_EQ(reader->GetReadState(), READ_NO_SOURCE) << code;
        }
        std::unique_ptr<CObjFileWrite> writer = CFormatFactory::CreateWriter(code, &buffer);
        EXPECT_EQ(writer != nullptr, CFormatFactory::HasWriter(code)) << code;
        if (writer) {
            ++writers;
            EXPECT_EQ(writer->GetFormat(), code) << code;
        }
    }
    // Without these floors the loop would also pass on an empty table, where no code has a class
    // and both sides of the comparisons agree.
    EXPECT_GE(readers, 3);
    EXPECT_GE(writers, 4);
}

TEST_F(FormatFactoryTest, CodesOutsideTheTableHaveNoClasses) {
    CObjFile buffer;
    for (int code :
         std::initializer_list<int>{FORMAT_NONE, FORMAT_AUTOSELECT, FORMAT_BY_EXTENSION,
                                    FORMAT_DEVICE_MEMORY, FORMAT_REPORT, FORMAT_SVF, 99}) {
        EXPECT_FALSE(CFormatFactory::HasReader(code)) << code;
        EXPECT_EQ(CFormatFactory::CreateWriter(code, &buffer), nullptr) << code;
    }
}

} // namespace
