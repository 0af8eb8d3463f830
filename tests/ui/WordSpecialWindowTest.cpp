// The configuration-word window of the 12-bit PIC dialogs, looked at offscreen: the PIC16C5x
// dialog over the emulated Vireo with the PIC16C54 and the PIC12C50x dialog with the
// PIC12C508A, each edited through its lists.

#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

using GuiTest::Find;

namespace {

class WordSpecialWindow : public SpecialWindowFixture {
protected:
};

} // namespace

TEST_F(WordSpecialWindow, The12BitDialogsEditTheirWord) {
    const struct {
        const char* name;
        uint16_t code;
        const char* title;
        const char* word; // after choosing the second oscillator
    } cases[] = {
        {"PIC16C54", 0x6054, "Special Functions - PIC16C5x Family", "0FFD"},
        {"PIC12C508A", 0x6508, "Special Functions - PIC12C50x / 16C50x Family", "0FFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePic(c.name, c.code);
        CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 7), Model().GetWidthCode());
        ASSERT_NE(doc, nullptr);
        GuiTest::OnNextModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
            EXPECT_FALSE(doc->IsModified()) << "showing the word writes nothing";
            Find<QCheckBox>(dialog, "1359")->click();
            auto* osc = Find<QComboBox>(dialog, "1012");
            ASSERT_TRUE(osc->isEnabled());
            osc->setCurrentIndex(1);
            emit osc->activated(1);
            EXPECT_EQ(Find<QLabel>(dialog, "1096")->text().toStdString(), c.word);
            GuiTest::Screenshot(dialog, std::string("word-special-") + c.name);
            Find<QPushButton>(dialog, "1")->click();
        });
        ASSERT_EQ(Special().ran, 1);
    }
}
