// The toolbars: every button shows a picture that says what it does (the desktop theme's or
// our own, never a stand-in), the pictures differ from each other at both sizes, and a main
// window 1000 pixels wide still reaches every button.

#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandIcons.h"
#include "ui/CommandTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <vector>

namespace {

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override { Shell() = CShellState{}; }

    // The commands of both toolbars, in their order.
    static std::vector<const CommandRow*> ToolbarRows() {
        std::vector<const CommandRow*> rows;
        for (const std::vector<int>* bar :
             {&MenuLayout::StandardToolbar(), &MenuLayout::EditToolbar()}) {
            for (int id : *bar) {
                if (id == 0)
                    continue;
                const CommandRow* row = CommandTable::Find(id);
                EXPECT_NE(row, nullptr) << "toolbar command " << id << " has no row";
                if (row)
                    rows.push_back(row);
            }
        }
        return rows;
    }

    static QImage Image(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
        return icon.pixmap(side, side, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Pixels that are not transparent.
    static int Painted(const QImage& image) {
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        return painted;
    }

    // Every icon draws something at 16 and 24 pixels, and no two look the same at either.
    static void ExpectDrawnAndDistinct(const std::vector<std::pair<QString, QIcon>>& icons) {
        for (int side : {16, 24}) {
            for (size_t i = 0; i < icons.size(); ++i) {
                const QImage image = Image(icons[i].second, side);
                ASSERT_EQ(image.size(), QSize(side, side)) << icons[i].first.toStdString();
                // A drawing, not a speck: at least a fifth of the square is painted.
                EXPECT_GT(Painted(image), side * side / 5)
                    << icons[i].first.toStdString() << " at " << side;
                for (size_t j = 0; j < i; ++j)
                    EXPECT_NE(image, Image(icons[j].second, side))
                        << icons[i].first.toStdString() << " looks like "
                        << icons[j].first.toStdString() << " at " << side;
            }
        }
    }

    // What a user can reach of a toolbar: its buttons shown inside the window.
    static bool Shown(const CMainFrame& frame, QToolBar& bar, QAction* action) {
        QWidget* button = bar.widgetForAction(action);
        if (!button || !button->isVisible())
            return false;
        const QRect inFrame(button->mapTo(&frame, QPoint(0, 0)), button->size());
        return frame.rect().contains(inFrame);
    }

    // Every button of the toolbar is shown, or shown once its extension button is pressed.
    static void ExpectEveryButtonReachable(CMainFrame& frame, QToolBar& bar) {
        std::vector<QAction*> folded;
        for (QAction* action : bar.actions())
            if (!action->isSeparator() && !Shown(frame, bar, action))
                folded.push_back(action);
        if (folded.empty())
            return;
        auto* extension = bar.findChild<QToolButton*>("qt_toolbar_ext_button");
        ASSERT_NE(extension, nullptr);
        ASSERT_TRUE(extension->isVisible())
            << bar.objectName().toStdString() << " hides buttons with no way to them";
        // The toolbar opens out over the window to show the rest.
        extension->click();
        GuiTest::WaitUntil([&] {
            return std::all_of(folded.begin(), folded.end(),
                               [&](QAction* action) { return Shown(frame, bar, action); });
        });
        for (QAction* action : folded)
            EXPECT_TRUE(Shown(frame, bar, action))
                << action->text().toStdString() << " stays out of reach";
        extension->click();
    }

    // Lets the window lay itself out after a show or a resize.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void ShowAt(CMainFrame& frame, int width) {
        frame.resize(width, 700);
        frame.show();
        Settle();
    }

    CRecordingUi m_ui;
};

TEST_F(ToolbarTest, EveryButtonShowsThePictureOfItsCommand) {
    CMainFrame frame;
    std::vector<std::pair<QString, QIcon>> shown;
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout(sheet);
    int line = 0;
    for (const CommandRow* row : ToolbarRows()) {
        QAction* action = frame.Action(row->id);
        ASSERT_NE(action, nullptr) << row->id;
        const QIcon icon = action->icon();
        const QString name = QString(row->caption).remove('&').trimmed();
        ASSERT_FALSE(icon.isNull()) << name.toStdString() << " has no picture";
        // The theme's icon only under the very name asked for; otherwise our own picture.
        const QIcon own = CommandIcons::OwnPicture(*row);
        if (!icon.name().isEmpty())
            EXPECT_EQ(icon.name().toStdString(), row->icon) << name.toStdString();
        else
            EXPECT_EQ(Image(icon, 24), Image(own, 24)) << name.toStdString();
        // A disabled button looks disabled.
        EXPECT_NE(Image(icon, 24, QIcon::Disabled), Image(icon, 24)) << name.toStdString();
        shown.emplace_back(name, icon);

        // The contact sheet: what the toolbar shows, and our own picture, at both sizes.
        grid->addWidget(new QLabel(name), line, 0);
        int column = 1;
        for (const QIcon& each : {icon, own}) {
            for (int side : {16, 24}) {
                auto* picture = new QLabel;
                picture->setPixmap(each.pixmap(side, side));
                grid->addWidget(picture, line, column++);
            }
        }
        grid->addWidget(new QLabel(icon.name().isEmpty() ? "ours" : icon.name()), line, column);
        ++line;
    }
    ExpectDrawnAndDistinct(shown);
    sheet->adjustSize();
    GuiTest::Screenshot(*sheet, "toolbar-icons");
    delete sheet;
}

TEST_F(ToolbarTest, WithoutAnIconThemeEveryButtonHasOurOwnPicture) {
    const QString theme = QIcon::themeName();
    QIcon::setThemeName("qel-no-such-theme");
    std::vector<std::pair<QString, QIcon>> own;
    for (const CommandRow* row : ToolbarRows()) {
        const QIcon icon = CommandIcons::ForCommand(*row);
        EXPECT_FALSE(icon.isNull()) << row->caption << " has no picture of its own";
        EXPECT_TRUE(icon.name().isEmpty()) << row->caption;
        // Our drawing, not a stand-in made up on the spot.
        EXPECT_EQ(Image(icon, 24), Image(CommandIcons::OwnPicture(*row), 24)) << row->caption;
        own.emplace_back(QString(row->caption), icon);
    }
    QIcon::setThemeName(theme);
    ExpectDrawnAndDistinct(own);
}

TEST_F(ToolbarTest, EveryPictureIsDrawnAtBothSizesAndBelongsToACommand) {
    std::set<QString> named;
    for (const CommandRow& row : CommandTable::Rows())
        if (row.picture)
            named.insert(row.picture);
    CommandIcons::OwnPicture(*CommandTable::Find(ID_FILE_OPEN)); // makes the resources known
    const QStringList large = QDir(":/pictures/commands").entryList({"*.svg"}, QDir::Files);
    const QStringList small = QDir(":/pictures/commands/16").entryList({"*.svg"}, QDir::Files);
    EXPECT_EQ(large, small);
    std::set<QString> drawn;
    for (const QString& file : large) {
        drawn.insert(file.chopped(4));
        for (const QString& path :
             {":/pictures/commands/" + file, ":/pictures/commands/16/" + file}) {
            QSvgRenderer renderer(path);
            EXPECT_TRUE(renderer.isValid()) << path.toStdString();
        }
        EXPECT_EQ(QSvgRenderer(":/pictures/commands/16/" + file).defaultSize(), QSize(16, 16));
        EXPECT_EQ(QSvgRenderer(":/pictures/commands/" + file).defaultSize(), QSize(24, 24));
    }
    EXPECT_EQ(named, drawn);
}

TEST_F(ToolbarTest, AThousandPixelWideWindowReachesEveryButton) {
    CMainFrame frame;
    ShowAt(frame, 1000);
    QToolBar& standard = *frame.StandardToolbar();
    QToolBar& edit = *frame.EditToolbar();
    // Too narrow for both on one row: the edit toolbar starts a row of its own.
    EXPECT_TRUE(frame.toolBarBreak(&edit));
    EXPECT_GT(edit.y(), standard.y());
    ExpectEveryButtonReachable(frame, standard);
    ExpectEveryButtonReachable(frame, edit);
    GuiTest::Screenshot(frame, "toolbars-1000");

    // With one toolbar hidden the other takes the top row; shown again, it is back below.
    frame.RunCommand(ID_VIEW_STANDARD_BAR);
    Settle();
    EXPECT_FALSE(frame.toolBarBreak(&edit));
    frame.RunCommand(ID_VIEW_STANDARD_BAR);
    Settle();
    EXPECT_TRUE(frame.toolBarBreak(&edit));
    EXPECT_GT(edit.y(), standard.y());

    // Wide enough for both: one row.
    frame.resize(1900, 700);
    Settle();
    EXPECT_FALSE(frame.toolBarBreak(&edit));
    EXPECT_EQ(edit.y(), standard.y());
    ExpectEveryButtonReachable(frame, standard);
    ExpectEveryButtonReachable(frame, edit);
    GuiTest::Screenshot(frame, "toolbars-full-width");
}

TEST_F(ToolbarTest, ANarrowWindowFoldsButtonsIntoTheExtension) {
    CMainFrame frame;
    ShowAt(frame, 640);
    QToolBar& edit = *frame.EditToolbar();
    int folded = 0;
    for (QAction* action : edit.actions())
        folded += !action->isSeparator() && !Shown(frame, edit, action);
    EXPECT_GT(folded, 0);
    ExpectEveryButtonReachable(frame, *frame.StandardToolbar());
    ExpectEveryButtonReachable(frame, edit);
}

} // namespace
