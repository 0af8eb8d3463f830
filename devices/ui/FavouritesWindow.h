#pragma once
// "Favourite Type Selections": the ten slots of the connected model, with Save Favourite
// for a free slot, Delete Favourite and Select for a used one, and Exit Without Select.

#include <QDialog>

class CFavouritesDlg;
class QListWidget;
class QPushButton;

class CFavouritesWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFavouritesWindow(CFavouritesDlg& model, QWidget* parent = nullptr);

private:
    void FillList();
    void UpdateButtons();
    void Save();
    void Delete();
    void Select();

    CFavouritesDlg& m_model;
    QListWidget* m_slots = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_select = nullptr;
};

// "Favourite Setting Name": the name a slot is saved under, proposed by the caller.
class CSaveFavouriteWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSaveFavouriteWindow(const QString& proposed, QWidget* parent = nullptr);
    QString Name() const;

private:
    class QLineEdit* m_name = nullptr;
};
