/*
 * Lays out the About dialog from the texts of a CAboutDlg, held by reference, so that object must
 * outlive the window. The labels are filled once, in the constructor; afterwards only the expanded
 * state changes. The More/Less button flips that state in the model, and ShowExpanded then copies
 * it to the widgets, with the page layout resizing the dialog to fit. The picture at the top left
 * runs its own short animation independently of this.
 */
#include "app/AboutWindow.h"

#include "app/AboutDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kPictureSize = 48;
constexpr int kSpinMs = 1200;

// The program's picture, turning once as the box opens.
class CAboutPicture : public QWidget {
public:
    explicit CAboutPicture(QWidget* parent)
        : QWidget(parent), m_svg(QString(":/pictures/qel.svg")) {
        setObjectName("aboutAnimation");
        setFixedSize(kPictureSize, kPictureSize);
        // The picture owns the animation, so closing the box during the turn deletes it too;
        // otherwise it deletes itself when it stops.
        auto* spin = new QVariantAnimation(this);
        spin->setStartValue(0.0);
        spin->setEndValue(360.0);
        spin->setDuration(kSpinMs);
        // The turn starts fast and slows towards its end at 360 degrees, where the picture stands
        // upright again.
        spin->setEasingCurve(QEasingCurve::OutCubic);
        connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
            m_angle = angle.toDouble();
            update();
        });
        spin->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the centre, turns, and moves it back, so the picture spins in place:
        // with a size of 48 the pivot is (24, 24). Without the two moves it would swing around its
        // top left corner.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_angle);
        painter.translate(-width() / 2.0, -height() / 2.0);
        m_svg.render(&painter, QRectF(rect()));
    }

private:
    QSvgRenderer m_svg;
    double m_angle = 0;
};

// The label belongs to the parent given. A null name leaves it without an object name, as for
// fixed captions.
QLabel* Text(const std::string& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    if (name)
        label->setObjectName(name);
    return label;
}

QLabel* Sunken(const std::string& text, const char* name, QWidget* parent) {
    QLabel* label = Text(text, name, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics = label->fontMetrics();
    // At least as wide as "Halcyon90" plus 12 pixels, so an empty text, such as the model's while
    // off line, still shows as a proper box; a longer text widens it.
    label->setMinimumWidth(
        std::max(metrics.horizontalAdvance(label->text()), metrics.horizontalAdvance("Halcyon90")) +
        12);
    return label;
}

} // namespace

