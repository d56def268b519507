/*
 * Works out the resolution a window needs from the server resolution, the screen size and the
 * window size, and shows it in two result fields. Edits of the six input fields reach
 * onEditingFinished through textChanged, so code that changes a field's text, such as
 * OnWayChanged, also recalculates. The mode buttons switch captions, units and validators
 * together. The formula uses the ratio of window to screen, so it serves metres and pixels alike
 * as long as both sizes share one unit.
 */
#include "ScreenResCalc.h"

#include "CLocaleNumberValidator.h"
#include "CLocaleValidators.h"
#include "WindowResCalculation.h"
#include "ui_ScreenResCalc.h"

#include <QButtonGroup>

#include <cmath>

ScreenResCalc::ScreenResCalc(QWidget *parent) : QWidget(parent), ui(new Ui::ScreenResCalc)
{
    ui->setupUi(this);
    for (QLineEdit *input : {ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6,
                             ui->lineEdit_7, ui->lineEdit_8})
        connect(input, &QLineEdit::textChanged, this, &ScreenResCalc::onTextChanged);
    for (QLineEdit *output : {ui->lineEdit_3, ui->lineEdit_4})
        CLocaleValidators::guard(output, CLocaleValidators::integer(1, 100000, output));
    setSizeValidators(true);

    m_modes = new QButtonGroup(this);
    m_modes->addButton(ui->radioButton, 0);
    m_modes->addButton(ui->radioButton_2, 1);
    // setChecked does not raise idClicked, so onRadioClicked does not run here; the validators set
    // above already match mode 0.
    ui->radioButton->setChecked(true);
    connect(m_modes, &QButtonGroup::idClicked, this, &ScreenResCalc::onRadioClicked);
    connect(ui->comboBox_2, &QComboBox::currentTextChanged, this, &ScreenResCalc::OnWayChanged);
    connect(ui->toolButton, &QToolButton::clicked, this, &ScreenResCalc::OnAIClicked);
    onEditingFinished();
}

ScreenResCalc::~ScreenResCalc()
{
    delete ui;
}

void ScreenResCalc::setSizeValidators(bool realSize)
{
    for (QLineEdit *field : {ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_5, ui->lineEdit_6})
    {
        const QValidator *old = field->validator();
        if (realSize)
            CLocaleValidators::guard(field, CLocaleValidators::decimal(0.5, 1000, 1, field));
        else
            CLocaleValidators::guard(field, CLocaleValidators::integer(1, 100000, field));
        // QLineEdit does not delete a validator that is replaced, so each mode switch would
        // otherwise leave one more behind.
        delete old;
    }
}

void ScreenResCalc::onTextChanged(QString)
{
    onEditingFinished();
}

void ScreenResCalc::onEditingFinished()
{
    // A refused input is marked in its field and counts with the text it held
    // before, so the results stay as they were.
    auto text = [](const QLineEdit *input) { return CLocaleValidators::effectiveText(input); };
    // The order is server, screen, window. A server width of 1920 with a screen 10 wide and a
    // window 5 wide gives 1920 * 5 / 10 = 960.
    const WindowResCalculation::Result r = WindowResCalculation::compute(
        text(ui->lineEdit_3).toInt(), text(ui->lineEdit_4).toInt(), text(ui->lineEdit_5).toFloat(),
        text(ui->lineEdit_6).toFloat(), text(ui->lineEdit_7).toFloat(),
        text(ui->lineEdit_8).toFloat());
    if (!r.valid)
        return;
    ui->lineEdit_9->setText(QString::number(r.width));
    ui->lineEdit_10->setText(QString::number(r.height));
}

void ScreenResCalc::onRadioClicked(int id)
{
    const bool realSize = id == 0;
    ui->label_screen->setText(realSize ? tr("大屏尺寸：") : tr("大屏像素："));
    ui->label_window->setText(realSize ? tr("开窗尺寸：") : tr("开窗像素："));
    const QString unit = realSize ? tr("米") : tr("像素");
    for (QLabel *label : {ui->label_u5, ui->label_u6, ui->label_u7, ui->label_u8})
        label->setText(unit);
    setSizeValidators(realSize);
    if (realSize)
        return;
    // Pixels are whole numbers, so 2.5 becomes 3. The way back to metres returns above and leaves
    // the numbers as they are.
    for (QLineEdit *field : {ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_5, ui->lineEdit_6})
        field->setText(QString::number(std::lround(double(field->text().toFloat()))));
}

void ScreenResCalc::OnWayChanged(QString)
{
    // Index 0 stands for one output of 1920, so index 2 gives 5760. The new text recalculates the
    // result.
    ui->lineEdit_3->setText(QString::number((ui->comboBox_2->currentIndex() + 1) * 1920));
}

void ScreenResCalc::OnAIClicked()
{
    if (CLocaleValidators::isRefused(ui->lineEdit_5) ||
        CLocaleValidators::isRefused(ui->lineEdit_6))
        return; // a refused screen size picks no output count
    const int index = WindowResCalculation::pointToPointIndex(ui->lineEdit_5->text().toFloat(),
                                                              ui->lineEdit_6->text().toFloat());
    if (index >= 0)
        ui->comboBox_2->setCurrentIndex(index);
}
