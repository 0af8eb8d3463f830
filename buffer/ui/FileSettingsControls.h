#pragma once
// The controls that say how a file is opened, as the "Default File Settings" dialog and the
// open page of the Current File sheet show them: format, file address, byte select, polarity
// and the empty fill with its 8-bit and 16-bit values, in labelled rows. The windows connect
// the controls to their models.

#include "buffer/FillValueEdits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <span>
#include <vector>

class QGridLayout;
class QLabel;

// A list of formats by name, each item carrying its format code.
QComboBox* NewFormatList(std::span<const int> formats, const char* name, QWidget* parent);

class CFileSettingsControls : public QWidget {
    Q_OBJECT
public:
    // formats: the format list's codes; fillLabel: the empty fill's label.
    CFileSettingsControls(std::span<const int> formats, const QString& fillLabel,
                          QWidget* parent = nullptr);

    QComboBox* format = nullptr;
    QLineEdit* address = nullptr;
    QComboBox* byteSelect = nullptr;
    QComboBox* polarity = nullptr;
    QComboBox* fillMode = nullptr;
    QLineEdit* fillByte = nullptr;
    QLineEdit* fillWord = nullptr;

    // Fuse maps and JTAG files have no address, byte select, polarity or fill: their rows
    // are hidden, keeping their place so the window does not jump.
    void ShowFileControls(bool shown);
    // Every control but the fill edits, which ShowFill enables.
    void EnableControls(bool enabled);
    // The empty-fill list and edits as the model has them.
    void ShowFill(const CFillValueEdits& fill, bool editsEnabled);

    // The models of both windows (CFileDefaultsDlg, CCurProp) edit these settings alike.
    // Every control from the model:
    template <class Model> void ShowModel(const Model& model);
    // Every change of a control to the model:
    template <class Model> void Connect(Model& model);

private:
    QLabel* AddLabel(QGridLayout* grid, int row, const QString& text, QWidget* buddy);

    std::vector<QWidget*> m_fileWidgets;
    std::vector<QWidget*> m_labels;
};

template <class Model> void CFileSettingsControls::ShowModel(const Model& model) {
    const QSignalBlocker blockFormat(format);
    const QSignalBlocker blockSelect(byteSelect);
    const QSignalBlocker blockPolarity(polarity);
    format->setCurrentIndex(model.GetFormatIndex());
    byteSelect->setCurrentIndex(model.GetByteSelectIndex());
    polarity->setCurrentIndex(model.GetPolarityIndex());
    address->setText(QString::fromStdString(model.fileAddressText));
    ShowFileControls(model.ShowsFileControls());
    ShowFill(model.Fill(), model.FillEditsEnabled());
}

template <class Model> void CFileSettingsControls::Connect(Model& model) {
    auto showFill = [this, &model] { ShowFill(model.Fill(), model.FillEditsEnabled()); };
    connect(format, &QComboBox::currentIndexChanged, this, [this, &model](int index) {
        model.ChooseFormat(index);
        ShowFileControls(model.ShowsFileControls());
    });
    connect(byteSelect, &QComboBox::currentIndexChanged, this,
            [&model](int index) { model.ChooseByteSelect(index); });
    connect(polarity, &QComboBox::currentIndexChanged, this,
            [&model](int index) { model.ChoosePolarity(index); });
    connect(fillMode, &QComboBox::activated, this, [&model, showFill](int index) {
        model.ChooseFillMode(index);
        showFill();
    });
    connect(fillByte, &QLineEdit::textEdited, this, [this, &model, showFill] {
        model.TypeFillByte(fillByte->text().toStdString());
        showFill();
    });
    connect(fillWord, &QLineEdit::textEdited, this, [this, &model, showFill] {
        model.TypeFillWord(fillWord->text().toStdString());
        showFill();
    });
}