CAboutWindow::CAboutWindow(CAboutDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("aboutBox");
    setWindowTitle("About OSTRAVIX");
    const AboutFacts& facts = m_model.Facts();

    // ---- The compact part -------------------------------------------------------------------
    auto* titles = new QVBoxLayout;
    QLabel* release = Text(m_model.ReleaseText(), "releaseText", this);
    QFont bold = release->font();
    bold.setBold(true);
    release->setFont(bold);
    titles->addWidget(release, 0, Qt::AlignHCenter);
    titles->addWidget(Text("For Linux", nullptr, this), 0, Qt::AlignHCenter);
    titles->addSpacing(8);
    auto* modelColumn = new QVBoxLayout;
    modelColumn->addWidget(Text("Model", nullptr, this), 0, Qt::AlignHCenter);
    modelColumn->addWidget(Sunken(m_model.ModelText(), "modelName", this), 0, Qt::AlignHCenter);
    titles->addLayout(modelColumn);
    titles->addStretch(1);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_moreLess = new QPushButton(QString::fromStdString(m_model.MoreLessText()), this);
    m_moreLess->setObjectName("moreLessButton");
    // Measured without the "&", which marks the shortcut key and is not drawn.
    m_moreLess->setMinimumWidth(m_moreLess->fontMetrics().horizontalAdvance("<< Less") + 24);
    connect(m_moreLess, &QPushButton::clicked, this, [this] {
        // The model changes first, because ShowExpanded reads the new state from it.
        m_model.OnMoreLess();
        ShowExpanded();
    });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(m_moreLess);

    auto* top = new QHBoxLayout;
    top->addWidget(new CAboutPicture(this), 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(titles, 1);
    top->addSpacing(12);
    top->addLayout(buttons);

    // ---- The part More shows ----------------------------------------------------------------
    m_more = new QWidget(this);
    m_more->setObjectName("morePart");
    auto* configuration = new QGroupBox("Configuration", m_more);
    auto* config = new QGridLayout(configuration);
    config->addWidget(Text(m_model.LogicText(), "logicText", configuration), 0, 0);
    config->addWidget(Text(m_model.ExtensionText(), "extensionText", configuration), 0, 1);
    config->addWidget(Text(m_model.TransformText(), "transformText", configuration), 1, 0);
    config->addWidget(Text(m_model.ActualText(), "actualText", configuration), 1, 1);
    config->addWidget(Text(m_model.EnlargeReduceText(), "enlargeText", configuration), 2, 0);
    config->addWidget(Text(m_model.DriverText(), "driverText", configuration), 2, 1);
    QLabel* buffer = Text(m_model.BufferText(), "bufferText", configuration);
    // A label hidden explicitly stays hidden when the part around it is shown, so More does not
    // bring up a buffer line for a family without one.
    buffer->setVisible(m_model.ShowsBuffer());
    config->addWidget(buffer, 3, 0, 1, 2);
    config->setColumnMinimumWidth(0, 90);
    config->setHorizontalSpacing(16);

    auto* platform = new QGroupBox("Platform", m_more);
    auto* platformGrid = new QGridLayout(platform);
    QLabel* platformName = Sunken(facts.platform, "platformName", platform);
    platformGrid->addWidget(platformName, 0, 0, 1, 3);
    const char* const headings[] = {"O/S", "Kernel", "Arch"};
    // The three arrays go together by index: column 1 has "Kernel" above facts.release, in the
    // label named "kernelRelease". A new column needs an entry in each, and the loop's limit and
    // the platform name's span of 3 raised.
    const std::string values[] = {facts.system, facts.release, facts.machine};
    const char* const names[] = {"systemName", "kernelRelease", "machineName"};
    for (int i = 0; i < 3; ++i) {
        platformGrid->addWidget(Text(headings[i], nullptr, platform), 1, i, Qt::AlignHCenter);
        platformGrid->addWidget(Sunken(values[i], names[i], platform), 2, i);
    }

    auto* usb = new QGroupBox("USB", m_more);
    auto* usbColumn = new QVBoxLayout(usb);
    usbColumn->addWidget(Text(m_model.UsbSerialText(), "usbSerial", usb), 0, Qt::AlignHCenter);
    usbColumn->addWidget(Text(m_model.UsbLibraryText(), "usbLibrary", usb), 0, Qt::AlignHCenter);

    auto* left = new QVBoxLayout;
    left->addWidget(configuration);
    left->addStretch(1);
    left->addWidget(Text("Jam Player Version V2.2", "jamPlayer", m_more));
    auto* right = new QVBoxLayout;
    right->addWidget(platform);
    right->addWidget(usb);
    auto* details = new QHBoxLayout(m_more);
    details->setContentsMargins(0, 8, 0, 0);
    details->addLayout(left, 1);
    details->addLayout(right, 1);

    auto* page = new QVBoxLayout(this);
    // Keeps the dialog at its layout's preferred size, so it grows and shrinks as the lower part
    // is shown or hidden, and the user cannot resize it. Without this it would keep its expanded
    // height after Less.
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->addLayout(top);
    page->addWidget(m_more);
    // Comes last, since it needs both m_more and m_moreLess, and gives the box its first state
    // from the model.
    ShowExpanded();
}

void CAboutWindow::ShowExpanded() {
    // Hidden controls take no keyboard focus, so the compact box never reaches them.
    m_more->setVisible(m_model.IsExpanded());
    // The caption names what the next click does, so it changes together with the visibility.
    m_moreLess->setText(QString::fromStdString(m_model.MoreLessText()));
}
