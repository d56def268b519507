/*
 * Declares the widget behind the LED test chart, with one public slot per setting the user can
 * change. The slots fall into value changes, which mostly take no argument or the new value, and
 * colour buttons, which take none. Private helpers fill and connect the controls and handle the
 * colour buttons, while the static functions give names and texts without needing a widget
 * instance.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace Ui {
class DecodeTestChart;
}

class QAbstractButton;
class QButtonGroup;
class QToolButton;

// Sets up the LED test chart of the shared renderer, shows it and saves it.
class DecodeTestChart : public QWidget
{
    Q_OBJECT

public:
    explicit DecodeTestChart(QWidget *parent = nullptr);
    ~DecodeTestChart() override;

    // The translated name of a colouring mode; empty for an unknown mode.
    static QString modeName(int mode);
    // "色条1920X1080": mode name and chart size.
    static QString suggestedFileName(int mode, int width, int height);
    // Custom text of a logged-out user: the maker's web address.
    static QString webAddress();

    QColor GetColor(const QColor &oriColor);

public slots:
    void OnShowModeChanged(QAbstractButton *btn);
    void OnBrightnessChanged(int val);
    void OnPixWidthAndHeight();
    void OnColumnRowChanged();
    void OnIsColRowVisible();
    void OnNumberShowed();
    void OnNumberModeChanged(int index);
    void OnNumberSize();
    void OnBoardWidth();
    void OnCircleRadiusChanged();
    void OnCircleBorderPixChanged();
    void OnIsCircleVisible();
    void OnDiagonalWidthChanged(int wid);
    void OnIsDiagnoalVisible();
    void OnIsHideLogo();
    void OnLogoModeChanged(int mode);
    void OnImportLogoClicked();
    void OnLogoXChanged(int x);
    void OnLogoYChanged(int y);
    void OnLogoScaleChanged(int scale);
    void onLogoTransChanged(int alpha);
    void OnLetterLogoChanged(const QString &text);
    void OnNumberSizeChanged(int size);
    void OnCustomNameChanged(const QString &text);
    void OnCustomSizeChanged();
    void OnIsHideScreen();
    void OnIsHideBoxNum();
    void OnScreenSizeChanged();
    void OnGradientColAdd();
    void onGradientColRemoved(int index, QColor col);
    void OnProduceSaveClicked();
    void onSigIsLogin(bool login);

    void OnNumberColorClicked();
    void OnBackgroundColorOddClicked();
    void OnBackgroundColorEvenClicked();
    void OnBackgroundColorNormalClicked();
    void OnBoderColorClicked();
    void OnColumnRowColorClicked();
    void OnCircleColorClicked();
    void OnDiagonalColorClicked();
    void OnLetterColorClicked();
    void OnCustomColorClicked();
    void OnScreenColorClicked();
    void OnIsUseLumpMode();
    void Update();

private:
    void loadControls();
    void connectControls();
    void addGradientSwatch(const QColor &color);
    void showCustomText(const QString &text);
    // The colour comes in as a non-const reference, so one helper can serve many colour settings
    // and change the caller's own variable. The reference must stay valid for the whole call.
    void chooseColor(QColor &field, QToolButton *button);
    // Being static, it can work on nothing but the button and colour it is given.
    static void showColor(QToolButton *button, const QColor &color);

    // A plain pointer to a class that is merely forward-declared here, so code that creates or
    // deletes it needs the generated header.
    Ui::DecodeTestChart *ui;
    // Null until set, so it must not be used before then.
    QButtonGroup *m_modes = nullptr;
};
