#pragma once
// The style of the main window's menus: a disabled item can be pointed at like any other, so
// that the status bar shows its prompt and why it is disabled; it still does nothing.

#include <QProxyStyle>

class CMenuPromptStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance, living as long as the application.
    static CMenuPromptStyle* Instance();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    CMenuPromptStyle() = default;
};
