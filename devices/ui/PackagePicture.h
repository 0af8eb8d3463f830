#pragma once
// The picture of a device package in the details of the device selection: one drawing for
// each group of package codes, and a plain chip for any other code.

#include <QFrame>

class CPackagePicture : public QFrame {
    Q_OBJECT
public:
    enum Shape {
        SHAPE_CHIP,
        SHAPE_DIP,
        SHAPE_CERDIP,
        SHAPE_PLCC,
        SHAPE_LCC,
        SHAPE_JLCC,
        SHAPE_WSON,
        SHAPE_SMALL_OUTLINE,
        SHAPE_TSOP,
        SHAPE_QFP,
        SHAPE_BGA,
        SHAPE_JTAG,
        SHAPE_SIMM,
        SHAPE_PCMCIA,
        SHAPE_CARTRIDGE,
        SHAPE_SOT,
    };

    explicit CPackagePicture(QWidget* parent = nullptr);
    // The drawing of a package code.
    static Shape ShapeOf(int package);
    void SetPackage(int package);
    Shape GetShape() const { return m_shape; }
    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape = SHAPE_CHIP;
};
