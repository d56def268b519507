/*
 * Runs the control panel of the test chart: each setting lives in the shared drawTestChart
 * instance, and the widgets here are only a view of it. The constructor prepares the form, copies
 * the stored settings into the widgets and only then connects the signals, an order the code
 * depends on. After that a slot writes its widget's value into the instance, and most slots then
 * call Update() to repaint the preview. Colours take a common route through chooseColor(), which
 * edits the instance's field by reference. The login state decides the custom text, and saving is
 * handed to the preview widget.
 */
#include "DecodeTestChart.h"

#include "CLocaleSpinBox.h"
#include "CLocaleValidators.h"
#include "DecodeOperator.h"
#include "QSubItem.h"
#include "drawTestChart.h"
#include "ui_DecodeTestChart.h"
#include "VtFileDialogs.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QJsonObject>
#include <QPixmap>
#include <QSettings>

#include <algorithm>

namespace {

// Scales to exactly 177 x 100, stretching if need be, so that the three mode pictures are the same
// size whatever their files measure. The path is read as Latin-1, so it must hold no other
// characters.
QPixmap modePicture(const char *path)
{
    return QPixmap(QString::fromLatin1(path))
        .scaled(177, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

DecodeTestChart::DecodeTestChart(QWidget *parent) : QWidget(parent), ui(new Ui::DecodeTestChart)
{
    // Creates the widgets behind every ui pointer, so it has to come before any other use of ui.
    // The loop below then writes the replacement boxes back into those pointers. It must run
    // before loadControls() and connectControls(), or values and connections would go to boxes
    // that are no longer the form's.
    ui->setupUi(this);
    // Spin boxes that read as typed in the C locale, in the form's places.
    for (QSpinBox **box :
         {&ui->spinBox_PixWidth, &ui->spinBox_PixHeight, &ui->spinBox_Column, &ui->spinBox_Row,
          &ui->spinBox_NumberSize, &ui->spinBox_BoderPix, &ui->spinBox_Radius,
          &ui->spinBox_OutlinePix, &ui->spinBox_diagonal, &ui->spinBox_LogoScale, &ui->spinBoxLogoA,
          &ui->spinBox_LogoX, &ui->spinBox_LogoY, &ui->spinBox_LetterSize, &ui->spinBox_curSize,
          &ui->spinBox_ScreenSize})
        *box = CLocaleValidators::replace(*box);
    // The control column fits the window's 1280 x 768 without scrolling.
    ui->verticalLayout_left->setSpacing(2);
    // The instance outlives no assumption made here about defaults: whatever it holds now, perhaps
    // from an earlier use of the panel, is what the widgets will show.
    drawTestChart *chart = drawTestChart::instance();
    // The custom text (a web address when logged out) takes the row's free width.
    ui->hl_custom->setStretchFactor(ui->lineEdit_curName, 1);

    DecodeOperator *op = DecodeOperator::instance();
    connect(op, &DecodeOperator::sigIsLogin, this, &DecodeTestChart::onSigIsLogin);
    // The signal reports only later changes, so the present state is applied by hand. This
    // replaces the instance's customText, and it has to happen before loadControls() shows that
    // text.
    onSigIsLogin(op->isLogin());

    ui->label_ColorBar->setPixmap(modePicture(":/src/Icons/colorBar.png"));
    ui->label_Gradient->setPixmap(modePicture(":/src/Icons/gradient.png"));
    ui->label_CheckerBoard->setPixmap(modePicture(":/src/Icons/gird.png"));
    m_modes = new QButtonGroup(this);
    // Exclusive, so checking one radio button clears the others even if the form places them under
    // different parents.
    m_modes->setExclusive(true);
    m_modes->addButton(ui->radioColorBar);
    m_modes->addButton(ui->radioGradient);
    m_modes->addButton(ui->radioCheckerBoard);
    connect(m_modes, &QButtonGroup::buttonClicked, this, &DecodeTestChart::OnShowModeChanged);
    // Stays null for a mode without a radio button, such as 0 or 2. Then no button is checked
    // here, and the mode and the panels stay as they are.
    QAbstractButton *current = nullptr;
    if (chart->mode == 3)
        current = ui->radioColorBar;
    else if (chart->mode == 4)
        current = ui->radioGradient;
    else if (chart->mode == 1)
        current = ui->radioCheckerBoard;
    if (current)
    {
        current->setChecked(true);
        // setChecked() does not emit buttonClicked, so the slot is called directly to show the
        // panels of the stored mode. The button must be checked first, because the slot ignores an
        // unchecked one.
        OnShowModeChanged(current);
    }

    // Swatches are added in list order, so a swatch's position equals its colour's index in
    // gradientColors. onGradientColRemoved() relies on that match.
    for (const QColor &color : qAsConst(chart->gradientColors))
        addGradientSwatch(color);
    connect(ui->toolButton_addCol, &QToolButton::clicked, this, &DecodeTestChart::OnGradientColAdd);
    connect(ui->frameGradients, &QRollScene::remove, this, &DecodeTestChart::onGradientColRemoved);

    // The position of an entry is the value stored in numberMode, so entries must not be reordered
    // or inserted in the middle. The index is set after the items are added, since an empty combo
    // box has no entry to select.
    ui->comboBoxNumberMode->addItems({tr("字母模式"), tr("数字模式"), tr("数字左右"),
                                      tr("数字上下"), tr("数字反转"), tr("数字左上右下")});
    ui->comboBoxNumberMode->setCurrentIndex(chart->numberMode);

    // Loading comes before connecting because setValue() emits valueChanged. With the slots
    // already connected, setting the width box would run OnPixWidthAndHeight(), which would also
    // copy the height box, not yet loaded, over the stored height.
    loadControls();
    connectControls();
}

DecodeTestChart::~DecodeTestChart()
{
    // Frees only the structure of pointers. The widgets themselves are children of this widget and
    // are deleted by the QWidget destructor.
    delete ui;
}

// Copies the instance's settings into the widgets and expects that connectControls() has not run
// yet. It also fills comboBox_LogoMode, so a second call would add those entries again.
void DecodeTestChart::loadControls()
{
    drawTestChart *chart = drawTestChart::instance();
    ui->checkBox_NumberYes->setChecked(chart->showNumbers);
    ui->spinBox_NumberSize->setValue(chart->numberSize);
    ui->spinBox_PixWidth->setValue(chart->width);
    ui->spinBox_PixHeight->setValue(chart->height);
    ui->checkBox_ColRowVisible->setChecked(chart->gridVisible);
    ui->horizontalSlider_Brightness->setValue(chart->brightness);
    // Written here as well as in OnBrightnessChanged(), because the slider's signal is not
    // connected yet. A brightness of 80 gives the word followed directly by 80.
    ui->label_22->setText(QStringLiteral("%1%2").arg(tr("亮度")).arg(chart->brightness));
    ui->spinBox_BoderPix->setValue(chart->borderWidth);
    // This pairing of boxes and fields is repeated in OnColumnRowChanged(). Change both together,
    // or a value would be stored in a different field from the one it was loaded from.
    ui->spinBox_Column->setValue(chart->rows);
    ui->spinBox_Row->setValue(chart->columns);
    ui->spinBox_Radius->setValue(chart->circleRadius);
    ui->spinBox_OutlinePix->setValue(chart->circleWidth);
    ui->spinBox_diagonal->setValue(chart->diagonalWidth);
    // Entry positions are the logoMode values that OnLogoModeChanged() tests: 0 for the logo, 1
    // for the number.
    ui->comboBox_LogoMode->addItems({tr("显示LOGO"), tr("显示编号")});
    ui->comboBox_LogoMode->setCurrentIndex(chart->logoMode);
    ui->widget_3->hide();
    ui->spinBoxLogoA->setValue(chart->logoOpacity);
    ui->spinBox_LogoX->setValue(chart->logoX);
    ui->spinBox_LogoY->setValue(chart->logoY);
    ui->spinBox_LogoScale->setValue(chart->logoScale);
    showCustomText(chart->customText);
    ui->spinBox_curSize->setValue(chart->customSize);
    ui->checkBox_LogoHide->setChecked(chart->logoVisible);
    ui->lineEdit_LogoLetter->setText(chart->letterText);
    ui->spinBox_LetterSize->setValue(chart->letterSize);
    ui->checkBox_HideScreen->setChecked(chart->showResolution);
    ui->checkBox_BoxNum->setChecked(chart->showBoxCount);
    ui->spinBox_ScreenSize->setValue(chart->infoSize);
    ui->checkBox_CircleVisible->setChecked(chart->circleVisible);
    ui->checkBox_diagonalVisible->setChecked(chart->diagonalVisible);
    showColor(ui->toolButton_NumberCol, chart->numberColor);
    showColor(ui->toolButton_BackgroundColOdd, chart->oddColor);
    showColor(ui->toolButton_BackgroundColEven, chart->evenColor);
    showColor(ui->toolButton_BoderCol, chart->borderColor);
    showColor(ui->toolButton_ColRowCol, chart->gridColor);
    showColor(ui->toolButton_CircleCol, chart->circleColor);
    showColor(ui->toolButton_CurCol, chart->customColor);
    showColor(ui->toolButton_diagonalCol, chart->diagonalColor);
    showColor(ui->toolButton_ScreenCol, chart->infoColor);
}

// Must run once, after the boxes have been replaced and loaded. A second call would connect each
// slot twice.
void DecodeTestChart::connectControls()
{
    // Picks the int overload, because in Qt 5 valueChanged also exists with a QString argument and
    // the bare name would be ambiguous. Slots without parameters can still be connected to it,
    // since Qt drops surplus signal arguments.
    auto spin = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(ui->horizontalSlider_Brightness, &QSlider::valueChanged, this,
            &DecodeTestChart::OnBrightnessChanged);
    connect(ui->spinBox_PixWidth, spin, this, &DecodeTestChart::OnPixWidthAndHeight);
    connect(ui->spinBox_PixHeight, spin, this, &DecodeTestChart::OnPixWidthAndHeight);
    connect(ui->spinBox_Column, spin, this, &DecodeTestChart::OnColumnRowChanged);
    connect(ui->spinBox_Row, spin, this, &DecodeTestChart::OnColumnRowChanged);
    // The check boxes use clicked, which reports a user's action and not a setChecked() call from
    // code. Code that sets a box must therefore update the instance itself.
    connect(ui->checkBox_ColRowVisible, &QCheckBox::clicked, this,
            &DecodeTestChart::OnIsColRowVisible);
    connect(ui->checkBox_NumberYes, &QCheckBox::clicked, this, &DecodeTestChart::OnNumberShowed);
    connect(ui->comboBoxNumberMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DecodeTestChart::OnNumberModeChanged);
    connect(ui->spinBox_NumberSize, spin, this, &DecodeTestChart::OnNumberSize);
    connect(ui->spinBox_BoderPix, spin, this, &DecodeTestChart::OnBoardWidth);
    connect(ui->spinBox_Radius, spin, this, &DecodeTestChart::OnCircleRadiusChanged);
    connect(ui->spinBox_OutlinePix, spin, this, &DecodeTestChart::OnCircleBorderPixChanged);
    connect(ui->checkBox_CircleVisible, &QCheckBox::clicked, this,
            &DecodeTestChart::OnIsCircleVisible);
    connect(ui->spinBox_diagonal, spin, this, &DecodeTestChart::OnDiagonalWidthChanged);
    connect(ui->checkBox_diagonalVisible, &QCheckBox::clicked, this,
            &DecodeTestChart::OnIsDiagnoalVisible);
    connect(ui->checkBox_LogoHide, &QCheckBox::clicked, this, &DecodeTestChart::OnIsHideLogo);
    connect(ui->comboBox_LogoMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DecodeTestChart::OnLogoModeChanged);
    connect(ui->toolButton_ImportLogo, &QToolButton::clicked, this,
            &DecodeTestChart::OnImportLogoClicked);
    connect(ui->spinBox_LogoX, spin, this, &DecodeTestChart::OnLogoXChanged);
    connect(ui->spinBox_LogoY, spin, this, &DecodeTestChart::OnLogoYChanged);
    connect(ui->spinBox_LogoScale, spin, this, &DecodeTestChart::OnLogoScaleChanged);
    connect(ui->spinBoxLogoA, spin, this, &DecodeTestChart::onLogoTransChanged);
    connect(ui->lineEdit_LogoLetter, &QLineEdit::textChanged, this,
            &DecodeTestChart::OnLetterLogoChanged);
    connect(ui->spinBox_LetterSize, spin, this, &DecodeTestChart::OnNumberSizeChanged);
    connect(ui->lineEdit_curName, &QLineEdit::textChanged, this,
            &DecodeTestChart::OnCustomNameChanged);
    connect(ui->spinBox_curSize, spin, this, &DecodeTestChart::OnCustomSizeChanged);
    connect(ui->checkBox_HideScreen, &QCheckBox::clicked, this, &DecodeTestChart::OnIsHideScreen);
    connect(ui->checkBox_BoxNum, &QCheckBox::clicked, this, &DecodeTestChart::OnIsHideBoxNum);
    connect(ui->spinBox_ScreenSize, spin, this, &DecodeTestChart::OnScreenSizeChanged);
    connect(ui->toolButton_Produce, &QToolButton::clicked, this,
            &DecodeTestChart::OnProduceSaveClicked);

    connect(ui->toolButton_NumberCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnNumberColorClicked);
    connect(ui->toolButton_BackgroundColOdd, &QToolButton::clicked, this,
            &DecodeTestChart::OnBackgroundColorOddClicked);
    connect(ui->toolButton_BackgroundColEven, &QToolButton::clicked, this,
            &DecodeTestChart::OnBackgroundColorEvenClicked);
    connect(ui->toolButton_BoderCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnBoderColorClicked);
    connect(ui->toolButton_ColRowCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnColumnRowColorClicked);
    connect(ui->toolButton_CircleCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnCircleColorClicked);
    connect(ui->toolButton_diagonalCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnDiagonalColorClicked);
    connect(ui->toolButton_LetterCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnLetterColorClicked);
    connect(ui->toolButton_CurCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnCustomColorClicked);
    connect(ui->toolButton_ScreenCol, &QToolButton::clicked, this,
            &DecodeTestChart::OnScreenColorClicked);
}

// Gives the translated name used in file names. Numbers 1, 3 and 4 are the ones
// OnShowModeChanged() stores; an unknown number gives an empty string.
QString DecodeTestChart::modeName(int mode)
{
    switch (mode)
    {
    case 0:
        return tr("彩色模式");
    case 1:
        return tr("棋盘格");
    case 2:
        return tr("纯色模式");
    case 3:
        return tr("色条");
    case 4:
        return tr("渐变");
    default:
        return QString();
    }
}

QString DecodeTestChart::suggestedFileName(int mode, int width, int height)
{
    // Mode 1 at 1920 by 1080 gives 棋盘格1920X1080, and an unknown mode leaves just the size. The
    // caller adds the extension. The size is built first so that the outer arg() fills both places
    // in one pass and a percent sign in a translated name is not taken for a place marker.
    return QStringLiteral("%1%2").arg(modeName(mode),
                                      QStringLiteral("%1X%2").arg(width).arg(height));
}

// The default applies only when the key is absent; a key stored with an empty value gives an empty
// address. Spaces around the stored value are removed.
QString DecodeTestChart::webAddress()
{
    // The same setting as the about page's web site.
    return DecodeOperator::instance()
        ->settings()
        ->value(QStringLiteral("Services/WebSiteUrl"), QStringLiteral("https://www.example.com"))
        .toString()
        .trimmed();
}

// Blocks in a modal dialog that opens on the given colour. Cancelling returns an invalid QColor,
// so callers have to test isValid() before storing the result.
QColor DecodeTestChart::GetColor(const QColor &oriColor)
{
    QColorDialog dialog(oriColor, this);
    if (dialog.exec() != QDialog::Accepted)
        return QColor();
    return dialog.currentColor();
}

// Replaces the button's whole style sheet, so any other styling set on the button itself is lost.
// Only red, green and blue are written: pure red becomes rgb(255, 0, 0), and an alpha value would
// not show.
void DecodeTestChart::showColor(QToolButton *button, const QColor &color)
{
    button->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
}

// The field is a reference into the shared instance, so assigning to it stores the setting
// directly. If the dialog is cancelled, both the field and the button keep their colour.
void DecodeTestChart::chooseColor(QColor &field, QToolButton *button)
{
    const QColor color = GetColor(field);
    if (!color.isValid())
        return;
    field = color;
    showColor(button, color);
}

// Adds only the visible swatch. The caller keeps gradientColors in step: the constructor shows
// colours already in the list, while OnGradientColAdd() appends the new one itself.
void DecodeTestChart::addGradientSwatch(const QColor &color)
{
    auto *item = new QSubItem(ui->frameGradients);
    item->setFixedSize(30, 30);
    item->setColor(color);
    ui->frameGradients->addItem(item);
}

void DecodeTestChart::OnShowModeChanged(QAbstractButton *btn)
{
    // Lets through only the button that is now checked, so a null or unchecked button changes
    // neither mode nor panels.
    if (!btn || !btn->isChecked())
        return;
    drawTestChart *chart = drawTestChart::instance();
    // Each branch sets every panel its mode depends on, because the previous mode may have left
    // any of them shown or hidden. The numbers stored here must agree with the constructor's test
    // and with modeName().
    if (btn == ui->radioColorBar)
    {
        ui->widget_mode->hide();
        ui->widget->show();
        chart->mode = 3;
    }
    else if (btn == ui->radioGradient)
    {
        ui->widget_mode->show();
        ui->widget_CheckerBoard->hide();
        ui->widget_Gradient->show();
        ui->widget->hide();
        chart->mode = 4;
    }
    else if (btn == ui->radioCheckerBoard)
    {
        ui->widget_mode->show();
        ui->widget_CheckerBoard->show();
        ui->widget_Gradient->hide();
        ui->widget->hide();
        chart->mode = 1;
    }
    Update();
}

void DecodeTestChart::OnBrightnessChanged(int val)
{
    drawTestChart::instance()->brightness = val;
    ui->label_22->setText(QStringLiteral("%1%2").arg(tr("亮度")).arg(val));
}

// Serves both size boxes and reads both each time, so the two must already hold valid values when
// either one changes.
void DecodeTestChart::OnPixWidthAndHeight()
{
    drawTestChart::instance()->height = ui->spinBox_PixHeight->value();
    drawTestChart::instance()->width = ui->spinBox_PixWidth->value();
    Update();
}

// Either box triggers a re-read of both, with the same pairing as in loadControls().
void DecodeTestChart::OnColumnRowChanged()
{
    drawTestChart::instance()->rows = ui->spinBox_Column->value();
    drawTestChart::instance()->columns = ui->spinBox_Row->value();
    Update();
}

void DecodeTestChart::OnIsColRowVisible()
{
    drawTestChart::instance()->gridVisible = ui->checkBox_ColRowVisible->isChecked();
    Update();
}

void DecodeTestChart::OnNumberShowed()
{
    drawTestChart::instance()->showNumbers = ui->checkBox_NumberYes->isChecked();
    Update();
}

// The index is stored unchanged, so its meaning comes from the order of the entries added in the
// constructor.
void DecodeTestChart::OnNumberModeChanged(int index)
{
    drawTestChart::instance()->numberMode = index;
    Update();
}

void DecodeTestChart::OnNumberSize()
{
    drawTestChart::instance()->numberSize = ui->spinBox_NumberSize->value();
    Update();
}

void DecodeTestChart::OnBoardWidth()
{
    drawTestChart::instance()->borderWidth = ui->spinBox_BoderPix->value();
    Update();
}

void DecodeTestChart::OnCircleRadiusChanged()
{
    drawTestChart::instance()->circleRadius = ui->spinBox_Radius->value();
    Update();
}

void DecodeTestChart::OnCircleBorderPixChanged()
{
    drawTestChart::instance()->circleWidth = ui->spinBox_OutlinePix->value();
    Update();
}

void DecodeTestChart::OnIsCircleVisible()
{
    drawTestChart::instance()->circleVisible = ui->checkBox_CircleVisible->isChecked();
    Update();
}

void DecodeTestChart::OnDiagonalWidthChanged(int wid)
{
    drawTestChart::instance()->diagonalWidth = wid;
    Update();
}

void DecodeTestChart::OnIsDiagnoalVisible()
{
    drawTestChart::instance()->diagonalVisible = ui->checkBox_diagonalVisible->isChecked();
    Update();
}

void DecodeTestChart::OnIsHideLogo()
{
    drawTestChart::instance()->logoVisible = ui->checkBox_LogoHide->isChecked();
    Update();
}

// Swaps the two option panels so that only the one for the chosen entry is visible. Any other
// index is stored but leaves the panels alone.
void DecodeTestChart::OnLogoModeChanged(int mode)
{
    if (mode == 0)
    {
        ui->widget_3->hide();
        ui->widget_Logo->show();
    }
    else if (mode == 1)
    {
        ui->widget_3->show();
        ui->widget_Logo->hide();
    }
    drawTestChart::instance()->logoMode = mode;
}

void DecodeTestChart::OnImportLogoClicked()
{
    const QString path = VtFileDialogs::getOpenFileName(
        this, QStringLiteral("testChartLogo"), tr("选择图像"), tr("Images (*.png *.bmp *.jpg)"));
    // An empty path means the dialog was cancelled, and the present logo is kept.
    if (path.isEmpty())
        return;
    drawTestChart::instance()->logoImage = QPixmap(path);
}

void DecodeTestChart::OnLogoXChanged(int x)
{
    drawTestChart::instance()->logoX = x;
    Update();
}

void DecodeTestChart::OnLogoYChanged(int y)
{
    drawTestChart::instance()->logoY = y;
    Update();
}

void DecodeTestChart::OnLogoScaleChanged(int scale)
{
    drawTestChart::instance()->logoScale = scale;
    Update();
}

void DecodeTestChart::onLogoTransChanged(int alpha)
{
    drawTestChart::instance()->logoOpacity = alpha;
    Update();
}

void DecodeTestChart::OnLetterLogoChanged(const QString &text)
{
    drawTestChart::instance()->letterText = text;
    Update();
}

// Belongs to the letter logo and sets letterSize; the size of the cabinet numbers is handled by
// OnNumberSize().
void DecodeTestChart::OnNumberSizeChanged(int size)
{
    drawTestChart::instance()->letterSize = size;
    Update();
}

void DecodeTestChart::OnCustomNameChanged(const QString &text)
{
    drawTestChart::instance()->customText = text;
    Update();
}

void DecodeTestChart::OnCustomSizeChanged()
{
    drawTestChart::instance()->customSize = ui->spinBox_curSize->value();
    Update();
}

void DecodeTestChart::OnIsHideScreen()
{
    drawTestChart::instance()->showResolution = ui->checkBox_HideScreen->isChecked();
    Update();
}

void DecodeTestChart::OnIsHideBoxNum()
{
    drawTestChart::instance()->showBoxCount = ui->checkBox_BoxNum->isChecked();
    Update();
}

void DecodeTestChart::OnScreenSizeChanged()
{
    drawTestChart::instance()->infoSize = ui->spinBox_ScreenSize->value();
    Update();
}

void DecodeTestChart::OnGradientColAdd()
{
    drawTestChart *chart = drawTestChart::instance();
    // plainColor only provides the dialog's starting colour and is not changed by the choice.
    const QColor color = GetColor(chart->plainColor);
    if (color.isValid())
    {
        // Swatch and colour are both added at the end, which keeps their indexes equal. After a
        // cancelled dialog neither is added.
        addGradientSwatch(color);
        chart->gradientColors.append(color);
    }
    Update();
}

// The index is the swatch's position. The colour argument is ignored, since the same colour may
// occur twice in the list and only the index tells which one to drop.
void DecodeTestChart::onGradientColRemoved(int index, QColor)
{
    QList<QColor> &colors = drawTestChart::instance()->gradientColors;
    // removeAt() requires an index within the list, so one outside it is ignored.
    if (index >= 0 && index < colors.size())
        colors.removeAt(index);
    Update();
}

void DecodeTestChart::OnProduceSaveClicked()
{
    const drawTestChart *chart = drawTestChart::instance();
    // The suggested name reflects the stored mode and size, for instance a checkerboard name
    // ending in 1920X1080.png, and the user may change it.
    const QString path = VtFileDialogs::getSaveFileName(
        this, QStringLiteral("testChartSave"), tr("选择图像"),
        suggestedFileName(chart->mode, chart->width, chart->height) + QStringLiteral(".png"),
        tr("Images (*.png *.bmp *.jpg)"));
    if (path.isEmpty())
        return;
    ui->widget_Priview->save(path);
}

// Runs at start-up and at each login change, and overwrites whatever custom text was typed before.
// Logged in, the text is the account's company; logged out, it is the web address.
void DecodeTestChart::onSigIsLogin(bool login)
{
    drawTestChart *chart = drawTestChart::instance();
    chart->customText =
        login
            ? DecodeOperator::instance()->accountInfo().value(QStringLiteral("company")).toString()
            : webAddress();
    showCustomText(chart->customText);
    Update();
}

void DecodeTestChart::showCustomText(const QString &text)
{
    // Wide enough for a web address or a company name (within reason), and a text
    // longer than that shows from its start.
    QLineEdit *field = ui->lineEdit_curName;
    // Once the signals are connected, a changed text also runs OnCustomNameChanged(), which stores
    // the same text again. setText() leaves the cursor at the end, so the cursor is moved
    // afterwards.
    field->setText(text);
    field->setCursorPosition(0);
    // The 24 extra pixels leave room around the text. A text 150 pixels wide asks for 174, while
    // one of 390 would ask for 414 and is held to 400.
    const int needed = field->fontMetrics().horizontalAdvance(text) + 24;
    field->setMinimumWidth(std::min(needed, 400));
}

// Like the colour slots below, passes the instance's own field together with the button that
// displays it. The two must belong together, or the button would show a colour that was stored
// elsewhere.
void DecodeTestChart::OnNumberColorClicked()
{
    chooseColor(drawTestChart::instance()->numberColor, ui->toolButton_NumberCol);
}

void DecodeTestChart::OnBackgroundColorOddClicked()
{
    chooseColor(drawTestChart::instance()->oddColor, ui->toolButton_BackgroundColOdd);
}

void DecodeTestChart::OnBackgroundColorEvenClicked()
{
    chooseColor(drawTestChart::instance()->evenColor, ui->toolButton_BackgroundColEven);
}

// plainColor is also where the dialog in OnGradientColAdd() starts, so a choice made here moves
// that starting point.
void DecodeTestChart::OnBackgroundColorNormalClicked()
{
    chooseColor(drawTestChart::instance()->plainColor, ui->toolButton_addCol);
}

void DecodeTestChart::OnBoderColorClicked()
{
    chooseColor(drawTestChart::instance()->borderColor, ui->toolButton_BoderCol);
}

void DecodeTestChart::OnColumnRowColorClicked()
{
    chooseColor(drawTestChart::instance()->gridColor, ui->toolButton_ColRowCol);
}

void DecodeTestChart::OnCircleColorClicked()
{
    chooseColor(drawTestChart::instance()->circleColor, ui->toolButton_CircleCol);
}

void DecodeTestChart::OnDiagonalColorClicked()
{
    chooseColor(drawTestChart::instance()->diagonalColor, ui->toolButton_diagonalCol);
}

void DecodeTestChart::OnLetterColorClicked()
{
    chooseColor(drawTestChart::instance()->letterColor, ui->toolButton_LetterCol);
}

void DecodeTestChart::OnCustomColorClicked()
{
    chooseColor(drawTestChart::instance()->customColor, ui->toolButton_CurCol);
}

void DecodeTestChart::OnScreenColorClicked()
{
    chooseColor(drawTestChart::instance()->infoColor, ui->toolButton_ScreenCol);
}

void DecodeTestChart::OnIsUseLumpMode()
{
    Update();
}

// Call this after the instance has been written. update() only schedules a repaint, so several
// calls in a row, as when a slot triggers another, are merged into one paint once control returns
// to the event loop.
void DecodeTestChart::Update()
{
    ui->widget_Priview->update();
}
