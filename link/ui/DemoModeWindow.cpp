/*
 * Builds the demo selection dialog from CDemoModeDlg's choices, one button per row. A click hands
 * the row to the model before accepting the dialog, so the choice is already made when the caller
 * resumes. Leaving without a click does not call Choose.
 */
#include "link/ui/DemoModeWindow.h"

#include "link/DemoModeDlg.h"
#include "platform/ShellState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// "vireoButton", "halcyon20Button", "abortButton".
QString ButtonName(const CDemoModeDlg::Choice& choice) {
    const QString model =
        choice.model == MODEL_NONE ? QString("abort") : QString(GetModelName(choice.model));
    return model.left(1).toLower() + model.mid(1) + "Button";
}
} // namespace

CDemoModeWindow::CDemoModeWindow(CDemoModeDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("demoModeSelection");
    setWindowTitle("Demo Mode Selection");

    auto* text = new QLabel(QString::fromStdString(m_model.GetText()), this);
    text->setObjectName("demoText");
    text->setWordWrap(true);

    auto* group = new QGroupBox("Available Demos", this);
    auto* models = new QVBoxLayout(group);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const auto choices = CDemoModeDlg::Choices();
    for (size_t row = 0; row < choices.size(); ++row) {
        auto* button = new QPushButton(choices[row].text, this);
        button->setObjectName(ButtonName(choices[row]));
        // Enter presses no button.
        button->setAutoDefault(false);
        // The row is captured by value, because the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, row] {
            m_model.Choose(row);
            accept();
        });
        if (choices[row].model == MODEL_NONE)
            bottom->addWidget(button);
        else
            models->addWidget(button);
    }

    auto* page = new QVBoxLayout(this);
    page->addWidget(text);
    page->addWidget(group);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // The text in two lines; the buttons take its width.
    const int half = text->fontMetrics().horizontalAdvance(text->text()) / 2;
    // The 8 extra characters leave room for a line that breaks early at a word: text 600 pixels
    // wide with 7 per character gives 300 + 56 = 356, unless the group needs more.
    text->setMinimumWidth(
        std::max(half + 8 * text->fontMetrics().averageCharWidth(), group->sizeHint().width()));
}
